#pragma once
// The game's icon, one piece of art (the grass block) at several sizes: the window icon, an ICO
// container whose entries are PNG images at 16, 32, 48 and 256 pixels (an ICONDIRENTRY width or
// height byte of 0 means 256), and the desktop's icons, PNG files in the hicolor icon theme.
#include <cstdint>
#include <vector>

#include "output.h"
#include "textures.h"

namespace assetgen {

// ICO bytes for the given square PNG images, each entry's size taken from its image.
std::vector<uint8_t> encodeIco(const std::vector<Image>& images);

Image renderGameIcon(const BlockTextures& t, int size);

void writeWindowIcon(Output& out, const BlockTextures& t);  // vorrel/textures/icons/icon.ico

// icons/hicolor/<n>x<n>/apps/vorrel.png for every size in kDesktopIconSizes; installed into
// <prefix>/share/icons so the desktop's menu shows the game with the window's own icon.
inline constexpr int kDesktopIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
void writeDesktopIcons(Output& out, const BlockTextures& t);

}  // namespace assetgen
