#pragma once
// Internal to the world code: the position-to-cell rule and neighbour steps by index arithmetic.
// Every query and edit resolves positions through ResolvePosition, so they all agree on which
// cell a point lies in, including at rounding edges.
#include <cmath>
#include <cstdint>

#include "world/world.h"
#include "world/world_units.h"

namespace worldcell {
using namespace WorldUnits;

constexpr int kCells = WorldChunk::kCellCount;

enum class LayerRule { Truncate, Floor };

// Where a position falls. chunk is -1 outside the grid or the layers. `cell` is the chunk-local
// index, except that a position a hair below a chunk boundary can round to column or row 16:
// then inChunk is false and the chunk's own out-of-range rule (cell 0) applies to reads.
struct Location {
    int chunk = -1;
    int cell = 0;
    bool inChunk = false;
    int x = 0, y = 0, z = 0;
};

// A horizontal coordinate's chunk coordinate (floor(v / 32)) and its column inside that chunk
// (0..15, or 16 a hair below the next chunk's edge).
struct Column {
    float chunk;
    int local;
};
inline Column ColumnOf(float v) {
    const float g = std::floor(v * kUnitsToChunks);
    return Column{g, static_cast<int>((v - g * kChunkSize) * kUnitsToBlocks)};
}

// The layer the edits and GetBlockTypeAt read: y * 0.5 truncated toward zero, so -2 < y < 0 is
// layer 0.
inline float TruncatedLayerOf(float y) { return std::trunc(y * kUnitsToBlocks); }

inline Location ResolvePosition(const World& world, const vec3& p, LayerRule rule) {
    Location loc;
    const Column cx = ColumnOf(p.x);
    const Column cz = ColumnOf(p.z);
    const float gx = cx.chunk;
    const float gz = cz.chunk;
    const float column = gx + static_cast<float>(world.halfSize);
    const float row = gz + static_cast<float>(world.halfSize);
    const float sizeF = static_cast<float>(world.size);
    if (!(column >= 0.0f && row >= 0.0f && column < sizeF && row < sizeF)) return loc;
    float layer;
    if (rule == LayerRule::Truncate) {
        layer = TruncatedLayerOf(p.y);
        if (!(layer >= 0.0f && layer <= kTopLayerF)) return loc;
    } else {
        layer = std::floor(p.y * kUnitsToBlocks);
        if (!(layer >= 0.0f && layer <= kTopLayerF)) return loc;
    }
    loc.chunk = static_cast<int>(row) * world.size + static_cast<int>(column);
    loc.x = cx.local;
    loc.z = cz.local;
    loc.y = static_cast<int>(layer);
    loc.inChunk = loc.x < kChunkBlocks && loc.z < kChunkBlocks;
    loc.cell = loc.inChunk ? (loc.y * kLayerCells + loc.z * kChunkBlocks + loc.x) : 0;
    return loc;
}

inline int ChunkIndexOf(const World& world, const vec3& p) {
    const float column = std::floor(p.x * kUnitsToChunks) + static_cast<float>(world.halfSize);
    const float row = std::floor(p.z * kUnitsToChunks) + static_cast<float>(world.halfSize);
    const float sizeF = static_cast<float>(world.size);
    if (!(column >= 0.0f && row >= 0.0f && column < sizeF && row < sizeF)) return -1;
    return static_cast<int>(row) * world.size + static_cast<int>(column);
}

// Global cell ids: chunk * kChunkCells + local index, addressing the world's single cell array.
using CellId = uint64_t;
constexpr CellId kNoCell = ~CellId(0);

// The neighbour of a cell in direction d (face_block_offsets order), or kNoCell beyond the
// world's edge or its layers. Same cell as looking up the centre plus twice the offset.
inline CellId NeighbourCell(const World& world, CellId id, int d) {
    const uint64_t chunk = id / kCells;
    const int local = static_cast<int>(id % kCells);
    switch (d) {
    case 0:
        if ((local & 15) != 15) return id + 1;
        return (static_cast<int>(chunk % static_cast<uint64_t>(world.size)) + 1 < world.size) ? id + kCells - 15
                                                                                              : kNoCell;
    case 1:
        if ((local & 15) != 0) return id - 1;
        return (chunk % static_cast<uint64_t>(world.size) != 0) ? id - kCells + 15 : kNoCell;
    case 2: return (local >> 8) != kTopLayer ? id + kLayerCells : kNoCell;
    case 3: return (local >> 8) != 0 ? id - kLayerCells : kNoCell;
    case 4:
        if (((local >> 4) & 15) != 15) return id + kChunkBlocks;
        return (static_cast<int>(chunk / static_cast<uint64_t>(world.size)) + 1 < world.size)
                   ? id + static_cast<uint64_t>(world.size) * kCells - 240
                   : kNoCell;
    default:
        if (((local >> 4) & 15) != 0) return id - kChunkBlocks;
        return (chunk / static_cast<uint64_t>(world.size) != 0) ? id - static_cast<uint64_t>(world.size) * kCells + 240
                                                                : kNoCell;
    }
}

}  // namespace worldcell
