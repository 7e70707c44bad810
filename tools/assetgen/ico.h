#pragma once
// The window icon: an ICO container whose entries are PNG images of the grass block at
// 16, 32, 48 and 256 pixels (an ICONDIRENTRY width or height byte of 0 means 256).
#include <cstdint>
#include <vector>

#include "output.h"
#include "textures.h"

namespace assetgen {

// ICO bytes for the given square PNG images, each entry's size taken from its image.
std::vector<uint8_t> encodeIco(const std::vector<Image>& images);

void writeWindowIcon(Output& out, const BlockTextures& t);  // vorrel/textures/icons/icon.ico

}  // namespace assetgen
