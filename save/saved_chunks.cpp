#include "save/saved_chunks.h"

#include <algorithm>
#include <utility>

#include "save/world_cells.h"
#include "save/world_store.h"
#include "world/parallel_chunks.h"
#include "world/world.h"

std::shared_ptr<SavedChunks> ReadSavedChunks(WorldStore& store, int chunkCount, unsigned threads) {
    auto saved = std::make_shared<SavedChunks>();
    std::vector<std::pair<int, std::vector<uint8_t>>> blobs;
    if (!store.ReadChunks(blobs)) {
        saved->readable = false;
        return saved;
    }
    std::vector<ChunkDecodeError> errors(blobs.size(), ChunkDecodeError::None);
    // Each item checks its own blob into a scratch of its thread's: nothing is shared but the
    // read-only blobs.
    ForEachChunk(
        static_cast<int>(blobs.size()), threads,
        [&](int k) {
            const auto& [index, blob] = blobs[static_cast<size_t>(k)];
            if (index < 0 || index >= chunkCount) return;
            thread_local ChunkCells scratch;
            errors[static_cast<size_t>(k)] = DecodeChunkCells(blob.data(), blob.size(), scratch);
        },
        nullptr);
    for (size_t k = 0; k < blobs.size(); ++k) {
        const int index = blobs[k].first;
        if (index < 0 || index >= chunkCount) {
            saved->report.problems.push_back("chunk " + std::to_string(index) + ": not in this world, ignored");
        } else if (errors[k] != ChunkDecodeError::None) {
            saved->report.problems.push_back("chunk " + std::to_string(index) + ": " + ChunkDecodeErrorText(errors[k]) +
                                             ", regenerated");
        } else {
            saved->indices.push_back(index);
            saved->compressed.push_back(std::move(blobs[k].second));
        }
    }
    saved->report.restored = static_cast<int>(saved->indices.size());
    return saved;
}

ChunkOverlay SavedChunksOverlay(std::shared_ptr<SavedChunks> chunks) {
    ChunkOverlay overlay;
    overlay.chunks = chunks->indices;
    // The chunks come in index order (the store reads them so), so a chunk's row is found by a search.
    overlay.write = [chunks = std::move(chunks)](World& world, int index) {
        const auto at = std::lower_bound(chunks->indices.begin(), chunks->indices.end(), index);
        if (at == chunks->indices.end() || *at != index) return;
        const std::vector<uint8_t>& blob = chunks->compressed[static_cast<size_t>(at - chunks->indices.begin())];
        thread_local ChunkCells cells;
        // The same bytes that passed when they were read: they pass again.
        if (DecodeChunkCells(blob.data(), blob.size(), cells) != ChunkDecodeError::None) return;
        CellsToBlocks(cells, world.chunks[static_cast<size_t>(index)].blocks);
    };
    return overlay;
}
