#pragma once
// Where a game's player starts: above the world's centre, or, when nothing stands under the
// player there (an island world's centre is always empty sky), above the nearest column that
// holds a block, so no world drops its player into the void at once.
// Contract:
//  - StartColumn(world, footprint) answers (x, z) in world units. It is (0, 0) when a body of
//    `footprint` (x and z extent) standing at (0, y, 0) would meet a block anywhere in the world's
//    64 layers, and always for flat and default worlds, whose every column holds blocks. Otherwise
//    it is the centre of the column holding a block that lies nearest to (0, 0), ties broken by the
//    smaller z, then the smaller x; a body of that footprint centred there stands in that column
//    alone. A world with no block at all answers (0, 0).
//  - Reads the cells only; pure, and a few milliseconds even when the nearest block is far away.
#include "engine/math.h"

class World;

vec2 StartColumn(const World& world, vec2 footprint);
