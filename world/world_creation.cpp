// World creation: seeding the noise, generating, lighting and meshing every chunk.
#include "world/world_creation.h"

#include <chrono>
#include <utility>
#include <vector>

#include "world/generation_internal.h"
#include "world/light.h"
#include "world/noise.h"
#include "world/world.h"

int64_t GLOBAL_WORLD_SEED = 0;

namespace {
WorldCreationTimings lastTimings;

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

const WorldCreationTimings& LastWorldCreationTimings() { return lastTimings; }

void CurrentGlobalWorld::SetGlobalWorldSeed(long long seed) { GLOBAL_WORLD_SEED = seed; }

void CurrentGlobalWorld::GenerateWorld(unsigned long long size, int type) {
    // Built aside and moved in only when complete: running out of memory part-way (the caller
    // catches it) leaves the game world exactly as it was. Moving re-points the chunks at
    // GLOBAL_WORLD, so the result is the same world as generating it in place.
    World fresh(static_cast<int>(size));
    fresh.GenerateTestWorld(static_cast<ChunkType>(type));
    GLOBAL_WORLD = std::move(fresh);
}

void World::GenerateTestWorld(ChunkType type) {
    GenerateTestWorld(type, static_cast<unsigned int>(static_cast<uint64_t>(GLOBAL_WORLD_SEED)));
}

void World::GenerateTestWorld(ChunkType type, unsigned int seed) { GenerateTestWorld(type, seed, GLOBAL_WORLD_SEED); }

void World::GenerateTestWorld(ChunkType type, unsigned int noiseSeed, int64_t worldSeed) {
    auto start = std::chrono::steady_clock::now();
    perlinInit(static_cast<int>(noiseSeed));
    // For the three world types each chunk's sky column pass runs as the chunk is written (it
    // depends on nothing else), leaving only the spread across columns for the light stage.
    const bool fused = (type == CHUNK_FLAT || type == CHUNK_DEFAULT || type == CHUNK_ISLAND) && chunkCount > 0;
    std::vector<int8_t> roofs(fused ? static_cast<size_t>(chunkCount) * 256 : 0);
    vec3 position(static_cast<float>(-halfSize), 0.0f, static_cast<float>(-halfSize));
    for (int i = 0; i < chunkCount && static_cast<size_t>(i) < chunks.size(); ++i) {
        WorldChunk& chunk = chunks[static_cast<size_t>(i)];
        chunk.world = this;
        chunk.SetPosition(position);
        if (fused)
            worldgen::GenerateWithSkyColumns(chunk, type, worldSeed, roofs.data() + static_cast<size_t>(i) * 256);
        else
            chunk.GenerateByLocalChunk(type, worldSeed);
        position.x += 1.0f;
        if (position.x >= static_cast<float>(size - halfSize)) {
            position.x = static_cast<float>(-halfSize);
            position.z += 1.0f;
        }
    }
    lastTimings.generateMs = millisecondsSince(start);

    start = std::chrono::steady_clock::now();
    if (!fused || !worldgen::SpreadSkyLightFromRoofs(*this, roofs.data())) LightBlock::InitSkyLight(*this);
    lastTimings.lightMs = millisecondsSince(start);

    start = std::chrono::steady_clock::now();
    for (int i = 0; i < chunkCount && static_cast<size_t>(i) < chunks.size(); ++i)
        chunks[static_cast<size_t>(i)].GenerateBatch();
    lastTimings.meshMs = millisecondsSince(start);
}
