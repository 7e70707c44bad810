#pragma once
// The one shape of a tree: what the generator's tree pass writes, and what a planted sapling grows
// into (player/saplings.h).
// Contract:
//  - ForEachTreeCell(g, write) calls write(dx, y, dz, type) for every cell of a tree standing on
//    the ground at layer g, in the order the tree pass writes them, a later call overwriting an
//    earlier one at the same cell: logs at layers g + 1 to g + 4, the ring of eight leaves round
//    the trunk at g + 3, all nine cells of the square at g + 4 (the top log replaced), one leaf at
//    g + 5. dx and dz (-1..1) are offsets from the trunk's column; cells above the top layer are
//    left out, as the generator leaves them out.
//  - Header only and pure.
#include "world/block.h"
#include "world/world_units.h"

template <typename Write>
void ForEachTreeCell(int g, Write&& write) {
    constexpr int kTop = WorldUnits::kTopLayer;
    for (int y = g + 1; y <= g + 4 && y <= kTop; ++y) write(0, y, 0, LOG);
    if (g + 3 <= kTop)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz)
                if (dx != 0 || dz != 0) write(dx, g + 3, dz, LEAVES);
    if (g + 4 <= kTop)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) write(dx, g + 4, dz, LEAVES);
    if (g + 5 <= kTop) write(0, g + 5, 0, LEAVES);
}
