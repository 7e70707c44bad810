// Block edits as the player makes them, on the default 16 x 16 world: each benchmark places a
// block and takes it away again, timing both edits (light and every rebuilt mesh included).
// Counters: the median and the worst single edit in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "world/faces.h"
#include "world/world.h"
#include "world/world_creation.h"

namespace {
World& sharedWorld() {
    static World* world = [] {
        InitBlockFaces();
        CurrentGlobalWorld::SetGlobalWorldSeed(0);
        auto* created = new World(16);
        created->GenerateTestWorld(CHUNK_DEFAULT, 0);
        return created;
    }();
    return *world;
}

vec3 centre(int x, int y, int z) { return vec3(x * 2 + 1, y * 2 + 1, z * 2 + 1); }

// Where the player's ray meets a cell: anywhere inside it, not at its centre. The light then
// follows positions with that offset, as in the game.
vec3 probe(int x, int y, int z) { return vec3(x * 2 + 0.3718f, y * 2 + 1.6180f, z * 2 + 1.1414f); }

int surfaceAt(World& world, int x, int z) {
    int y = 63;
    while (y > 0 && world.GetBlockTypeAt(centre(x, y, z)) == AIR) --y;
    return y;
}

std::vector<double>& allEdits() {
    static std::vector<double> samples;
    return samples;
}


template <typename Edit>
double timeEdit(Edit edit) {
    const auto start = std::chrono::steady_clock::now();
    const bool done = edit();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(done);
    return seconds;
}

void setCounters(benchmark::State& state, std::vector<double>& samples) {
    std::sort(samples.begin(), samples.end());
    state.counters["median_us"] = samples[samples.size() / 2] * 1e6;
    state.counters["p99_us"] = samples[samples.size() * 99 / 100] * 1e6;
    state.counters["worst_us"] = samples.back() * 1e6;
}

void report(benchmark::State& state, std::vector<double>& samples) {
    setCounters(state, samples);
    allEdits().insert(allEdits().end(), samples.begin(), samples.end());
}

// Places `type` at `position` and removes it again; both edits are timed.
void placeAndRemove(benchmark::State& state, const vec3& position, BLOCK_TYPE type) {
    World& world = sharedWorld();
    std::vector<double> samples;
    for (auto _ : state) {
        const double place = timeEdit([&] { return world.AddBlockAt(position, type); });
        const double remove = timeEdit([&] { return world.RemoveBlockAt(position); });
        samples.push_back(place);
        samples.push_back(remove);
        state.SetIterationTime(place + remove);
    }
    report(state, samples);
}

void BM_StoneOnTheSurface(benchmark::State& state) {
    World& world = sharedWorld();
    placeAndRemove(state, probe(40, surfaceAt(world, 40, 23) + 1, 23), STONE);
}
BENCHMARK(BM_StoneOnTheSurface)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_GlassOnTheSurface(benchmark::State& state) {
    World& world = sharedWorld();
    placeAndRemove(state, probe(-21, surfaceAt(world, -21, 70) + 1, 70), GLASS);
}
BENCHMARK(BM_GlassOnTheSurface)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A lamp in a closed room dug under the surface (the digging is set-up, not timed).
void BM_LampInAClosedCave(benchmark::State& state) {
    World& world = sharedWorld();
    static bool dug = false;
    const int cx = 70, cz = -50, floor = 3;
    if (!dug) {
        for (int x = cx - 3; x <= cx + 3; ++x)
            for (int z = cz - 3; z <= cz + 3; ++z)
                for (int y = floor; y < floor + 3; ++y) world.RemoveBlockAt(centre(x, y, z));
        dug = true;
    }
    placeAndRemove(state, probe(cx, floor, cz), YELLOW_LAMP);
}
BENCHMARK(BM_LampInAClosedCave)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The cell at a corner shared by four chunks: the edit and its light reach all four.
void BM_LampOnAChunkCorner(benchmark::State& state) {
    World& world = sharedWorld();
    placeAndRemove(state, probe(-1, surfaceAt(world, -1, -1) + 1, -1), YELLOW_LAMP);
}
BENCHMARK(BM_LampOnAChunkCorner)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_StoneOnAChunkCorner(benchmark::State& state) {
    World& world = sharedWorld();
    placeAndRemove(state, probe(31, surfaceAt(world, 31, 31) + 1, 31), STONE);
}
BENCHMARK(BM_StoneOnAChunkCorner)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Digging into the ground and filling the hole again.
void BM_DigSurfaceBlock(benchmark::State& state) {
    World& world = sharedWorld();
    const vec3 position = probe(-60, surfaceAt(world, -60, -90), -90);
    const BLOCK_TYPE type = world.GetBlockTypeAt(position);
    std::vector<double> samples;
    for (auto _ : state) {
        const double remove = timeEdit([&] { return world.RemoveBlockAt(position); });
        const double place = timeEdit([&] { return world.AddBlockAt(position, type); });
        samples.push_back(remove);
        samples.push_back(place);
        state.SetIterationTime(place + remove);
    }
    report(state, samples);
}
BENCHMARK(BM_DigSurfaceBlock)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Every edit timed by the cases above, together (run the whole program for this line).
void BM_AllEditsSummary(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(allEdits().size());
    std::vector<double>& samples = allEdits();
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["edits"] = static_cast<double>(samples.size());
    setCounters(state, samples);
}
BENCHMARK(BM_AllEditsSummary)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
