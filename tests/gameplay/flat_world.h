#pragma once
// The small real world the gameplay tests stand on: a flat world of 2 x 2 chunks from seed 0,
// grass on top at layer 24 (its top face at y 50).
#include "world/faces.h"
#include "world/world_creation.h"

inline void makeFlatGameWorld() {
    static bool facesBuilt = false;
    if (!facesBuilt) {
        InitBlockFaces();
        facesBuilt = true;
    }
    CurrentGlobalWorld::SetGlobalWorldSeed(0);
    CurrentGlobalWorld::GenerateWorld(2, 0);
}
