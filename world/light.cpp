// Sky light and block light: flood fills, removals and the updates after an edit.
//
// The edit operations keep strict first-in first-out order, node for node: their end state depends
// on it. Their nodes carry the caller's position (with its offset inside the cell), so every
// neighbour is found by the same float arithmetic and position-to-cell rule as a world query.
// Only the queue storage differs: flat arrays reused from call to call instead of a fresh deque,
// the world's own (World::lightScratch).
//
// The initial sky pass is order-independent (levels only rise, and the end state is the least
// fixed point above the column pass), so it works on cell ids with index arithmetic over the
// world's one cell array (chunk i's cells start at i * 16384) and queues only the lit cells that
// can still raise a neighbour.
#include "world/light.h"

#include <vector>

#include "world/cell_lookup.h"
#include "world/generation_internal.h"
#include "world/world.h"
#include "world/world_units.h"

namespace {
using worldcell::CellId;
using worldcell::kCells;
using worldcell::kNoCell;
using WorldUnits::kLayerCells;
using WorldUnits::kLayers;

constexpr int kDown = 3;

constexpr uint32_t kPassesLight = BlockPropertyMask(&BlockProperties::transparentForLight);
inline bool transparent(BLOCK_TYPE type) { return InBlockMask(kPassesLight, type); }

using Fifo = LightFifo<LightNode>;

struct Found {
    WorldBlock* cell = nullptr;
    int chunk = -1;
};

inline Found find(World& world, const vec3& position) {
    const worldcell::Location loc = worldcell::ResolvePosition(world, position, worldcell::LayerRule::Floor);
    if (loc.chunk < 0) return {};
    return {&world.chunks[static_cast<size_t>(loc.chunk)].blocks[loc.cell], loc.chunk};
}

inline vec3 step(const vec3& position, int direction) {
    return position + face_block_offsets[direction] * WorldUnits::kBlockSize;
}

// Marks chunks dirty, skipping the hash set when the same chunk was the last one marked.
struct DirtyMarker {
    World& world;
    int last = -1;
    void mark(int chunk) {
        if (chunk == last) return;
        world.dirtyChunks.insert(chunk);
        last = chunk;
    }
};

// The two channels differ only in which level they carry and how it spreads: each rule says what
// a neighbour in direction `d` gets from a cell at `level`, and when a neighbour's light is the
// removed cell's (so it is taken out too) rather than a source of its own (so it refills).
struct SkyChannel {
    static int level(const WorldBlock& cell) { return cell.skyLight; }
    static void set(WorldBlock& cell, int level) { cell.skyLight = static_cast<uint8_t>(level); }
    // Straight down without loss, 2 less sideways and upward.
    static int spread(int level, int d) { return d == kDown ? level : level - 2; }
    // No brighter than this cell could have made it (the same level below it, one less elsewhere);
    // block types play no part.
    static bool fedBy(int nextLevel, int level, int d, BLOCK_TYPE) {
        return nextLevel <= (d == kDown ? level : level - 1);
    }
};
struct BlockChannel {
    static int level(const WorldBlock& cell) { return cell.blockLight; }
    static void set(WorldBlock& cell, int level) { cell.blockLight = static_cast<uint8_t>(level); }
    static int spread(int level, int) { return level - 1; }
    // A dimmer neighbour was lit from here, unless it is an emitter at least as bright as it is.
    static bool fedBy(int nextLevel, int level, int, BLOCK_TYPE type) {
        return nextLevel < level && LightBlock::GetLightEmission(type) < nextLevel;
    }
};

template <typename Channel>
void propagateLight(World& world, DirtyMarker& dirty, Fifo& queue) {
    while (!queue.empty()) {
        const LightNode node = queue.pop();
        const Found here = find(world, node.position);
        if (here.cell == nullptr) continue;
        const int level = Channel::level(*here.cell);
        for (int d = 0; d < 6; ++d) {
            const vec3 position = step(node.position, d);
            const Found next = find(world, position);
            if (next.cell == nullptr || !transparent(next.cell->type)) continue;
            const int target = Channel::spread(level, d);
            if (Channel::level(*next.cell) < target) {
                Channel::set(*next.cell, target);
                dirty.mark(next.chunk);
                queue.push({position, 0});
            }
        }
    }
    queue.reset();
}

template <typename Channel>
void removeLight(World& world, DirtyMarker& dirty, const vec3& start) {
    const Found origin = find(world, start);
    if (origin.cell == nullptr || Channel::level(*origin.cell) == 0) return;
    Fifo& removal = world.lightScratch.removal;
    Fifo& refill = world.lightScratch.refill;
    removal.push({start, static_cast<uint8_t>(Channel::level(*origin.cell))});
    Channel::set(*origin.cell, 0);
    dirty.mark(origin.chunk);
    while (!removal.empty()) {
        const LightNode node = removal.pop();
        for (int d = 0; d < 6; ++d) {
            const vec3 position = step(node.position, d);
            const Found next = find(world, position);
            if (next.cell == nullptr) continue;
            const int nextLevel = Channel::level(*next.cell);
            if (nextLevel == 0) continue;
            if (Channel::fedBy(nextLevel, node.level, d, next.cell->type)) {
                removal.push({position, static_cast<uint8_t>(nextLevel)});
                Channel::set(*next.cell, 0);
                dirty.mark(next.chunk);
            } else {
                refill.push({position, 0});
            }
        }
    }
    removal.reset();
    propagateLight<Channel>(world, dirty, refill);
}

void drain(LightQueue& from, Fifo& to) {
    while (!from.empty()) {
        to.push(from.front());
        from.pop();
    }
}

}  // namespace

