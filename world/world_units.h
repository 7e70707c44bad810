#pragma once
// World units: the one scale every position that crosses layers is in (the player, dropped
// items, furnaces, light nodes, block edits, cameras, saved records), named once.
// Contract:
//  - y is up. A block (one cell) is kBlockUnits = 2 units wide on every axis, so cell centres have
//    odd coordinates. A chunk is kChunkBlocks = 16 cells = kChunkUnits = 32 units wide along x and
//    z; the world is kLayers = 64 layers = kHeightUnits = 128 units high (y from 0 to 128).
//  - The cell at local column x, layer y, row z of the chunk at chunk position (cx, 0, cz) has its
//    centre at (x*2 + cx*32 + 1, y*2 + 1, z*2 + cz*32 + 1); its index in the chunk is
//    y * kLayerCells + z * kChunkBlocks + x. The window title shows positions halved, in blocks.
//  - The float forms are the same numbers for float arithmetic; each is exact (whole numbers and
//    powers of two), so an expression written with them gives the bits it gave with the literals.
//    Use the int forms only where the arithmetic already was integer.
//  - Header only, constants only: any layer may include it.

namespace WorldUnits {

inline constexpr int kBlockUnits = 2;                           // units across one block
inline constexpr int kChunkBlocks = 16;                         // blocks across a chunk, along x and z
inline constexpr int kChunkUnits = kChunkBlocks * kBlockUnits;  // 32
inline constexpr int kLayers = 64;                              // layers 0 (bottom) to 63
inline constexpr int kTopLayer = kLayers - 1;
inline constexpr int kHeightUnits = kLayers * kBlockUnits;       // 128: y of the top of layer 63
inline constexpr int kLayerCells = kChunkBlocks * kChunkBlocks;  // 256: cells (columns) in a layer
inline constexpr int kChunkCells = kLayerCells * kLayers;        // 16384

inline constexpr float kBlockSize = 2.0f;          // kBlockUnits
inline constexpr float kUnitsToBlocks = 0.5f;      // 1 / kBlockUnits: a position in blocks (cells)
inline constexpr float kChunkSize = 32.0f;         // kChunkUnits
inline constexpr float kUnitsToChunks = 0.03125f;  // 1 / kChunkUnits: a position in chunks
inline constexpr float kChunkBlocksF = 16.0f;      // kChunkBlocks: a chunk position in blocks
inline constexpr float kTopLayerF = 63.0f;         // kTopLayer
inline constexpr float kWorldHeight = 128.0f;      // kHeightUnits

static_assert(kBlockSize == kBlockUnits && kUnitsToBlocks * kBlockSize == 1.0f, "one block scale");
static_assert(kChunkSize == kChunkUnits && kUnitsToChunks * kChunkSize == 1.0f, "one chunk scale");
static_assert(kChunkBlocksF == kChunkBlocks && kTopLayerF == kTopLayer && kWorldHeight == kHeightUnits,
              "the float forms are the int forms");

}  // namespace WorldUnits
