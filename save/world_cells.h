#pragma once
// Between a world's chunks and the planes a save stores (save/chunk_codec.h).
// Contract:
//  - BlocksToCells splits a chunk's kCells cells (in cell index order) into the three planes;
//    CellsToBlocks makes the cells of the planes again, types and both light levels.
//  - CaptureChunkCells copies chunk `index`'s types and both light levels, in cell index order.
//  - RestoreChunkCells writes them back into chunk `index` and marks it dirty; it does not rebuild
//    meshes (the caller rebuilds once after restoring every saved chunk).
//  - `index` must name a chunk of the world.
#include "save/chunk_codec.h"
#include "world/block.h"

class World;

void BlocksToCells(const WorldBlock* blocks, ChunkCells& cells);
void CellsToBlocks(const ChunkCells& cells, WorldBlock* blocks);

void CaptureChunkCells(const World& world, int index, ChunkCells& cells);
void RestoreChunkCells(World& world, int index, const ChunkCells& cells);
