#pragma once
// Output: writes files under the run folder, creating folders on the way, and remembers
// every image it wrote (in order) so the contact sheet can show them all.
// Contract: every write either succeeds or throws std::runtime_error naming the path.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas.h"

namespace assetgen {

std::vector<uint8_t> encodePng(const Image& image);

// Little-endian fields of the binary containers we write (.ico, .wav).
inline void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

class Output {
public:
    explicit Output(std::filesystem::path root) : root_(std::move(root)) {}

    void png(const std::string& relative, const Image& image);
    void bytes(const std::string& relative, const std::vector<uint8_t>& data);
    void text(const std::string& relative, const std::string& data);
    void folder(const std::string& relative);
    void copy(const std::filesystem::path& source, const std::string& relative);
    // Puts an image on the contact sheet without writing it (the window icon's images).
    void show(const std::string& label, const Image& image, int sheetScale) {
        images_.push_back({label, image, sheetScale});
    }

    struct Written {
        std::string path;
        Image image;
        int sheetScale = 0;  // 0: chosen from the image's size
    };
    const std::vector<Written>& images() const { return images_; }

private:
    std::filesystem::path prepare(const std::string& relative);
    std::filesystem::path root_;
    std::vector<Written> images_;
};

}  // namespace assetgen
