// A failed autosave is not lost: the next one writes what it missed even when nothing has changed
// in the game since (the disk refuses once, through the power-cut file system, then has room again).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "fixtures/scratch_folder.h"
#include "game/game_session.h"
#include "save/chunk_codec.h"
#include "save/power_cut_vfs.h"
#include "save/world_cells.h"
#include "session/saved_game.h"
#include "world/faces.h"
#include "world/world_creation.h"

namespace {

constexpr int64_t kNow = 1765700000;

// The notices of the save, once any have come (the writer reports from its own thread).
std::vector<std::string> NextNotices(SavedGame& saved) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::string> notices;
    while ((notices = saved.TakeNotices()).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return notices;
}

}  // namespace

TEST(SavedGameRetryTest, AFailedAutosaveIsWrittenByTheNextWithNothingChangedSince) {
    InitBlockFaces();
    ScratchFolder worlds;
    power_cut::Install();
    std::string folder;
    ChunkCells played;
    {
        World world(2);
        ASSERT_TRUE(CreateWorld(world, CHUNK_FLAT, 7, 7, CreationOptions{}));
        GameSession session(std::move(world), 7, CHUNK_FLAT, nullptr);
        std::unique_ptr<SavedGame> saved = session.saveAsNewWorld(worlds.path(), kNow);
        const auto contents = [&session] { return session.saveContents(); };
        ASSERT_TRUE(saved->SaveAndWait(session.world, session.saveContents(), kNow));
        folder = saved->folder();

        // In the middle of chunk 3, whose cells only the failed save holds.
        ASSERT_TRUE(session.world.AddBlockAt(vec3(17, 103, 17), STONE));
        CaptureChunkCells(session.world, 3, played);
        power_cut::Arm(1);  // the disk refuses the autosave's first write
        saved->Tick(session.world, contents, 0.0, kNow);
        saved->Tick(session.world, contents, SavedGame::kAutosaveSeconds, kNow + 30);
        std::vector<std::string> notices = NextNotices(*saved);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].rfind("World not saved: ", 0), 0u) << notices[0];
        power_cut::Disarm();

        saved->Tick(session.world, contents, 2 * SavedGame::kAutosaveSeconds, kNow + 60);
        EXPECT_EQ(NextNotices(*saved), std::vector<std::string>{"World saved"});
    }
    power_cut::Uninstall();

    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    ASSERT_TRUE(store) << result.message();
    std::vector<std::pair<int, std::vector<uint8_t>>> chunks;
    ASSERT_TRUE(store->ReadChunks(chunks));
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].first, 3);
    ChunkCells stored;
    ASSERT_EQ(DecodeChunkCells(chunks[0].second.data(), chunks[0].second.size(), stored), ChunkDecodeError::None);
    EXPECT_TRUE(stored == played);
}
