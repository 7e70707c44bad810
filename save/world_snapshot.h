#pragma once
// What a save copies out of a live world.
// Contract:
//  - A save holds only the chunks that differ from what generation makes (generation is
//    bit-identical from the seed); `changed` is that set, kept by the caller since creation.
//  - CaptureChangedChunks copies those chunks' cells into the snapshot, one memcpy each into a
//    block from `pool`: the only work a save does on the main thread besides encoding the few
//    small records. The writer thread splits and compresses them.
//  - Loading lays the saved chunks over the world as it is created: save/saved_chunks.h.
#include <set>

#include "save/cells_pool.h"
#include "save/save_writer.h"

class World;

void CaptureChangedChunks(const World& world, const std::set<int>& changed, ChunkCellsPool& pool,
                          SaveSnapshot& snapshot);
