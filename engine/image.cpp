#include "engine/image.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/asset_file.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// Far beyond any texture or icon of the game, and it keeps a lying header from asking for gigabytes.
#define STBI_MAX_DIMENSIONS 4096
#include <stb_image.h>

// Static: the asset generator compiles its own copy of the writer.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace {
uint32_t be32(const unsigned char* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// stb_image grows its buffer to a data chunk's declared length before it finds the bytes missing:
// a 500-byte file claiming a 2 GB chunk made it allocate and clear gigabytes. Every chunk must fit
// in the file, up to the end chunk.
bool pngChunksFit(const unsigned char* data, size_t size) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    size_t at = 8;
    while (size - at >= 12) {
        const uint32_t length = be32(data + at);
        if (length > size - at - 12) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}
}  // namespace

bool decodeImage(const unsigned char* data, size_t size, Image& out) {
    if (data == nullptr || size == 0 || size > INT_MAX || !pngChunksFit(data, size)) return false;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (pixels == nullptr) return false;
    out.width = w;
    out.height = h;
    out.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return w > 0 && h > 0;
}

bool loadImageFile(const std::string& path, Image& out) {
    std::vector<unsigned char> bytes;
    return readAssetFile(path, bytes) && decodeImage(bytes.data(), bytes.size(), out);
}

namespace {
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
}  // namespace

bool loadIcoImages(const std::string& path, std::vector<Image>& out) {
    out.clear();
    std::vector<unsigned char> bytes;
    return readAssetFile(path, bytes) && decodeIcoImages(bytes.data(), bytes.size(), out);
}

bool decodeIcoImages(const unsigned char* bytes, size_t length, std::vector<Image>& out) {
    out.clear();
    if (bytes == nullptr || length < 6) return false;
    if (le16(&bytes[0]) != 0 || le16(&bytes[2]) != 1) return false;
    const size_t count = le16(&bytes[4]);
    if (count == 0 || 6 + count * 16 > length) return false;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* entry = &bytes[6 + i * 16];
        const int declaredW = entry[0] == 0 ? 256 : entry[0];
        const int declaredH = entry[1] == 0 ? 256 : entry[1];
        const uint32_t size = le32(entry + 8), offset = le32(entry + 12);
        if (offset > length || size > length - offset) continue;
        Image image;
        // Only PNG payloads are supported; an entry whose image disagrees with its header is skipped.
        if (!decodeImage(&bytes[offset], size, image)) continue;
        if (image.width != declaredW || image.height != declaredH) continue;
        out.push_back(std::move(image));
    }
    std::sort(out.begin(), out.end(), [](const Image& a, const Image& b) { return a.width > b.width; });
    return !out.empty();
}

bool encodePng(const Image& image, std::vector<unsigned char>& out) {
    out.clear();
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return false;
    const auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<unsigned char>*>(context);
        const auto* first = static_cast<const unsigned char*>(data);
        bytes->insert(bytes->end(), first, first + size);
    };
    if (stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.pixels.data(), image.width * 4) == 0) {
        out.clear();
        return false;
    }
    return true;
}
