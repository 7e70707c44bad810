// A game saved and loaded into a new session comes back whole: every cell and light level, the
// meshes vertex for vertex, the player, the inventory with the crafting grid and the stack on the pointer, furnaces
// mid-smelt and dropped items in flight.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

#include "fixtures/scratch_folder.h"
#include "game/game_session.h"
#include "session/saved_game.h"
#include "game/session_records.h"
#include "save/world_folder.h"
#include "world/support.h"

namespace {

constexpr int kSize = 2;
constexpr int64_t kSeed = 4242;
constexpr int64_t kNow = 1765700000;

std::unique_ptr<GameSession> NewSession(ChunkType type, std::function<ChunkOverlay()> overlay = {}) {
    InitBlockFaces();
    World world(kSize);
    CreationOptions options;
    options.overlay = std::move(overlay);
    EXPECT_TRUE(CreateWorld(world, type, static_cast<unsigned>(kSeed), kSeed, options));
    return std::make_unique<GameSession>(std::move(world), kSeed, type, nullptr);
}

// A saved game's session as the menu's Load makes it: the saved chunks laid over generation.
std::unique_ptr<GameSession> LoadedSession(WorldStore& store, const WorldInfo& info,
                                           std::vector<std::string>& problems) {
    std::shared_ptr<SavedChunks> chunks;
    std::unique_ptr<GameSession> session = NewSession(static_cast<ChunkType>(info.type), [&] {
        chunks = ReadSavedChunks(store, info.size * info.size);
        return SavedChunksOverlay(chunks);
    });
    problems = LoadSavedGame(store, *chunks, *session);
    return session;
}

// Edits at the world's edge and its top and bottom layers, a furnace mid-smelt, a busy inventory.
void Play(GameSession& s, bool fullInventory) {
    World& w = s.world;
    ASSERT_TRUE(w.RemoveBlockAt(vec3(-31, 1, -31)));
    ASSERT_TRUE(w.AddBlockAt(vec3(31, 127, 31), YELLOW_LAMP));
    ASSERT_TRUE(w.AddBlockAt(vec3(-1, 99, 1), GLASS));
    const vec3 furnaceAt = World::CellCentreAt(vec3(3, 101, -3));
    ASSERT_TRUE(w.AddBlockAt(furnaceAt, FURNACE));
    s.furnaces.push(furnaceAt);
    // A planted sapling part way to its tree.
    const vec3 saplingAt = World::CellCentreAt(vec3(-7, 105, 9));
    ASSERT_TRUE(w.AddBlockAt(saplingAt, SAPLING));
    s.saplings.restore(saplingAt, 42.5f);
    Furnace* f = s.furnaces.get(0);
    *f->getFuelSlot() = {LOG, 3};
    *f->getResourceSlot() = {IRON_ORE, 2};
    *f->getResultSlot() = {IRON_INGOT, 1};
    f->restoreTimers(2.5f, 7.25f);

    if (fullInventory) {
        for (int i = 0; i < INVENTORY_SLOT_COUNT; ++i) s.inventory.slots[i] = {i % 12, 1 + i * 7};
        s.inventory.slots[17] = {TREE_SAPLING, 64};
    }
    s.ui.getCraft().cell(1) = {PLANKS, 2};
    s.ui.getCraft().cell(2) = {LOG, 1};
    s.ui.getGrabItem() = {GOLD_ORE, 5};
    s.ui.setSelectorIndex(6);

    s.droppedItems.push(vec3(5, 110.5f, 5), STONE);
    s.droppedItems.droppedItems.back().restoreMotion(12.5f, false, 0.125f, 1.75f);
    s.droppedItems.push(vec3(-9, 51, 7), DIRT);
    s.droppedItems.droppedItems.back().restoreMotion(0.0f, true, 40.0f, 3.0f);

    s.player.body.position = vec3(-12.25f, 71.5f, 20.125f);
    s.player.body.verticalSpeed = 8.5f;
    s.player.body.isCrouching = true;
    s.player.body.eyeHeight = 2.0f;
    s.player.getCamera().setYawPitch(-135.5f, 21.25f);
}


}  // namespace

