#pragma once
// Item icons: the four ingots (one shape, four metals) and the tree sapling, hand-drawn as
// 16x16 character maps and stored enlarged 4x to match the 64x64 block icons.
#include "output.h"

namespace assetgen {

void writeItemIcons(Output& out);

}  // namespace assetgen
