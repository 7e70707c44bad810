#pragma once
// Between a world's chunks and the planes a save stores (save/chunk_codec.h).
// Contract:
//  - CaptureChunkCells copies chunk `index`'s types and both light levels, in cell index order.
//  - RestoreChunkCells writes them back into chunk `index` and marks it dirty; it does not rebuild
//    meshes (the caller rebuilds once after restoring every saved chunk).
//  - `index` must name a chunk of the world.
#include "save/chunk_codec.h"

class World;

void CaptureChunkCells(const World& world, int index, ChunkCells& cells);
void RestoreChunkCells(World& world, int index, const ChunkCells& cells);
