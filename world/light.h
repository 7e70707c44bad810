#pragma once
// LightBlock: sky light and block light, by breadth-first flood fill over the world's cells.
// Contract:
//  - Sky light is 15 under open sky, falls straight down without loss and loses 2 per step
//    sideways and upward; block light starts at an emitter's level and loses 1 per step.
//  - Light spreads only into the values the block table marks transparent for light (LEAVES,
//    GLASS, AIR); emission levels come from the same table. Lookups outside the world are skipped.
//  - Every level change outside InitSkyLight's column pass marks the cell's chunk dirty.
//  - Positions are world coordinates; any point in a cell selects it, and nodes derived from a
//    position keep its offset within their cells. Queues are first in, first out, local to a call.
#include <cstdint>
#include <deque>
#include <queue>

#include "engine/math.h"
#include "world/block.h"
#include "world/block_properties.h"

class World;

struct LightNode {
    vec3 position;
    uint8_t level = 0;  // removal queues: the level the cell had before it was darkened
};

using LightQueue = std::queue<LightNode, std::deque<LightNode>>;

class LightBlock {
public:
    static bool IsTransparentForLight(BLOCK_TYPE type) { return BlockPropertiesOf(type).transparentForLight; }
    static uint8_t GetLightEmission(BLOCK_TYPE type) { return BlockPropertiesOf(type).lightEmission; }

    static void InitSkyLight(World& world);
    static void PropagateSkyLight(World& world, LightQueue& queue);
    static void PropagateBlockLight(World& world, LightQueue& queue);
    static void RemoveSkyLight(World& world, vec3 position);
    static void RemoveBlockLight(World& world, vec3 position);
    static void UpdateLightAfterPlace(World& world, vec3 position, BLOCK_TYPE type);
    static void UpdateLightAfterRemove(World& world, vec3 position);
};
