// Saved worlds' costs: what an autosave takes from the frame (copying the changed chunks out),
// what the writer thread then spends, and loading a world against creating it, in one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/percentile.h"
#include "fixtures/scratch_folder.h"
#include "save/saved_chunks.h"
#include "save/world_cells.h"
#include "save/world_snapshot.h"
#include "world/faces.h"
#include "world/world.h"
#include "world/world_creation.h"

namespace {

constexpr unsigned kSeed = 0;

void NeedFaces() {
    static bool faces = false;
    if (!faces) InitBlockFaces(), faces = true;
}

void Generate(World& world) {
    NeedFaces();
    world.GenerateTestWorld(CHUNK_DEFAULT, kSeed, kSeed);
}

// Creation on `threads` threads (0: every core), as the game's creation job runs it.
void Create(World& world, unsigned threads, std::function<ChunkOverlay()> overlay = {}) {
    NeedFaces();
    CreationOptions options;
    options.threads = threads;
    options.overlay = std::move(overlay);
    CreateWorld(world, CHUNK_DEFAULT, kSeed, kSeed, options);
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

double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The frame's share of an autosave: copying 50 changed chunks of a 16 x 16 world and handing
// them to the writer. p99 over the iterations is the figure to hold under 2 ms.
// BM_AutosavePause is the game's way: each chunk's 2-byte cells copied whole (one memcpy) into a
// pooled block, split into planes later on the writer thread. BM_AutosavePausePlanes is how the
// frame did it before: each cell's type and both light levels read through the cell's fields into
// the planes on the main thread (the writer then had only the compression left; here it gets an
// empty snapshot, so the pause holds the same hand-over).
template <typename Copy>
void MeasurePauses(benchmark::State& state, Copy copy) {
    ScratchFolder scratch;
    World world{16};
    Generate(world);
    const std::set<int> changed = EditChunks(world, 50);
    OpenedStore result = WorldStore::Create(scratch.path() + "/w", WorldInfo{});
    SaveWriter writer(std::move(result).valueOr(nullptr));
    std::vector<double> pauses, busy;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        SaveSnapshot snapshot;
        copy(world, changed, snapshot);
        writer.Submit(std::move(snapshot));
        pauses.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        busy.push_back(ThreadCpuMs() - cpuStart);
        state.PauseTiming();
        writer.Flush();  // the next autosave comes 30 s later in play
        state.ResumeTiming();
    }
    state.counters["p50_ms"] = Percentile(pauses, 0.50);
    state.counters["p99_ms"] = Percentile(pauses, 0.99);
    state.counters["max_ms"] = Percentile(pauses, 1.0);
    // The thread's own time in the pause: what is left when other processes take the core.
    state.counters["cpu_p99_ms"] = Percentile(busy, 0.99);
}

void BM_AutosavePause(benchmark::State& state) {
    auto pool = ChunkCellsPool::Make();
    MeasurePauses(state, [&](const World& world, const std::set<int>& changed, SaveSnapshot& snapshot) {
        CaptureChangedChunks(world, changed, *pool, snapshot);
    });
}
BENCHMARK(BM_AutosavePause)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_AutosavePausePlanes(benchmark::State& state) {
    std::vector<std::unique_ptr<ChunkCells>> pool;  // reused, as the pool reused them
    MeasurePauses(state, [&](const World& world, const std::set<int>& changed, SaveSnapshot&) {
        size_t used = 0;
        for (int index : changed) {
            if (used == pool.size()) pool.push_back(std::make_unique<ChunkCells>());
            ChunkCells& cells = *pool[used++];
            const WorldBlock* blocks = world.chunks[static_cast<size_t>(index)].blocks;
            for (int i = 0; i < ChunkCells::kCells; ++i) {
                cells.type[i] = static_cast<uint8_t>(blocks[i].GetType());
                cells.sky[i] = blocks[i].skyLight;
                cells.block[i] = blocks[i].blockLight;
            }
            benchmark::DoNotOptimize(cells.type.data());
        }
    });
}
BENCHMARK(BM_AutosavePausePlanes)->Iterations(100)->Unit(benchmark::kMillisecond);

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
        OpenedStore result = WorldStore::Create(scratch.path() + "/w", WorldInfo{});
        auto writer = std::make_unique<SaveWriter>(std::move(result).valueOr(nullptr));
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

// Creating a 16 x 16 world, and loading one with 50 changed chunks, fresh World each time as the
// game does. BM_Load is the game's way: the saved chunks read and checked, then laid over
// generation before meshing, so each chunk is meshed once. BM_LoadOverFinishedWorld is the way it
// loaded before: the world created whole, the saved chunks laid over it, their meshes rebuilt
// (with today's decoding, so only the second meshing and the lost overlap set them apart).
// The argument is the thread count: 0 for every core as in the game, 1 for the whole work on the
// timed thread, whose CPU time a busy machine disturbs least.
void BM_Create(benchmark::State& state) {
    for (auto _ : state) {
        World world{16};
        Create(world, static_cast<unsigned>(state.range(0)));
        benchmark::DoNotOptimize(world.chunks.data());
    }
}
BENCHMARK(BM_Create)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// A 16 x 16 world with 50 changed chunks saved in `folder`.
void SaveEditedWorld(const std::string& folder) {
    World world{16};
    Generate(world);
    const std::set<int> changed = EditChunks(world, 50);
    OpenedStore result = WorldStore::Create(folder, WorldInfo{});
    SaveWriter writer(std::move(result).valueOr(nullptr));
    auto pool = ChunkCellsPool::Make();
    SaveSnapshot snapshot;
    CaptureChangedChunks(world, changed, *pool, snapshot);
    writer.Submit(std::move(snapshot));
    writer.Flush();
}

// One load each way; false when not every saved chunk came back.
bool LoadWorld(const std::string& folder, unsigned threads) {
    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    World world{16};
    std::shared_ptr<SavedChunks> saved;
    Create(world, threads, [&] {
        saved = ReadSavedChunks(*store, world.chunkCount, 1);
        return SavedChunksOverlay(saved);
    });
    return saved->report.restored == 50;
}

bool LoadOverFinishedWorld(const std::string& folder, unsigned threads) {
    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    World world{16};
    Create(world, threads);
    std::vector<std::pair<int, std::vector<uint8_t>>> blobs;
    store->ReadChunks(blobs);
    ChunkCells cells;
    int restored = 0;
    for (const auto& [index, blob] : blobs) {
        if (DecodeChunkCells(blob.data(), blob.size(), cells) != ChunkDecodeError::None) continue;
        RestoreChunkCells(world, index, cells);
        ++restored;
    }
    world.RebatchDirtyChunks();
    return restored == 50;
}

void BM_Load(benchmark::State& state) {
    ScratchFolder scratch;
    const std::string folder = scratch.path() + "/w";
    SaveEditedWorld(folder);
    for (auto _ : state)
        if (!LoadWorld(folder, static_cast<unsigned>(state.range(0)))) state.SkipWithError("not every chunk came back");
}
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_LoadOverFinishedWorld(benchmark::State& state) {
    ScratchFolder scratch;
    const std::string folder = scratch.path() + "/w";
    SaveEditedWorld(folder);
    for (auto _ : state)
        if (!LoadOverFinishedWorld(folder, static_cast<unsigned>(state.range(0))))
            state.SkipWithError("not every chunk came back");
}
BENCHMARK(BM_LoadOverFinishedWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The three side by side on every core: each iteration creates, loads and loads the former way,
// in an order that turns each time, so a machine whose load comes and goes weighs on all three
// alike. The counters are medians of the iterations, and of each iteration's own ratios.
void BM_CreateAndLoadPaired(benchmark::State& state) {
    ScratchFolder scratch;
    const std::string folder = scratch.path() + "/w";
    SaveEditedWorld(folder);
    std::vector<double> create, load, former, loadRatio, formerRatio;
    int turn = 0;
    for (auto _ : state) {
        double ms[3] = {};
        for (int k = 0; k < 3; ++k) {
            const int which = (turn + k) % 3;
            const auto start = std::chrono::steady_clock::now();
            if (which == 0) {
                World world{16};
                Create(world, 0);
            } else if (!(which == 1 ? LoadWorld(folder, 0) : LoadOverFinishedWorld(folder, 0))) {
                state.SkipWithError("not every chunk came back");
            }
            ms[which] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        ++turn;
        create.push_back(ms[0]), load.push_back(ms[1]), former.push_back(ms[2]);
        loadRatio.push_back(ms[1] / ms[0]), formerRatio.push_back(ms[2] / ms[0]);
    }
    state.counters["create_ms"] = Percentile(create, 0.5);
    state.counters["load_ms"] = Percentile(load, 0.5);
    state.counters["former_load_ms"] = Percentile(former, 0.5);
    state.counters["load_per_create"] = Percentile(loadRatio, 0.5);
    state.counters["former_per_create"] = Percentile(formerRatio, 0.5);
}
BENCHMARK(BM_CreateAndLoadPaired)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
