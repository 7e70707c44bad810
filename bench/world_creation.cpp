// World creation costs: the whole creation as the game runs it, and each stage on its own.
// "Fresh" cases build a new World every iteration (first-touch memory included); "InPlace" cases
// regenerate an existing world, whose cells and mesh buffers are already allocated.
#include <benchmark/benchmark.h>

#include "world/chunk.h"
#include "world/faces.h"
#include "world/light.h"
#include "world/noise.h"
#include "world/world.h"
#include "world/world_creation.h"

namespace {
void setUp() {
    static bool done = false;
    if (!done) {
        InitBlockFaces();
        done = true;
    }
    CurrentGlobalWorld::SetGlobalWorldSeed(0);
}

void generateChunks(World& world, ChunkType type) {
    const NoiseTable noise(0);
    for (int i = 0; i < world.chunkCount; ++i) {
        WorldChunk& chunk = world.chunks[static_cast<size_t>(i)];
        chunk.world = &world;
        chunk.SetPosition(vec3(static_cast<float>(i % world.size - world.halfSize), 0.0f,
                               static_cast<float>(i / world.size - world.halfSize)));
        chunk.GenerateByLocalChunk(type, noise);
    }
}

// The stage times of the last creation in the loop.
void reportStages(benchmark::State& state, const WorldCreationTimings& t) {
    state.counters["generate_ms"] = t.generateMs;
    state.counters["light_ms"] = t.lightMs;
    state.counters["mesh_ms"] = t.meshMs;
}

// The game's path: a fresh World(size), generated, lit and meshed on every core, then released.
void BM_CreateFresh(benchmark::State& state) {
    setUp();
    WorldCreationTimings timings;
    CreationOptions options;
    options.timings = &timings;
    for (auto _ : state) {
        World world(static_cast<int>(state.range(0)));
        CreateWorld(world, CHUNK_DEFAULT, 0, 0, options);
        benchmark::DoNotOptimize(world.chunkCount);
    }
    reportStages(state, timings);
}
BENCHMARK(BM_CreateFresh)->Arg(16)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CreateInPlace(benchmark::State& state) {
    setUp();
    const ChunkType type = static_cast<ChunkType>(state.range(1));
    WorldCreationTimings timings;
    CreationOptions options;
    options.timings = &timings;
    World world(static_cast<int>(state.range(0)));
    CreateWorld(world, type, 0, 0, options);
    for (auto _ : state) CreateWorld(world, type, 0, 0, options);
    reportStages(state, timings);
}
BENCHMARK(BM_CreateInPlace)
    ->Args({16, 1})
    ->Args({16, 0})
    ->Args({16, 2})
    ->Args({32, 1})
    ->Args({64, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Threaded creation against one thread, in the same run: {size, threads, fresh}. A fresh case
// builds a new World per iteration as the game does (first-touch memory included); the other
// regenerates one whose memory is already in place.
void BM_CreateThreads(benchmark::State& state) {
    setUp();
    const int size = static_cast<int>(state.range(0));
    CreationOptions options;
    options.threads = static_cast<unsigned>(state.range(1));
    const bool fresh = state.range(2) != 0;
    WorldCreationTimings timings;
    options.timings = &timings;
    World kept(fresh ? 1 : size);
    if (!fresh) CreateWorld(kept, CHUNK_DEFAULT, 0, 0, options);
    for (auto _ : state) {
        if (fresh) {
            World world(size);
            CreateWorld(world, CHUNK_DEFAULT, 0, 0, options);
        } else {
            CreateWorld(kept, CHUNK_DEFAULT, 0, 0, options);
        }
    }
    reportStages(state, timings);
}
BENCHMARK(BM_CreateThreads)
    ->ArgNames({"size", "threads", "fresh"})
    ->ArgsProduct({{16, 64}, {1, 2}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

void BM_Generation(benchmark::State& state) {
    setUp();
    World world(16);
    generateChunks(world, static_cast<ChunkType>(state.range(0)));
    for (auto _ : state) generateChunks(world, static_cast<ChunkType>(state.range(0)));
}
BENCHMARK(BM_Generation)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_InitSkyLight(benchmark::State& state) {
    setUp();
    World world(16);
    generateChunks(world, static_cast<ChunkType>(state.range(0)));
    for (auto _ : state) {
        LightBlock::InitSkyLight(world);
        world.dirtyChunks.clear();
    }
}
BENCHMARK(BM_InitSkyLight)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_MeshAllChunks(benchmark::State& state) {
    setUp();
    World world(16);
    world.GenerateTestWorld(static_cast<ChunkType>(state.range(0)), 0);
    for (auto _ : state)
        for (WorldChunk& chunk : world.chunks) chunk.GenerateBatch();
    // Seconds per chunk (printed with an SI prefix, e.g. 60u = 60 microseconds).
    state.counters["per_chunk"] = benchmark::Counter(256.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_MeshAllChunks)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
