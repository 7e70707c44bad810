#pragma once
// Image decoding for the engine (PNG via stb_image), also for the PNG images inside an .ico.
// Contract: every decoder returns false for missing, truncated or lying files and never reads
// past the bytes it was given. Pixels are RGBA8, rows top to bottom.
#include <cstdint>
#include <string>
#include <vector>

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // width * height * 4
};

// Files are read as engine/asset_file.h says: a FIFO or device is refused like a missing file.
bool loadImageFile(const std::string& path, Image& out);
bool decodeImage(const unsigned char* data, size_t size, Image& out);
// All images of an .ico container (PNG entries only), largest first.
bool loadIcoImages(const std::string& path, std::vector<Image>& out);
bool decodeIcoImages(const unsigned char* data, size_t size, std::vector<Image>& out);
// The image as PNG file bytes (stb_image_write); false, with `out` empty, for an empty image.
bool encodePng(const Image& image, std::vector<unsigned char>& out);
