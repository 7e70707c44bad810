#include "save/world_cells.h"

#include "world/world.h"

void CaptureChunkCells(const World& world, int index, ChunkCells& cells) {
    const WorldBlock* blocks = world.chunks[static_cast<size_t>(index)].blocks;
    for (int i = 0; i < ChunkCells::kCells; ++i) {
        cells.type[i] = static_cast<uint8_t>(blocks[i].GetType());
        cells.sky[i] = blocks[i].skyLight;
        cells.block[i] = blocks[i].blockLight;
    }
}

void RestoreChunkCells(World& world, int index, const ChunkCells& cells) {
    WorldChunk& chunk = world.chunks[static_cast<size_t>(index)];
    for (int i = 0; i < ChunkCells::kCells; ++i) {
        chunk.blocks[i].GenerateNewBlock(static_cast<BLOCK_TYPE>(cells.type[i]));
        chunk.blocks[i].skyLight = cells.sky[i];
        chunk.blocks[i].blockLight = cells.block[i];
    }
    world.dirtyChunks.insert(index);
}
