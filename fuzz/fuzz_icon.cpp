// The window icon: the .ico directory and the PNG images it points at.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<Image> images;
    if (decodeIcoImages(data, size, images))
        for (const Image& image : images)
            if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) __builtin_trap();
    return 0;
}
