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

bool RestoreSavedChunks(World& world, WorldStore& store, std::set<int>& changed, ChunkLoadReport& report) {
    std::vector<std::pair<int, std::vector<uint8_t>>> saved;
    if (!store.ReadChunks(saved)) return false;
    ChunkCells cells;
    for (const auto& [index, blob] : saved) {
        if (index < 0 || index >= world.chunkCount) {
            report.problems.push_back("chunk " + std::to_string(index) + ": not in this world, ignored");
            continue;
        }
        const ChunkDecodeError error = DecodeChunkCells(blob.data(), blob.size(), cells);
        if (error != ChunkDecodeError::None) {
            report.problems.push_back("chunk " + std::to_string(index) + ": " + ChunkDecodeErrorText(error) +
                                      ", regenerated");
            continue;
        }
        RestoreChunkCells(world, index, cells);
        changed.insert(index);
        ++report.restored;
    }
    world.RebatchDirtyChunks();
    return true;
}