TEST(SavedGameTest, AGameSavedAndLoadedIntoANewSessionComesBackWhole) {
    struct Case {
        ChunkType type;
        bool fullInventory;
        WorldRules rules;
    };
    for (const Case c : {Case{CHUNK_FLAT, false, WorldRules{}}, Case{CHUNK_DEFAULT, true, WorldRules::Comfort(false)},
                         Case{CHUNK_ISLAND, true, WorldRules::Comfort(true)}}) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        ScratchFolder worlds;
        std::unique_ptr<GameSession> played = NewSession(c.type);
        played->rules = c.rules;
        double steady = 0.0;
        played->worldDay = DayClock::OfWorld([&steady] { return steady; }, 250.0);
        steady = 162.5;  // late in the night
        std::string folder;
        {
            std::unique_ptr<SavedGame> saved = played->saveAsNewWorld(worlds.path(), kNow);
            EXPECT_EQ(saved->info().name, "World 1");
            Play(*played, c.fullInventory);
            ASSERT_TRUE(saved->SaveAndWait(played->world, played->saveContents(), kNow + 60));
            EXPECT_TRUE(saved->TakeNotices().empty());
            folder = saved->folder();
        }

        OpenedStore result = WorldStore::Open(folder);
        std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
        ASSERT_TRUE(store) << result.message();
        WorldInfo info;
        ASSERT_TRUE(store->ReadInfo(info));
        EXPECT_EQ(info.type, c.type);
        EXPECT_EQ(info.seed, kSeed);
        EXPECT_EQ(info.size, kSize);
        EXPECT_EQ(info.lastPlayed, kNow + 60);
        std::vector<std::string> problems;
        std::unique_ptr<GameSession> loaded = LoadedSession(*store, info, problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        EXPECT_EQ(loaded->rules, c.rules);
        EXPECT_NEAR(loaded->worldDay.timeOfDay(), 412.5, 0.01) << "the day goes on at the time it was saved at";

        EXPECT_TRUE(SameCells(played->world, loaded->world));
        EXPECT_TRUE(SameMeshes(played->world, loaded->world));
        EXPECT_EQ(CaptureRecords(*loaded), CaptureRecords(*played));
        EXPECT_EQ(loaded->furnaces.get(0)->getProgressSeconds(), 2.5f);
        ASSERT_EQ(loaded->saplings.list().size(), 1u);
        EXPECT_EQ(loaded->saplings.list()[0].secondsLeft, 42.5f) << "the sapling's time to grow";
        EXPECT_EQ(loaded->ui.getSelectorIndex(), 6);
        EXPECT_EQ(loaded->player.body.bodySize.y, loaded->player.body.crouchEyeHeight);
    }
}

TEST(SavedGameTest, OnlyWhatChangedIsWrittenAndAFolderThatCannotBeMadeIsReported) {
    ScratchFolder worlds;
    std::unique_ptr<GameSession> session = NewSession(CHUNK_FLAT);
    std::unique_ptr<SavedGame> saved = session->saveAsNewWorld(worlds.path(), kNow);
    ASSERT_TRUE(saved->SaveAndWait(session->world, session->saveContents(), kNow));
    const auto dbSize = [&] {
        return std::filesystem::file_size(saved->folder() + "/world.db") +
               (std::filesystem::exists(saved->folder() + "/world.db-wal")
                    ? std::filesystem::file_size(saved->folder() + "/world.db-wal")
                    : 0);
    };
    const auto before = dbSize();
    ASSERT_TRUE(saved->SaveAndWait(session->world, session->saveContents(), kNow + 5));
    EXPECT_EQ(dbSize(), before) << "a save with nothing changed wrote";
    {
        // The world's day alone is a change only to a player who plays by it, and by a whole second.
        double steady = 0.0;
        session->worldDay = DayClock::OfWorld([&steady] { return steady; }, 0.0);
        steady = 30.0;
        ASSERT_TRUE(saved->SaveAndWait(session->world, session->saveContents(), kNow + 6));
        EXPECT_EQ(dbSize(), before) << "a Classic game's save wrote for the day alone";
        session->settings.comfort(ComfortOption::WorldDay) = true;
        ASSERT_TRUE(saved->SaveAndWait(session->world, session->saveContents(), kNow + 7));
        const auto withDay = dbSize();
        EXPECT_GT(withDay, before) << "the world's day was not saved";
        steady = 30.5;
        ASSERT_TRUE(saved->SaveAndWait(session->world, session->saveContents(), kNow + 8));
        EXPECT_EQ(dbSize(), withDay) << "half a second wrote";
        session->settings = Settings{};
        session->worldDay = DayClock::OfWorld();  // no longer on this block's time
    }

    // Autosaves come every 30 s, from the first tick on.
    const std::string folder = saved->folder();
    auto savedChunks = [&] {
        saved.reset();  // waits for the writer
        OpenedStore result = WorldStore::Open(folder);
        std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
        std::vector<std::pair<int, std::vector<uint8_t>>> chunks;
        EXPECT_TRUE(store && store->ReadChunks(chunks)) << result.message();
        std::set<int> indices;
        for (const auto& chunk : chunks) indices.insert(chunk.first);
        return indices;
    };
    ASSERT_TRUE(session->world.AddBlockAt(vec3(1, 101, 1), STONE));
    saved->Tick(
        session->world, [&] { return session->saveContents(); }, 100.0, kNow + 10);
    saved->Tick(
        session->world, [&] { return session->saveContents(); }, 129.0, kNow + 39);
    EXPECT_TRUE(savedChunks().empty()) << "saved before 30 s had passed";
    saved = std::make_unique<SavedGame>(WorldStore::Open(folder).valueOr(nullptr), session->world, WorldInfo{},
                                        session->saveContents());
    // In the middle of chunk 3 (x and z 0 to 32): its shadow stays in that chunk.
    ASSERT_TRUE(session->world.AddBlockAt(vec3(17, 103, 17), STONE));
    saved->Tick(
        session->world, [&] { return session->saveContents(); }, 200.0, kNow + 100);
    saved->Tick(
        session->world, [&] { return session->saveContents(); }, 231.0, kNow + 131);
    EXPECT_EQ(savedChunks(), std::set<int>{3});
    EXPECT_TRUE(std::filesystem::exists(folder + "/backups/backup-1.db")) << "no backup before the first write";
    {
        // The writer takes the backup before its first save: the copy holds the world as loaded.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((folder + "/backups/backup-1.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* count = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM chunks", -1, &count, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(count, 0), 0) << "the backup holds the save that followed it";
        sqlite3_finalize(count);
        sqlite3_close(db);
    }

    // A worlds folder that is a file: the game goes on unsaved and says so, once.
    const std::string notAFolder = worlds.path() + "/file";
    { std::ofstream(notAFolder) << "x"; }
    std::unique_ptr<SavedGame> unsaved = session->saveAsNewWorld(notAFolder, kNow);
    EXPECT_FALSE(unsaved->SaveAndWait(session->world, session->saveContents(), kNow));
    const std::vector<std::string> notices = unsaved->TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rfind("World not saved: ", 0), 0u) << notices[0];
}

