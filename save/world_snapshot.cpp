/*
 * Copies a world's changed chunks into pooled blocks that the snapshot then holds, skipping
 * indices outside the world before they reach its chunk array.
 */
#include "save/world_snapshot.h"

#include "world/world.h"

void CaptureChangedChunks(const World& world, const std::set<int>& changed, ChunkCellsPool& pool,
                          SaveSnapshot& snapshot) {
    for (int index : changed) {
        if (index < 0 || index >= world.chunkCount) continue;
        std::shared_ptr<ChunkBlocks> copy = pool.Acquire();
        copy->CopyFrom(world.chunks[static_cast<size_t>(index)].blocks);
        snapshot.chunks[index] = std::move(copy);
    }
}
