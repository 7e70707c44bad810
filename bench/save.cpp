// Saved worlds' costs: what an autosave takes from the frame (copying the changed chunks out),
// what the writer thread then spends, and loading a world against creating it, in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "fixtures/scratch_folder.h"
#include "save/world_snapshot.h"
#include "world/faces.h"
#include "world/world.h"

namespace {

constexpr unsigned kSeed = 0;

void Generate(World& world) {
    static bool faces = false;
    if (!faces) InitBlockFaces(), faces = true;
    world.GenerateTestWorld(CHUNK_DEFAULT, kSeed, kSeed);
}

// `count` chunks spread over the world, each with a block placed high in its air.
std::set<int> EditChunks(World& world, int count) {
    std::set<int> changed;
    const int step = std::max(1, world.chunkCount / count);
    for (int i = 0; i < world.chunkCount && static_cast<int>(changed.size()) < count; i += step) {
        const vec3 at = world.chunks[static_cast<size_t>(i)].position * 32.0f + vec3(9, 121, 9);
        world.AddBlockAt(at, STONE);
        changed.insert(i);
    }
    return changed;
}

// The nearest-rank percentile: of 100 samples, p99 is the 99th smallest.
double Percentile(std::vector<double> samples, double p) {
    std::sort(samples.begin(), samples.end());
    const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(samples.size())));
    return samples[std::min(samples.size(), std::max<size_t>(rank, 1)) - 1];
}

// The frame's share of an autosave: copying 50 changed chunks of a 16 x 16 world and handing
// them to the writer. p99 over the iterations is the figure to hold under 2 ms.
void BM_AutosavePause(benchmark::State& state) {
    ScratchFolder scratch;
    World world{16};
    Generate(world);
    const std::set<int> changed = EditChunks(world, 50);
    StoreResult result;
    SaveWriter writer(WorldStore::Create(scratch.path() + "/w", WorldInfo{}, result));
    auto pool = ChunkCellsPool::Make();
    std::vector<double> pauses;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SaveSnapshot snapshot;
        CaptureChangedChunks(world, changed, *pool, snapshot);
        writer.Submit(std::move(snapshot));
        pauses.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        writer.Flush();  // the next autosave comes 30 s later in play
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = Percentile(pauses, 0.50);
    state.counters["p99_ms"] = Percentile(pauses, 0.99);
    state.counters["max_ms"] = Percentile(pauses, 1.0);
}
BENCHMARK(BM_AutosavePause)->Iterations(100)->Unit(benchmark::kMillisecond);

// The writer's whole save of a world whose every chunk changed, submit to commit.
void BM_FullSave(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    World world{size};
    Generate(world);
    std::set<int> all;
    for (int i = 0; i < world.chunkCount; ++i) all.insert(i);
    auto pool = ChunkCellsPool::Make();
    for (auto _ : state) {
        state.PauseTiming();
        ScratchFolder scratch;
        StoreResult result;
        auto writer = std::make_unique<SaveWriter>(WorldStore::Create(scratch.path() + "/w", WorldInfo{}, result));
        SaveSnapshot snapshot;
        CaptureChangedChunks(world, all, *pool, snapshot);
        state.ResumeTiming();
        writer->Submit(std::move(snapshot));
        if (!writer->Flush()) state.SkipWithError("the save failed");
        state.PauseTiming();
        writer.reset();  // closing folds the write-ahead log into the file
        state.counters["db_MB"] = static_cast<double>(std::filesystem::file_size(scratch.path() + "/w/world.db")) / 1e6;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FullSave)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// Creating a 16 x 16 world, and loading one with 50 changed chunks (creation, then the saved
// chunks read, checked and laid over it), fresh World each time as the game does.
void BM_Create(benchmark::State& state) {
    for (auto _ : state) {
        World world{16};
        Generate(world);
        benchmark::DoNotOptimize(world.chunks.data());
    }
}
BENCHMARK(BM_Create)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Load(benchmark::State& state) {
    ScratchFolder scratch;
    const std::string folder = scratch.path() + "/w";
    {
        World world{16};
        Generate(world);
        const std::set<int> changed = EditChunks(world, 50);
        StoreResult result;
        SaveWriter writer(WorldStore::Create(folder, WorldInfo{}, result));
        auto pool = ChunkCellsPool::Make();
        SaveSnapshot snapshot;
        CaptureChangedChunks(world, changed, *pool, snapshot);
        writer.Submit(std::move(snapshot));
        writer.Flush();
    }
    for (auto _ : state) {
        StoreResult result;
        std::unique_ptr<WorldStore> store = WorldStore::Open(folder, result);
        World world{16};
        Generate(world);
        std::set<int> changed;
        ChunkLoadReport report;
        RestoreSavedChunks(world, *store, changed, report);
        if (report.restored != 50) state.SkipWithError("not every chunk came back");
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
