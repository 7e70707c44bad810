#include "obj.h"

namespace assetgen {

std::string unitCubeObj() {
    std::string s = "# unit cube, centred on the origin\n";
    // Corner i has x, y, z = bits 0, 1, 2 of i, mapped to -0.5 / 0.5.
    for (int i = 0; i < 8; ++i)
        s += std::string("v ") + (i & 1 ? "0.5" : "-0.5") + (i & 2 ? " 0.5" : " -0.5") + (i & 4 ? " 0.5" : " -0.5") +
             "\n";
    s += "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n";
    s += "vn 1 0 0\nvn -1 0 0\nvn 0 1 0\nvn 0 -1 0\nvn 0 0 1\nvn 0 0 -1\n";
    // Each face lists its corners counter-clockwise seen from outside, starting bottom-left
    // of its texture.
    const int faces[6][4] = {
        {5, 1, 3, 7},  // +x
        {0, 4, 6, 2},  // -x
        {6, 7, 3, 2},  // +y
        {0, 1, 5, 4},  // -y
        {4, 5, 7, 6},  // +z
        {1, 0, 2, 3},  // -z
    };
    for (int f = 0; f < 6; ++f) {
        auto corner = [&](int k) {
            return std::to_string(faces[f][k] + 1) + "/" + std::to_string(k + 1) + "/" + std::to_string(f + 1);
        };
        s += "f " + corner(0) + " " + corner(1) + " " + corner(2) + "\n";
        s += "f " + corner(0) + " " + corner(2) + " " + corner(3) + "\n";
    }
    return s;
}

void writeModel(Output& out) { out.text("vorrel/models/mapping.obj", unitCubeObj()); }

}  // namespace assetgen
