// World creation: seeding the noise, generating, lighting and meshing every chunk.
#include "world/world_creation.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "world/generation_internal.h"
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

World CurrentGlobalWorld::GenerateWorld(unsigned long long size, int type) {
    // Returned whole: running out of memory part-way (the caller catches it) leaves whatever world
    // the caller holds exactly as it was. Moving re-points the chunks at their new owner, so the
    // caller's world is the same as one generated in place.
    World fresh(static_cast<int>(size));
    fresh.GenerateTestWorld(static_cast<ChunkType>(type));
    return fresh;
}

void World::GenerateTestWorld(ChunkType type) {
    GenerateTestWorld(type, static_cast<unsigned int>(static_cast<uint64_t>(GLOBAL_WORLD_SEED)));
}

void World::GenerateTestWorld(ChunkType type, unsigned int seed) { GenerateTestWorld(type, seed, GLOBAL_WORLD_SEED); }

void World::GenerateTestWorld(ChunkType type, unsigned int noiseSeed, int64_t worldSeed) {
    CreateWorld(*this, type, noiseSeed, worldSeed, {});
}

bool CreateWorld(World& world, ChunkType type, unsigned noiseSeed, int64_t worldSeed, const CreationOptions& options) {
    CreationProgress* progress = options.progress;
    const int chunkCount = std::min(world.chunkCount, static_cast<int>(world.chunks.size()));
    if (progress != nullptr) progress->Begin(CreationStage::Generating, chunkCount);
    auto start = std::chrono::steady_clock::now();
    perlinInit(static_cast<int>(noiseSeed));
    // Each chunk's sky column pass runs as the chunk is written (it depends on nothing else),
    // leaving only the spread across columns for the light stage. Every chunk writes only its own
    // cells and its own slice of the roofs, from its position, the seed and the noise table, which
    // nothing changes meanwhile: any number of threads gives the same cells.
    std::vector<int8_t> roofs(static_cast<size_t>(chunkCount) * 256);
    const int size = world.size, halfSize = world.halfSize;
    const bool generated = ForEachChunk(
        chunkCount, options.threads,
        [&](int i) {
            WorldChunk& chunk = world.chunks[static_cast<size_t>(i)];
            chunk.world = &world;
            chunk.SetPosition(vec3(static_cast<float>(i % size - halfSize), 0.0f, static_cast<float>(i / size - halfSize)));
            worldgen::GenerateWithSkyColumns(chunk, type, worldSeed, roofs.data() + static_cast<size_t>(i) * 256);
        },
        progress);
    lastTimings.generateMs = millisecondsSince(start);
    if (!generated) return false;

    // The spread crosses chunk borders and fills the dirty set; it is a small share of the whole
    // (a few per cent) and stays on one thread, in the order it always had.
    if (progress != nullptr) progress->Begin(CreationStage::Lighting, 1);
    start = std::chrono::steady_clock::now();
    worldgen::SpreadSkyLightFromRoofs(world, roofs.data());
    lastTimings.lightMs = millisecondsSince(start);
    if (progress != nullptr) {
        progress->done.store(1, std::memory_order_relaxed);
        if (progress->Cancelled()) return false;
        progress->Begin(CreationStage::Meshing, chunkCount);
    }

    // A chunk's mesh reads its own cells and its four neighbours' and writes only its own batches.
    start = std::chrono::steady_clock::now();
    const bool meshed = ForEachChunk(
        chunkCount, options.threads, [&](int i) { world.chunks[static_cast<size_t>(i)].GenerateBatch(); }, progress);
    if (!meshed) return false;
    lastTimings.meshMs = millisecondsSince(start);
    if (progress != nullptr) progress->Begin(CreationStage::Complete, 0);
    return true;
}
