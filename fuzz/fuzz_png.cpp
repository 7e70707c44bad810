// Textures and animation frames: PNG images.
#include <cstddef>
#include <cstdint>

#include "engine/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    // The signs are tested first, so the size_t product takes positive sides only; a 3 by 2 image
    // must hold 24 elements.
    if (decodeImage(data, size, image) && (image.width <= 0 || image.height <= 0 ||
                                           image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4))
        __builtin_trap();
    return 0;
}
