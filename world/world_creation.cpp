// World creation: seeding the noise, generating, lighting and meshing every chunk.
#include "world/world_creation.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>
#include <utility>
#include <vector>

#include "world/generation_internal.h"
#include "world/noise.h"
#include "world/world.h"
#include "world/world_units.h"

int64_t GLOBAL_WORLD_SEED = 0;

namespace {
double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A finished world with the overlay laid over it would keep the meshes generation gave the chunks
// neither written nor dirty, and rebuild the others from the final cells: the same meshes here,
// made once each. A mesh reads its own cells and its four side neighbours', so the chunks beside
// a written one are meshed first; the writes then share a pass with the chunks that touch none,
// and the written and dirty chunks come last.
bool meshAroundOverlay(World& world, const ChunkOverlay& overlay, unsigned threads, CreationProgress* progress) {
    const int chunkCount = world.chunkCount, size = world.size;
    enum : uint8_t { kAlone, kBeside, kLast };
    std::vector<uint8_t> kind(static_cast<size_t>(chunkCount), kAlone);
    std::vector<int> written;
    for (int i : overlay.chunks)
        if (i >= 0 && i < chunkCount && kind[static_cast<size_t>(i)] != kLast) {
            kind[static_cast<size_t>(i)] = kLast;
            written.push_back(i);
        }
    for (int i : world.dirtyChunks) kind[static_cast<size_t>(i)] = kLast;
    for (int i : written) {
        const int x = i % size, z = i / size;
        for (const int side :
             {x > 0 ? i - 1 : -1, x + 1 < size ? i + 1 : -1, z > 0 ? i - size : -1, z + 1 < size ? i + size : -1})
            if (side >= 0 && kind[static_cast<size_t>(side)] == kAlone) kind[static_cast<size_t>(side)] = kBeside;
    }
    std::vector<int> beside, alone, last;
    for (int i = 0; i < chunkCount; ++i) {
        const uint8_t k = kind[static_cast<size_t>(i)];
        (k == kBeside ? beside : k == kAlone ? alone : last).push_back(i);
    }
    const auto mesh = [&](int i) { world.chunks[static_cast<size_t>(i)].GenerateBatch(); };
    const auto meshEach = [&](const std::vector<int>& list) {
        return ForEachChunk(
            static_cast<int>(list.size()), threads, [&](int k) { mesh(list[static_cast<size_t>(k)]); }, progress);
    };
    if (!meshEach(beside)) return false;
    // Writes first, so they are done early; only the meshes count in the progress.
    const int writes = static_cast<int>(written.size());
    ForEachChunk(
        writes + static_cast<int>(alone.size()), threads,
        [&](int k) {
            if (k < writes) {
                overlay.write(world, written[static_cast<size_t>(k)]);
                return;
            }
            mesh(alone[static_cast<size_t>(k - writes)]);
            if (progress != nullptr) progress->done.fetch_add(1, std::memory_order_relaxed);
        },
        nullptr);
    if ((progress != nullptr && progress->Cancelled()) || !meshEach(last)) return false;
    world.dirtyChunks.clear();
    return true;
}

}  // namespace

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
    WorldCreationTimings unused;
    WorldCreationTimings& timings = options.timings != nullptr ? *options.timings : unused;
    const int chunkCount = std::min(world.chunkCount, static_cast<int>(world.chunks.size()));
    if (progress != nullptr) progress->Begin(CreationStage::Generating, chunkCount);
    auto start = std::chrono::steady_clock::now();
    // The overlay is made while generation runs: its work fills what the single-threaded light
    // stage leaves idle. On one thread, or without a thread to be had, it is made here first.
    std::future<ChunkOverlay> overlayMade;
    if (options.overlay) {
        if (options.threads != 1) {
            try {
                overlayMade = std::async(std::launch::async, options.overlay);
            } catch (const std::system_error&) {
            }
        }
        if (!overlayMade.valid()) {
            std::promise<ChunkOverlay> made;
            made.set_value(options.overlay());
            overlayMade = made.get_future();
        }
    }
    // This creation's own noise field: creations on other threads at the same time have theirs.
    const NoiseTable noise(static_cast<int>(noiseSeed));
    // Each chunk's sky column pass runs as the chunk is written (it depends on nothing else),
    // leaving only the spread across columns for the light stage. Every chunk writes only its own
    // cells and its own slice of the roofs, from its position, the seed and the noise table, which
    // nothing changes meanwhile: any number of threads gives the same cells.
    std::vector<int8_t> roofs(static_cast<size_t>(chunkCount) * WorldUnits::kLayerCells);
    const int size = world.size, halfSize = world.halfSize;
    const bool generated = ForEachChunk(
        chunkCount, options.threads,
        [&](int i) {
            WorldChunk& chunk = world.chunks[static_cast<size_t>(i)];
            chunk.world = &world;
            chunk.SetPosition(
                vec3(static_cast<float>(i % size - halfSize), 0.0f, static_cast<float>(i / size - halfSize)));
            int8_t* chunkRoofs = roofs.data() + static_cast<size_t>(i) * WorldUnits::kLayerCells;
            worldgen::GenerateWithSkyColumns(chunk, type, noise, worldSeed, chunkRoofs);
        },
        progress);
    timings.generateMs = millisecondsSince(start);
    if (!generated) return false;

    // The spread crosses chunk borders and fills the dirty set; it is a small share of the whole
    // (a few per cent) and stays on one thread, in the order it always had.
    if (progress != nullptr) progress->Begin(CreationStage::Lighting, 1);
    start = std::chrono::steady_clock::now();
    worldgen::SpreadSkyLightFromRoofs(world, roofs.data());
    timings.lightMs = millisecondsSince(start);
    if (progress != nullptr) {
        progress->done.store(1, std::memory_order_relaxed);
        if (progress->Cancelled()) return false;
        progress->Begin(CreationStage::Meshing, chunkCount);
    }

    if (!options.meshes) {
        world.keepsMeshes = false;
        if (overlayMade.valid()) {
            const ChunkOverlay overlay = overlayMade.get();
            ForEachChunk(
                static_cast<int>(overlay.chunks.size()), options.threads,
                [&](int k) {
                    const int index = overlay.chunks[static_cast<size_t>(k)];
                    if (index >= 0 && index < chunkCount) overlay.write(world, index);
                },
                nullptr);
        }
        world.dirtyChunks.clear();
        if (progress != nullptr) progress->Begin(CreationStage::Complete, 0);
        return true;
    }
    // A chunk's mesh reads its own cells and its four neighbours' and writes only its own batches.
    start = std::chrono::steady_clock::now();
    const bool meshed = !overlayMade.valid()
                            ? ForEachChunk(
                                  chunkCount, options.threads,
                                  [&](int i) { world.chunks[static_cast<size_t>(i)].GenerateBatch(); }, progress)
                            : meshAroundOverlay(world, overlayMade.get(), options.threads, progress);
    if (!meshed) return false;
    timings.meshMs = millisecondsSince(start);
    if (progress != nullptr) progress->Begin(CreationStage::Complete, 0);
    return true;
}
