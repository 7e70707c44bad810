#pragma once
// The one light a thing standing in the world is drawn in (a dropped item, another player): its
// cell's block light, or its sky light scaled by the day's sky factor, whichever is brighter,
// never below kLeastCellLight; full light outside the world.
#include <algorithm>

#include "engine/math.h"
#include "world/world.h"

inline constexpr float kLeastCellLight = 0.05f;

inline float CellLightAt(const World& world, vec3 position, float skyFactor) {
    const WorldBlock* block = world.GetBlockAt(position);
    if (block == nullptr) return 1.0f;
    const float blockLevel = static_cast<float>(block->blockLight) / 15.0f;
    const float skyLevel = skyFactor * static_cast<float>(block->skyLight) / 15.0f;
    return std::max(kLeastCellLight, std::max(blockLevel, skyLevel));
}
