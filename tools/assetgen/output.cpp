/*
 * Turns images, text and copied files into byte vectors that all reach disk through bytes(), which
 * has prepare() create the parent folders before it opens the stream. png() also records its image
 * for the contact sheet, but only once the write has returned without throwing.
 */
#include "output.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace assetgen {

std::vector<uint8_t> encodePng(const Image& image) {
    int length = 0;
    // The stride of w * 4 requires px to hold tightly packed four-byte pixels, with no row
    // padding.
    unsigned char* data = stbi_write_png_to_mem(reinterpret_cast<const unsigned char*>(image.px.data()), image.w * 4,
                                                image.w, image.h, 4, &length);
    if (!data) throw std::runtime_error("PNG encoding failed");
    std::vector<uint8_t> out(data, data + length);
    STBIW_FREE(data);
    return out;
}

std::filesystem::path Output::prepare(const std::string& relative) {
    // An absolute path here would replace root_ in the join and land outside the run folder.
    const std::filesystem::path full = root_ / relative;
    std::filesystem::create_directories(full.parent_path());
    return full;
}

void Output::bytes(const std::string& relative, const std::vector<uint8_t>& data) {
    const auto full = prepare(relative);
    std::ofstream file(full, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    // A failed open also ends here, since write does nothing on a failed stream.
    if (!file) throw std::runtime_error("cannot write " + full.string());
}

void Output::text(const std::string& relative, const std::string& data) {
    bytes(relative, std::vector<uint8_t>(data.begin(), data.end()));
}

void Output::png(const std::string& relative, const Image& image) {
    bytes(relative, encodePng(image));
    images_.push_back({relative, image, 0});
}

void Output::folder(const std::string& relative) { std::filesystem::create_directories(root_ / relative); }

void Output::copy(const std::filesystem::path& source, const std::string& relative) {
    std::ifstream in(source, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + source.string());
    // The extra parentheses keep this from parsing as a function declaration.
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes(relative, data);
}

}  // namespace assetgen
