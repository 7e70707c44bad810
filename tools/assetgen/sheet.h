#pragma once
// The contact sheet: every image written so far, enlarged with nearest-neighbour sampling on
// a neutral checkerboard, one row (or more) per folder, so all the art can be judged at once.
#include "output.h"

namespace assetgen {

Image makeContactSheet(const std::vector<Output::Written>& images);

}  // namespace assetgen