void LightBlock::PropagateSkyLight(World& world, LightQueue& queue) {
    Fifo& work = world.lightScratch.seed;
    drain(queue, work);
    DirtyMarker dirty{world};
    propagateLight<SkyChannel>(world, dirty, work);
}

void LightBlock::PropagateBlockLight(World& world, LightQueue& queue) {
    Fifo& work = world.lightScratch.seed;
    drain(queue, work);
    DirtyMarker dirty{world};
    propagateLight<BlockChannel>(world, dirty, work);
}

void LightBlock::RemoveSkyLight(World& world, vec3 position) {
    DirtyMarker dirty{world};
    removeLight<SkyChannel>(world, dirty, position);
}

void LightBlock::RemoveBlockLight(World& world, vec3 position) {
    DirtyMarker dirty{world};
    removeLight<BlockChannel>(world, dirty, position);
}

void LightBlock::UpdateLightAfterPlace(World& world, vec3 position, BLOCK_TYPE type) {
    if (IsTransparentForLight(type)) return;
    DirtyMarker dirty{world};
    removeLight<SkyChannel>(world, dirty, position);
    removeLight<BlockChannel>(world, dirty, position);
    const uint8_t emission = GetLightEmission(type);
    if (emission == 0) return;
    const Found cell = find(world, position);
    if (cell.cell == nullptr) return;
    cell.cell->blockLight = emission;
    dirty.mark(cell.chunk);
    Fifo& queue = world.lightScratch.seed;
    queue.push({position, 0});
    propagateLight<BlockChannel>(world, dirty, queue);
}

void LightBlock::UpdateLightAfterRemove(World& world, vec3 position) {
    Fifo& sky = world.lightScratch.seed;
    Fifo& block = world.lightScratch.secondSeed;
    for (int d = 0; d < 6; ++d) {
        const vec3 neighbour = step(position, d);
        const Found next = find(world, neighbour);
        if (next.cell == nullptr) continue;
        if (next.cell->skyLight != 0) sky.push({neighbour, 0});
        if (next.cell->blockLight != 0) block.push({neighbour, 0});
    }
    DirtyMarker dirty{world};
    propagateLight<SkyChannel>(world, dirty, sky);
    propagateLight<BlockChannel>(world, dirty, block);
}

