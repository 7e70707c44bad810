#include "save/world_snapshot.h"

#include "save/world_cells.h"
#include "world/world.h"

void CaptureChangedChunks(const World& world, const std::set<int>& changed, ChunkCellsPool& pool, SaveSnapshot& snapshot) {
    for (int index : changed) {
        if (index < 0 || index >= world.chunkCount) continue;
        std::shared_ptr<ChunkCells> cells = pool.Acquire();
        CaptureChunkCells(world, index, *cells);
        snapshot.chunks[index] = std::move(cells);
    }
}
