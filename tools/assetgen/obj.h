#pragma once
// vorrel/models/mapping.obj: a unit cube centred on the origin, with texture coordinates and
// normals, as twelve counter-clockwise (outward-facing) triangles.
#include <string>

#include "output.h"

namespace assetgen {

std::string unitCubeObj();
void writeModel(Output& out);

}  // namespace assetgen