// What a second process sees of a world a game has open, one line each: what opening, the world
// list, renaming and deleting it answered.
std::string SecondProcessLook(const std::string& worldsFolder, const std::string& folder) {
    OpenedStore opened = WorldStore::Open(folder);
    const bool open = std::move(opened).valueOr(nullptr) != nullptr;
    std::string look = "open " + std::string(open ? "yes" : "no") + ": " + opened.message() + "\n";
    for (const WorldEntry& w : ListWorlds(worldsFolder)) look += "listed " + w.info.name + ": " + w.problem + "\n";
    look += "rename: " + RenameWorld(folder, "Taken").message() + "\n";
    look += "delete: " + DeleteWorld(folder).message() + "\n";
    return look;
}

// Two processes on one world: the second is refused everything with the reason, and the game
// that has it open saves on as if alone.
TEST(SavedGameTest, ASecondProcessIsRefusedAWorldInUseAndTheFirstPlaysOn) {
    ScratchFolder worlds;
    int go[2], report[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(report), 0);
    // Forked before the game's writer thread exists, so the child starts from one thread.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(go[1]);
        close(report[0]);
        char folder[4096] = {};
        size_t got = 0;
        ssize_t n;
        while (got < sizeof folder - 1 && (n = read(go[0], folder + got, sizeof folder - 1 - got)) > 0)
            got += static_cast<size_t>(n);
        const std::string look = SecondProcessLook(worlds.path(), folder);
        const bool sent = write(report[1], look.data(), look.size()) == static_cast<ssize_t>(look.size());
        _exit(sent ? 0 : 1);
    }
    close(go[0]);
    close(report[1]);

    std::unique_ptr<GameSession> played = NewSession(CHUNK_DEFAULT);
    std::unique_ptr<SavedGame> saved = played->saveAsNewWorld(worlds.path(), kNow);
    Play(*played, true);
    ASSERT_TRUE(saved->SaveAndWait(played->world, played->saveContents(), kNow + 1));
    const std::string folder = saved->folder();
    ASSERT_EQ(write(go[1], folder.data(), folder.size()), static_cast<ssize_t>(folder.size()));
    close(go[1]);
    std::string look;
    char buffer[512];
    ssize_t n;
    while ((n = read(report[0], buffer, sizeof buffer)) > 0) look.append(buffer, static_cast<size_t>(n));
    close(report[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(look,
              "open no: in use by another Vorrel\n"
              "listed World 1: in use by another Vorrel\n"
              "rename: in use by another Vorrel\n"
              "delete: in use by another Vorrel\n");

    // The first game is unaffected: it saves again, and what it saved is what it played.
    ASSERT_TRUE(played->world.AddBlockAt(vec3(17, 103, 17), STONE));
    played->ui.setSelectorIndex(3);
    ASSERT_TRUE(saved->SaveAndWait(played->world, played->saveContents(), kNow + 2));
    EXPECT_TRUE(saved->TakeNotices().empty());
    saved.reset();
    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    ASSERT_TRUE(store) << result.message();
    WorldInfo info;
    ASSERT_TRUE(store->ReadInfo(info));
    EXPECT_EQ(info.name, "World 1");
    std::vector<std::string> problems;
    std::unique_ptr<GameSession> loaded = LoadedSession(*store, info, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(SameCells(played->world, loaded->world));
    EXPECT_EQ(CaptureRecords(*loaded), CaptureRecords(*played));
}

namespace {

// The notices a save's writer thread produces, waited for (a save returns before it commits).
std::vector<std::string> NoticesOnceWritten(SavedGame& saved, const std::string& start) {
    std::vector<std::string> all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        for (std::string& notice : saved.TakeNotices()) all.push_back(std::move(notice));
        for (const std::string& notice : all)
            if (notice.rfind(start, 0) == 0) return all;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return all;
}

std::unique_ptr<GameSession> Reloaded(const std::string& folder) {
    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    EXPECT_TRUE(store) << result.message();
    if (!store) return nullptr;
    WorldInfo info;
    EXPECT_TRUE(store->ReadInfo(info));
    std::vector<std::string> problems;
    return LoadedSession(*store, info, problems);
}

}  // namespace

// A world whose folder or file is deleted while it is played is not saved into the void: the save
// says so, the play stays in memory, and the next save writes the whole world anew at its path,
// the chunks a load laid included.
TEST(SavedGameTest, AWorldDeletedWhileItIsPlayedIsWrittenAnewWhole) {
    ScratchFolder worlds;
    std::unique_ptr<GameSession> played = NewSession(CHUNK_DEFAULT);
    std::unique_ptr<SavedGame> saved = played->saveAsNewWorld(worlds.path(), kNow);
    Play(*played, true);
    ASSERT_TRUE(saved->SaveAndWait(played->world, played->saveContents(), kNow + 1));
    const std::string folder = saved->folder();

    std::filesystem::remove_all(folder);
    ASSERT_TRUE(played->world.AddBlockAt(vec3(17, 103, 17), STONE));
    EXPECT_NE(saved->Unsaved(played->world, played->saveContents()), "");
    saved->Save(played->world, played->saveContents(), kNow + 2);
    EXPECT_EQ(NoticesOnceWritten(*saved, "World saved"),
              (std::vector<std::string>{"World file deleted while playing: the whole world is saved anew",
                                        "World saved"}));
    // Gone before a save with nothing to write: found all the same, and written anew.
    std::filesystem::remove_all(folder);
    saved->Save(played->world, played->saveContents(), kNow + 3);
    EXPECT_EQ(NoticesOnceWritten(*saved, "World saved").front(),
              "World file deleted while playing: the whole world is saved anew");
    EXPECT_TRUE(saved->SaveAndWait(played->world, played->saveContents(), kNow + 4));
    EXPECT_EQ(saved->Unsaved(played->world, played->saveContents()), "");
    saved.reset();
    std::unique_ptr<GameSession> back = Reloaded(folder);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SameCells(played->world, back->world));
    EXPECT_EQ(CaptureRecords(*back), CaptureRecords(*played));

    // Loaded, and its file deleted before any change: the quit's save writes it all again.
    {
        OpenedStore result = WorldStore::Open(folder);
        std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
        ASSERT_TRUE(store) << result.message();
        WorldInfo info;
        ASSERT_TRUE(store->ReadInfo(info));
        std::shared_ptr<SavedChunks> chunks;
        std::unique_ptr<GameSession> loaded = NewSession(static_cast<ChunkType>(info.type), [&] {
            chunks = ReadSavedChunks(*store, info.size * info.size);
            return SavedChunksOverlay(chunks);
        });
        SavedGame::Contents read;
        ASSERT_TRUE(LoadSavedGame(*store, *chunks, *loaded, &read).empty());
        ASSERT_FALSE(chunks->indices.empty());
        SavedGame again(std::move(store), loaded->world, info, read,
                        std::set<int>(chunks->indices.begin(), chunks->indices.end()));
        ASSERT_TRUE(again.SaveAndWait(loaded->world, loaded->saveContents(), kNow + 5));
        std::filesystem::remove(folder + "/world.db");
        EXPECT_TRUE(again.SaveAndWait(loaded->world, loaded->saveContents(), kNow + 6));
        EXPECT_EQ(again.problem(), "");
    }
    back = Reloaded(folder);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SameCells(played->world, back->world));
    EXPECT_EQ(CaptureRecords(*back), CaptureRecords(*played));
}
