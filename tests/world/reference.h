#pragma once
// A deliberately plain second implementation of the world's rules, written step by step as the
// rules read: every lookup goes through positions, queues are std::queue, draws come
// from the standard library's own uniform integer distribution. The tests run it next to the real
// code on small worlds and demand identical cells, light, dirty chunks and meshes.
#include <queue>

#include "world/block.h"
#include "world/chunk.h"
#include "world/light.h"
#include "world/noise.h"
#include "world/world.h"

namespace ref {

// Position to cell, flooring layer rule (World::GetBlockAt).
WorldBlock* GetBlockAt(World& world, const vec3& position);
// Truncating layer rule (World::GetBlockTypeAt).
BLOCK_TYPE GetBlockTypeAt(World& world, const vec3& position);
int GetChunkIndexAt(const World& world, const vec3& position);
void MarkChunkDirtyAt(World& world, const vec3& position);

// Terrain and tree passes, cell by cell in the prescribed loop orders.
void GenerateChunk(WorldChunk& chunk, const NoiseTable& noise);
void GenerateFunny(WorldChunk& chunk, const NoiseTable& noise);
void GenerateFlat(WorldChunk& chunk);
void GenerateTrees(WorldChunk& chunk);
void GenerateByLocalChunk(WorldChunk& chunk, ChunkType type, const NoiseTable& noise);

// Light.
using Queue = std::queue<LightNode>;
void PropagateSkyLight(World& world, Queue& queue);
void PropagateBlockLight(World& world, Queue& queue);
void InitSkyLight(World& world);
void RemoveSkyLight(World& world, vec3 position);
void RemoveBlockLight(World& world, vec3 position);
void UpdateLightAfterPlace(World& world, vec3 position, BLOCK_TYPE type);
void UpdateLightAfterRemove(World& world, vec3 position);

// Meshing: builds the chunk's 15 batches of ModelVertex with copies of block_faces pushed whole, then
// stores them in the chunk's compact mesh (each vertex checked to come back from it bit for bit).
void GenerateBatch(WorldChunk& chunk);

// World creation and edits.
void GenerateTestWorld(World& world, ChunkType type, unsigned int seed);
bool AddBlockAt(World& world, const vec3& position, BLOCK_TYPE type);
bool RemoveBlockAt(World& world, const vec3& position);
void RebatchDirtyChunks(World& world);

}  // namespace ref
