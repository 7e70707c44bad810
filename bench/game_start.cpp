// What the player waits for between the menu's button and the first frame of play, creating a
// default 16 x 16 world against loading one with 50 changed chunks, the way the game does both:
//   create  the world generated, lit and meshed on every core, its session, and its saved world
//           made (the new folder and database, SavedGame::ForNewWorld)
//   load    the world's database opened and checked, the world generated with the saved chunks
//           laid over it before meshing, its session with the saved records laid over it
//           (LoadSavedGame), and its SavedGame (whose writer then backs the file up on its own
//           thread)
// The saved world is made by a game: a created world with a block placed in each of 50 chunks,
// saved as the pause window saves it. Each iteration times one of each, in an order that turns,
// so a machine whose load comes and goes weighs on both alike; the counters are the medians of
// the iterations and of each iteration's own ratio. Ending a game (the writer's last flush, the
// world's release) is outside the timing: it is not part of the wait.
//     build/bin/bench_game_start
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/percentile.h"
#include "fixtures/scratch_folder.h"
#include "game/game_session.h"
#include "game/session_records.h"
#include "session/saved_game.h"
#include "save/saved_chunks.h"
#include "save/world_store.h"
#include "world/faces.h"
#include "world/world.h"
#include "world/world_creation.h"

namespace {

constexpr int kSize = 16;
constexpr int64_t kSeed = 0;
constexpr int64_t kNow = 1765700000;

std::unique_ptr<GameSession> CreatedSession(const CreationOptions& options) {
    World world(kSize);
    CreateWorld(world, CHUNK_DEFAULT, static_cast<unsigned>(kSeed), kSeed, options);
    return std::make_unique<GameSession>(std::move(world), kSeed, CHUNK_DEFAULT, nullptr);
}

std::unique_ptr<GameSession> CreateGame(const std::string& worldsFolder) {
    std::unique_ptr<GameSession> session = CreatedSession({});
    session->saved = session->saveAsNewWorld(worldsFolder, kNow);
    return session;
}

std::unique_ptr<GameSession> LoadGame(const std::string& folder) {
    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    WorldInfo info;
    if (!store || !store->ReadInfo(info)) return nullptr;
    std::shared_ptr<SavedChunks> chunks;
    CreationOptions options;
    options.overlay = [&] {
        chunks = ReadSavedChunks(*store, info.size * info.size, 1);  // as the menu reads them
        return SavedChunksOverlay(chunks);
    };
    std::unique_ptr<GameSession> session = CreatedSession(options);
    LoadSavedGame(*store, *chunks, *session);
    session->saved = std::make_unique<SavedGame>(std::move(store), session->world, info, session->saveContents());
    return session;
}

// A played world's folder: 50 chunks with a block each, saved and closed.
std::string PlayedWorld(const std::string& worldsFolder) {
    std::unique_ptr<GameSession> session = CreateGame(worldsFolder);
    World& world = session->world;
    const int step = world.chunkCount / 50;
    for (int i = 0, placed = 0; placed < 50; i += step, ++placed)
        world.AddBlockAt(world.chunks[static_cast<size_t>(i)].position * 32.0f + vec3(9, 121, 9), STONE);
    session->saved->SaveAndWait(session->world, session->saveContents(), kNow + 60);
    return session->saved->folder();
}

void BM_CreateAndLoadGamePaired(benchmark::State& state) {
    InitBlockFaces();
    ScratchFolder saved, created;
    const std::string folder = PlayedWorld(saved.path());
    std::vector<double> create, load, ratio;
    int turn = 0;
    for (auto _ : state) {
        double ms[2] = {};
        for (int k = 0; k < 2; ++k) {
            const int which = (turn + k) % 2;
            const auto start = std::chrono::steady_clock::now();
            std::unique_ptr<GameSession> session = which == 0 ? CreateGame(created.path()) : LoadGame(folder);
            ms[which] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (!session || !session->saved) state.SkipWithError("the game did not start");
            state.PauseTiming();
            session.reset();  // the game ends: its writer finishes, the world goes
            std::filesystem::remove_all(created.path());
            state.ResumeTiming();
        }
        ++turn;
        create.push_back(ms[0]), load.push_back(ms[1]), ratio.push_back(ms[1] / ms[0]);
    }
    state.counters["create_ms"] = Percentile(create, 0.5);
    state.counters["load_ms"] = Percentile(load, 0.5);
    state.counters["load_per_create"] = Percentile(ratio, 0.5);
}
BENCHMARK(BM_CreateAndLoadGamePaired)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
