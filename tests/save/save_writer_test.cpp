#include "power_cut_vfs.h"
#include "save/save_writer.h"
#include "save/world_cells.h"
#include "support.h"

namespace {

std::unique_ptr<WorldStore> NewStore(const std::string& folder) {
    OpenedStore result = WorldStore::Create(folder, WorldInfo{});
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    EXPECT_TRUE(store) << result.message();
    return store;
}

SaveSnapshot Snapshot(uint32_t seed, std::initializer_list<int> chunks) {
    SaveSnapshot s;
    s.info.name = "save " + std::to_string(seed);
    s.info.lastPlayed = seed;
    for (int c : chunks) {
        std::vector<WorldBlock> cells(ChunkCells::kCells);
        CellsToBlocks(SeededCells(seed * 1000 + c), cells.data());
        auto blocks = std::make_shared<ChunkBlocks>();
        blocks->CopyFrom(cells.data());
        s.chunks[c] = std::move(blocks);
    }
    s.records["player"] = {static_cast<uint8_t>(seed)};
    return s;
}

// Chunk index to the seed its cells were made from, read back from the database.
std::map<int, uint32_t> StoredSeeds(WorldStore& store, std::initializer_list<uint32_t> seeds) {
    std::vector<std::pair<int, std::vector<uint8_t>>> chunks;
    EXPECT_TRUE(store.ReadChunks(chunks));
    std::map<int, uint32_t> found;
    for (const auto& [index, blob] : chunks) {
        ChunkCells cells;
        EXPECT_EQ(DecodeChunkCells(blob.data(), blob.size(), cells), ChunkDecodeError::None);
        for (uint32_t seed : seeds)
            if (cells == SeededCells(seed * 1000 + index)) found[index] = seed;
    }
    return found;
}

}  // namespace

TEST(SaveWriterTest, SnapshotsSubmittedWhileWritingMergeWithTheNewestWinning) {
    ScratchFolder scratch;
    SaveWriter writer(NewStore(scratch / "w"));
    writer.Submit(Snapshot(1, {0, 1, 2}));
    writer.Submit(Snapshot(2, {1, 3}));
    writer.Submit(Snapshot(3, {2, 3}));
    ASSERT_TRUE(writer.Flush());
    size_t committed = 0;
    for (const SaveOutcome& o : writer.TakeOutcomes()) committed += o.result.ok();
    EXPECT_GE(committed, 1u);
    EXPECT_LE(committed, 3u);
    EXPECT_TRUE(writer.TakeOutcomes().empty());

    WorldInfo info;
    ASSERT_TRUE(writer.Store().ReadInfo(info));
    EXPECT_EQ(info.name, "save 3");
    EXPECT_EQ(StoredSeeds(writer.Store(), {1, 2, 3}), (std::map<int, uint32_t>{{0, 1}, {1, 2}, {2, 3}, {3, 3}}));
}

TEST(SaveWriterTest, AFailedSaveIsWrittenWithTheNextOne) {
    ScratchFolder scratch;
    power_cut::Install();
    {
        SaveWriter writer(NewStore(scratch / "w"));
        power_cut::Arm(1);  // the disk refuses the first write of the next save
        writer.Submit(Snapshot(1, {0, 5}));
        EXPECT_FALSE(writer.Flush());
        std::vector<SaveOutcome> outcomes = writer.TakeOutcomes();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_FALSE(outcomes[0].result.ok());
        EXPECT_TRUE(writer.HasUnsaved());
        power_cut::Disarm();

        writer.Submit(Snapshot(2, {5, 6}));
        EXPECT_TRUE(writer.Flush());
        EXPECT_FALSE(writer.HasUnsaved());
        // Chunk 0 of the failed save arrives with the next one; 5 is the newer save's.
        EXPECT_EQ(StoredSeeds(writer.Store(), {1, 2}), (std::map<int, uint32_t>{{0, 1}, {5, 2}, {6, 2}}));

        power_cut::Arm(1);
        writer.Submit(Snapshot(3, {7}));
        EXPECT_FALSE(writer.Flush());
        power_cut::Disarm();
        writer.Retry();  // nothing new changed, the failed save is written all the same
        EXPECT_TRUE(writer.Flush());
        EXPECT_EQ(StoredSeeds(writer.Store(), {1, 2, 3}).at(7), 3u);
    }
    power_cut::Uninstall();
}

// A loaded world's backup is the writer's first work: a save submitted at once still follows it,
// and a backup that cannot be made is told once while the saves go on.
TEST(SaveWriterTest, TheBackupAskedForPrecedesEverySaveAndItsFailureIsTold) {
    ScratchFolder scratch;
    {
        SaveWriter first(NewStore(scratch / "w"));
        first.Submit(Snapshot(1, {0}));
        ASSERT_TRUE(first.Flush());
    }
    {
        SaveWriter writer(WorldStore::Open(scratch / "w").valueOr(nullptr), true);
        writer.Submit(Snapshot(2, {0, 1}));
        ASSERT_TRUE(writer.Flush());
        EXPECT_EQ(writer.TakeBackupProblem(), "");
    }
    {
        // The backup holds the world as opened: chunk 0 of the first save, no chunk 1.
        std::filesystem::create_directories(scratch / "copy");
        std::filesystem::copy_file(scratch / "w/backups/backup-1.db", scratch / "copy/world.db");
        OpenedStore result = WorldStore::Open(scratch / "copy");
        std::unique_ptr<WorldStore> copy = std::move(result).valueOr(nullptr);
        ASSERT_TRUE(copy) << result.message();
        EXPECT_EQ(StoredSeeds(*copy, {1, 2}), (std::map<int, uint32_t>{{0, 1}}));
    }
    std::filesystem::remove_all(scratch / "w/backups");
    { std::ofstream(scratch / "w/backups") << "a file where the backups go"; }
    SaveWriter writer(WorldStore::Open(scratch / "w").valueOr(nullptr), true);
    writer.Submit(Snapshot(3, {2}));
    EXPECT_TRUE(writer.Flush());
    EXPECT_NE(writer.TakeBackupProblem(), "");
    EXPECT_EQ(writer.TakeBackupProblem(), "");
    EXPECT_EQ(StoredSeeds(writer.Store(), {1, 2, 3}).at(2), 3u);
}
