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
//  - Only the compressed bytes are kept between the two: each chunk is decoded once to check it
//    and again, straight into the world's cells, when it is laid. Decoding costs less than the
//    memory a decoded copy of every chunk would take to allocate and fill.
//  - The world created with that overlay is the one laying the same chunks over the finished
//    world and rebuilding the dirty chunks' meshes would make, cell for cell and mesh for mesh.
#include <memory>
#include <string>
#include <vector>

#include "world/world_creation.h"

class WorldStore;

struct ChunkLoadReport {
    int restored = 0;
    std::vector<std::string> problems;  // "chunk 17: checksum mismatch, regenerated"
};

struct SavedChunks {
    bool readable = true;
    std::vector<int> indices;                      // the chunks laid, in index order
    std::vector<std::vector<uint8_t>> compressed;  // each one chunk's frame, as stored
    ChunkLoadReport report;
};

std::shared_ptr<SavedChunks> ReadSavedChunks(WorldStore& store, int chunkCount, unsigned threads = 0);
ChunkOverlay SavedChunksOverlay(std::shared_ptr<SavedChunks> chunks);
