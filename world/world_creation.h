#pragma once
// World creation: the global world seed and making a game world.
// Contract:
//  - GLOBAL_WORLD_SEED (0 at start-up) is the game's world seed: generation given no world seed
//    of its own feeds all 64 bits of it into the per-chunk generator seeds, and its low 32 bits
//    seed the noise when a world is generated without an explicit noise seed.
//  - GenerateWorld(size, type) builds, generates and returns a fresh World(size) (size taken as a
//    signed 32-bit value) from GLOBAL_WORLD_SEED: every chunk is generated, lit and meshed. The
//    caller owns it (the game's is GLOBAL_WORLD, the game session's world); running out of memory
//    propagates and leaves the caller's world as it was.
//  - CreateWorld fills a fresh World exactly as World::GenerateTestWorld does, on any number of
//    threads: the cells, light, dirty set and meshes do not depend on the thread count. Everything
//    a creation works with is its own (its noise table, its queues) or only read, so creations of
//    different worlds may run at the same time on different threads.
#include <cstdint>
#include <functional>
#include <vector>

#include "world/chunk.h"
#include "world/parallel_chunks.h"

class World;

extern int64_t GLOBAL_WORLD_SEED;

class CurrentGlobalWorld {
public:
    static void SetGlobalWorldSeed(long long seed);
    static World GenerateWorld(unsigned long long size, int type);
};

// Chunks that take the place of generated ones before anything is meshed: a saved world's
// changed chunks laid over the world its seed makes, so that loading meshes each chunk once.
struct ChunkOverlay {
    std::vector<int> chunks;  // distinct indices of the world's chunks that `write` fills
    // Writes chunk `index`'s final cells (types and both light levels) and nothing else; called
    // once per listed chunk, possibly on several threads at once.
    std::function<void(World& world, int index)> write;
};

// How long the stages of one creation took, for the world tool and benchmarks.
struct WorldCreationTimings {
    double generateMs = 0.0;
    double lightMs = 0.0;
    double meshMs = 0.0;
};

struct CreationOptions {
    unsigned threads = 0;                  // 0: every core; 1: all on the calling thread
    CreationProgress* progress = nullptr;  // stages and counts as they go; its cancel flag is obeyed
    // Makes the overlay laid over after lighting, before meshing (a saved world's chunks, read
    // and checked). It runs on a thread of its own while the world generates and lights, and
    // creation waits for it before meshing; what it throws, creation throws.
    std::function<ChunkOverlay()> overlay;
    WorldCreationTimings* timings = nullptr;  // when set, receives the stages' times
};

// Seeds the noise with `noiseSeed`, then generates (the chunks' generators from `worldSeed`),
// lights and meshes every chunk of `world` (a World fresh from its constructor). Returns false
// when cancelled: the world is then incomplete and only fit to be destroyed.
// With an overlay the result is exactly what creating without it, then writing the overlay's
// chunks and rebuilding every dirty chunk (World::RebatchDirtyChunks) makes: the chunks the
// overlay writes and those lighting left dirty are meshed after the overlay, the rest before it,
// each once, and the dirty set ends empty.
bool CreateWorld(World& world, ChunkType type, unsigned noiseSeed, int64_t worldSeed, const CreationOptions& options);