void LightBlock::InitSkyLight(World& world) {
    WorldBlock* cells = world.CellData();
    // Column pass: 15 down to the first opaque cell, 0 in every transparent cell under it. Per chunk,
    // one upward sweep finds each column's roof (its highest opaque cell, -1 for none) and a second
    // one, on the chunk still in cache, writes the levels; both read memory in address order.
    std::vector<int8_t> roofs(static_cast<size_t>(world.chunkCount) * kLayerCells);
    for (int chunk = 0; chunk < world.chunkCount; ++chunk) {
        WorldBlock* base = cells + static_cast<size_t>(chunk) * kCells;
        int8_t* roof = roofs.data() + static_cast<size_t>(chunk) * kLayerCells;
        for (int c = 0; c < kLayerCells; ++c) roof[c] = -1;
        for (int y = 0; y < kLayers; ++y) {
            const WorldBlock* layer = base + y * kLayerCells;
            for (int c = 0; c < kLayerCells; ++c)
                if (!transparent(layer[c].type)) roof[c] = static_cast<int8_t>(y);
        }
        for (int y = 0; y < kLayers; ++y) {
            WorldBlock* layer = base + y * kLayerCells;
            for (int c = 0; c < kLayerCells; ++c)
                if (transparent(layer[c].type)) layer[c].skyLight = y > roof[c] ? 15 : 0;
        }
    }
    worldgen::SpreadSkyLightFromRoofs(world, roofs.data());
}

void worldgen::SpreadSkyLightFromRoofs(World& world, const int8_t* roofs) {
    WorldBlock* cells = world.CellData();
    const int chunkCount = world.chunkCount;

    // Seeds: a lit cell can only raise a side neighbour at its own layer that lies under that
    // column's roof (everything above a lit cell is lit, everything under it lit or its roof).
    // Raising those neighbours directly is what processing the lit cell would do.
    // The queue is this call's own (generated terrain has few overhangs: it stays nearly empty).
    std::vector<CellId> queue;
    std::vector<uint8_t> marked(static_cast<size_t>(chunkCount), 0);
    auto raise = [&](CellId id, int level) {
        cells[id].skyLight = static_cast<uint8_t>(level);
        const size_t chunk = id / kCells;
        if (!marked[chunk]) {
            marked[chunk] = 1;
            world.dirtyChunks.insert(static_cast<int>(chunk));
        }
        queue.push_back(id);
    };
    static constexpr int kSides[4] = {0, 1, 4, 5};
    for (int chunk = 0; chunk < chunkCount; ++chunk) {
        for (int c = 0; c < kLayerCells; ++c) {
            const CellId column = static_cast<CellId>(chunk) * kCells + static_cast<CellId>(c);
            const int lowestLit = roofs[static_cast<size_t>(chunk) * kLayerCells + static_cast<size_t>(c)] + 1;
            for (int d : kSides) {
                const CellId side = worldcell::NeighbourCell(world, column, d);
                if (side == kNoCell) continue;
                const int sideRoof = roofs[(side / kCells) * kLayerCells + side % kCells];
                for (int y = lowestLit; y < sideRoof; ++y) {
                    const CellId target = side + static_cast<CellId>(y) * kLayerCells;
                    if (transparent(cells[target].type) && cells[target].skyLight < 13) raise(target, 13);
                }
            }
        }
    }

    for (size_t head = 0; head < queue.size(); ++head) {
        const CellId id = queue[head];
        const int level = cells[id].skyLight;
        for (int d = 0; d < 6; ++d) {
            const CellId next = worldcell::NeighbourCell(world, id, d);
            if (next == kNoCell || !transparent(cells[next].type)) continue;
            const int target = SkyChannel::spread(level, d);
            if (cells[next].skyLight < target) raise(next, target);
        }
    }
}
