#include "world/world_start.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>

#include "world/world.h"
#include "world/world_units.h"

namespace {
// Whether the column of whole-world cells (x, z) holds any block; outside the world, none.
bool ColumnHoldsBlock(const World& world, int x, int z) {
    using WorldUnits::kChunkBlocks;
    const int first = -world.halfSize * kChunkBlocks, last = (world.size - world.halfSize) * kChunkBlocks - 1;
    if (x < first || x > last || z < first || z > last) return false;
    const int gx = (x - first) / kChunkBlocks, gz = (z - first) / kChunkBlocks;
    const WorldChunk& chunk = world.chunks[static_cast<size_t>(gz * world.size + gx)];
    // x fastest, then z, then y
    const int local = ((x - first) % kChunkBlocks) + ((z - first) % kChunkBlocks) * kChunkBlocks;
    for (int layer = 0; layer < WorldChunk::kSizeY; ++layer)
        if (chunk.blocks[local + layer * WorldChunk::kLayerCells].type != AIR) return true;
    return false;
}
}  // namespace

vec2 StartColumn(const World& world, vec2 footprint) {
    if (world.chunkCount <= 0 ||
        world.CheckCollision(vec3(0.0f, 0.0f, 0.0f), vec3(footprint.x, WorldUnits::kWorldHeight, footprint.y)))
        return vec2(0.0f, 0.0f);
    // Column (x, z) has its centre at (2x + 1, 2z + 1): the odd coordinates u = 2x + 1 are its
    // distance from the centre lines. Rings of columns with max(|ux|, |uz|) = m (m odd) lie at
    // least m from (0, 0), so once a column is found nearer than the next ring, none can be nearer.
    const int extent = 2 * std::max(world.halfSize, world.size - world.halfSize) * WorldUnits::kChunkBlocks + 1;
    bool found = false;
    std::tuple<int64_t, int, int> best;  // (squared distance, uz, ux)
    const auto consider = [&](int ux, int uz) {
        const std::tuple<int64_t, int, int> key(int64_t{ux} * ux + int64_t{uz} * uz, uz, ux);
        if ((!found || key < best) && ColumnHoldsBlock(world, (ux - 1) / 2, (uz - 1) / 2)) {
            best = key;
            found = true;
        }
    };
    for (int m = 1; m <= extent; m += 2) {
        for (int u = -m; u <= m; u += 2) {
            consider(u, -m);
            consider(u, m);
            if (u != -m && u != m) {
                consider(-m, u);
                consider(m, u);
            }
        }
        if (found && std::get<0>(best) < int64_t{m + 2} * (m + 2)) break;
    }
    if (!found) return vec2(0.0f, 0.0f);
    return vec2(static_cast<float>(std::get<2>(best)), static_cast<float>(std::get<1>(best)));
}
