#pragma once
// The small real world the gameplay tests stand on: a flat world of 2 x 2 chunks from seed 0,
// grass on top at layer 24 (its top face at y 50). Each test builds its own.
#include "world/faces.h"
#include "world/world.h"

inline World makeFlatWorld() {
    static const bool facesBuilt = (InitBlockFaces(), true);
    (void)facesBuilt;
    World world(2);
    world.GenerateTestWorld(CHUNK_FLAT, 0);
    return world;
}
