#pragma once
// The night sky's stars: a square texture of scattered points of light over nothing.
#include "output.h"

namespace assetgen {

constexpr int kStarsSide = 512;

// vorrel/textures/sky/stars.png: transparent but for the stars, whose alpha is their brightness.
Image makeStars();
void writeSky(Output& out);

}  // namespace assetgen
