#pragma once
// Between a live world and its save: what a save copies out, and what a load lays back.
// Contract:
//  - A save holds only the chunks that differ from what generation makes (generation is
//    bit-identical from the seed); `changed` is that set, kept by the caller since creation.
//  - CaptureChangedChunks copies those chunks' cells into the snapshot, in blocks from `pool`:
//    the only work a save does on the main thread besides encoding the few small records.
//  - RestoreSavedChunks lays every saved chunk over a world freshly generated from the saved
//    type, seed and size, then rebuilds the meshes of the chunks it wrote. A chunk that fails its
//    checks, or names no chunk of the world, stays as generated and is reported; the file is
//    not touched. The restored chunks join `changed`.
#include <set>
#include <string>
#include <vector>

#include "save/cells_pool.h"
#include "save/save_writer.h"

class World;

void CaptureChangedChunks(const World& world, const std::set<int>& changed, ChunkCellsPool& pool, SaveSnapshot& snapshot);

struct ChunkLoadReport {
    int restored = 0;
    std::vector<std::string> problems;  // "chunk 17: checksum mismatch, regenerated"
};

bool RestoreSavedChunks(World& world, WorldStore& store, std::set<int>& changed, ChunkLoadReport& report);
