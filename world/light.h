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
//  - The queues' storage is the world's (World::lightScratch): nothing here is process-wide, so
//    worlds lit on different threads at the same time never meet. One world is lit by one thread
//    at a time.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <queue>
#include <vector>

#include "engine/math.h"
#include "world/block.h"
#include "world/block_properties.h"

class World;

struct LightNode {
    vec3 position;
    uint8_t level = 0;  // removal queues: the level the cell had before it was darkened
};

using LightQueue = std::queue<LightNode, std::deque<LightNode>>;

// A first-in first-out queue over a reused array: reading advances `head`; the operation that owns
// it empties it (keeping its capacity) when it finishes.
template <typename T>
struct LightFifo {
    std::vector<T> items;
    size_t head = 0;
    bool empty() const { return head == items.size(); }
    void push(const T& item) { items.push_back(item); }
    T pop() { return items[head++]; }
    void reset() {
        items.clear();
        head = 0;
    }
};

// The work queues of the light operations. Each queue lives for one call; this keeps their memory
// between calls, so an edit allocates nothing once they have grown. Empty between calls.
struct LightScratch {
    LightFifo<LightNode> removal, refill, seed, secondSeed;
};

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
