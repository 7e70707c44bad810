#pragma once
// SavedChunks: a saved world's chunks read, checked and decoded before the world is created, so
// that creation lays them over generation before it meshes (world/world_creation.h,
// ChunkOverlay) and loading meshes each chunk once.
// Contract:
//  - ReadSavedChunks reads every stored chunk of `store` for a world of `chunkCount` chunks and
//    decodes them on `threads` threads (0: every core). A chunk that fails its checks, or names no
//    chunk of the world, is left out and reported ("chunk 17: checksum mismatch, regenerated"):
//    it stays as generation makes it. The file is not touched. `readable` is false when the
//    chunks cannot be read at all (then none is laid).
//  - SavedChunksOverlay lays them over a world being created: each chunk's cells (types and both
//    light levels) replace the generated ones. The overlay keeps `chunks` alive.
//  - Checking a chunk decodes it; the first `keptDecoded` chunks keep that decoded copy (as the
//    world's 2-byte cells) until they are laid, one memcpy each, and let it go then. Chunks past
//    those keep only their compressed bytes and are decoded again when laid, so a load of many
//    changed chunks never holds more than `keptDecoded` copies beside the world.
//  - The world created with that overlay is the one laying the same chunks over the finished
//    world and rebuilding the dirty chunks' meshes would make, cell for cell and mesh for mesh.
#include <memory>
#include <string>
#include <vector>

#include "save/cells_pool.h"
#include "world/world_creation.h"

class WorldStore;

struct ChunkLoadReport {
    int restored = 0;
    std::vector<std::string> problems;  // "chunk 17: checksum mismatch, regenerated"
};

struct SavedChunks {
    static constexpr size_t kKeptDecoded = 1024;  // 32 MiB of cells

    bool readable = true;
    std::vector<int> indices;                      // the chunks laid, in index order
    std::vector<std::unique_ptr<ChunkBlocks>> decoded;  // per chunk: its cells, or null
    std::vector<std::vector<uint8_t>> compressed;  // per chunk: its frame as stored, when not decoded
    ChunkLoadReport report;
};

std::shared_ptr<SavedChunks> ReadSavedChunks(WorldStore& store, int chunkCount, unsigned threads = 0,
                                             size_t keptDecoded = SavedChunks::kKeptDecoded);
ChunkOverlay SavedChunksOverlay(std::shared_ptr<SavedChunks> chunks);
