#include "save/world_cells.h"

#include <cstring>

#include "world/world.h"

namespace {

// Whether a cell's bytes are its type, then sky light in the low half of the next byte and block
// light in the high half, as GCC and clang lay the cell out on every target the game builds for.
// Then whole planes convert with byte arithmetic the compiler runs on vectors; otherwise cell by
// cell through the fields.
bool PlainLayout() {
    static const bool plain = [] {
        WorldBlock cell(static_cast<BLOCK_TYPE>(0x5A));
        cell.skyLight = 0x3;
        cell.blockLight = 0xC;
        uint8_t bytes[2];
        std::memcpy(bytes, &cell, sizeof bytes);
        return bytes[0] == 0x5A && bytes[1] == 0xC3;
    }();
    return plain;
}

}  // namespace

void BlocksToCells(const WorldBlock* blocks, ChunkCells& cells) {
    if (PlainLayout()) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(blocks);
        for (int i = 0; i < ChunkCells::kCells; ++i) {
            cells.type[i] = bytes[2 * i];
            cells.sky[i] = bytes[2 * i + 1] & 0x0F;
            cells.block[i] = bytes[2 * i + 1] >> 4;
        }
        return;
    }
    for (int i = 0; i < ChunkCells::kCells; ++i) {
        cells.type[i] = static_cast<uint8_t>(blocks[i].GetType());
        cells.sky[i] = blocks[i].skyLight;
        cells.block[i] = blocks[i].blockLight;
    }
}

void CellsToBlocks(const ChunkCells& cells, WorldBlock* blocks) {
    if (PlainLayout()) {
        auto* bytes = reinterpret_cast<uint8_t*>(blocks);
        for (int i = 0; i < ChunkCells::kCells; ++i) {
            bytes[2 * i] = cells.type[i];
            bytes[2 * i + 1] = static_cast<uint8_t>((cells.sky[i] & 0x0F) | (cells.block[i] << 4));
        }
        return;
    }
    for (int i = 0; i < ChunkCells::kCells; ++i) {
        WorldBlock cell(static_cast<BLOCK_TYPE>(cells.type[i]));
        cell.skyLight = cells.sky[i];
        cell.blockLight = cells.block[i];
        blocks[i] = cell;
    }
}

void CaptureChunkCells(const World& world, int index, ChunkCells& cells) {
    BlocksToCells(world.chunks[static_cast<size_t>(index)].blocks, cells);
}

void RestoreChunkCells(World& world, int index, const ChunkCells& cells) {
    CellsToBlocks(cells, world.chunks[static_cast<size_t>(index)].blocks);
    world.dirtyChunks.insert(index);
}
