/*
 * Renders the grass cube at each icon size and stores it as PNG entries inside one ICO file and as
 * separate PNG files for the desktop. Both writers draw through renderGameIcon, so a size they
 * share has identical pixels, which check.cpp verifies.
 */
#include "ico.h"

#include <string>

#include "icons.h"
#include "output.h"

namespace assetgen {

std::vector<uint8_t> encodeIco(const std::vector<Image>& images) {
    // All images are encoded before the directory is written, because each entry needs its PNG's
    // byte length.
    std::vector<std::vector<uint8_t>> pngs;
    for (const Image& img : images) pngs.push_back(encodePng(img));

    std::vector<uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // type: icon
    put16(out, uint32_t(images.size()));
    // Image data starts after the header and directory: four images put the first at 6 + 64 = 70,
    // and each later one follows the previous PNG.
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(uint8_t(images[i].w >= 256 ? 0 : images[i].w));
        out.push_back(uint8_t(images[i].h >= 256 ? 0 : images[i].h));
        out.push_back(0);  // no palette
        out.push_back(0);  // reserved
        put16(out, 1);     // colour planes
        put16(out, 32);    // bits per pixel
        put32(out, uint32_t(pngs[i].size()));
        put32(out, offset);
        offset += uint32_t(pngs[i].size());
    }
    // The order must match the entries above, or the stored offsets would point at the wrong
    // image.
    for (const auto& png : pngs) out.insert(out.end(), png.begin(), png.end());
    return out;
}

Image renderGameIcon(const BlockTextures& t, int size) {
    return renderCube(CubeLook{&t.grassUp, &t.grass, &t.grass}, size);
}

void writeWindowIcon(Output& out, const BlockTextures& t) {
    std::vector<Image> images;
    for (int size : {16, 32, 48, 256}) {
        images.push_back(renderGameIcon(t, size));
        out.show("vorrel/textures/icons/" + std::to_string(size), images.back(), 1);  // at true size
    }
    out.bytes("vorrel/textures/icons/icon.ico", encodeIco(images));
}

void writeDesktopIcons(Output& out, const BlockTextures& t) {
    for (int size : kDesktopIconSizes) {
        const std::string n = std::to_string(size);
        // Written without a place on the contact sheet: the window icon's images already show this art.
        out.bytes("icons/hicolor/" + n + "x" + n + "/apps/vorrel.png", encodePng(renderGameIcon(t, size)));
    }
}

}  // namespace assetgen
