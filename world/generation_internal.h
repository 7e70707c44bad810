#pragma once
// Internal to world creation: generation and the sky light's column pass fused per chunk.
// A chunk's column pass depends only on its own final cells, so it can run while the chunk is
// being written instead of in a second sweep over the whole world; the spread across columns and
// chunks then starts from the recorded roofs.
#include <cstdint>

#include "world/chunk.h"
#include "world/noise.h"

namespace worldgen {
// Generates the chunk like GenerateByLocalChunk(type, noise, worldSeed) (type must be a ChunkType
// value) and leaves every transparent cell with the sky light of InitSkyLight's column pass.
// roofs[column] receives the layer of the column's topmost opaque cell, or -1.
void GenerateWithSkyColumns(WorldChunk& chunk, ChunkType type, const NoiseTable& noise, int64_t worldSeed,
                            int8_t* roofs);

// The rest of InitSkyLight after the column pass of every chunk.
void SpreadSkyLightFromRoofs(World& world, const int8_t* roofs);
}  // namespace worldgen
