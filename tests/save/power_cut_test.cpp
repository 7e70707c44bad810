// A power cut at any write or sync of a save leaves the world as it was before the save or as
// the save made it, never a mix: swept over every write, sync and truncate of one whole save,
// closing the world included.
#include <filesystem>

#include "power_cut_vfs.h"
#include "save/world_store.h"
#include "support.h"

namespace {

// Two saves that differ in every part a save writes.
SaveBatch Save(uint8_t generation) {
    SaveBatch batch;
    batch.info.name = "Generation " + std::to_string(generation);
    batch.info.lastPlayed = generation;
    for (int chunk : {0, 5, 17, 40})
        batch.chunks.emplace_back(chunk, EncodeChunkCells(SeededCells(generation * 100u + chunk)));
    batch.records = {{"player", std::vector<uint8_t>(300, generation)},
                     {"inventory", std::vector<uint8_t>(90, generation)}};
    return batch;
}

// Which of the two saves the world holds: 1, 2, or 0 for a mix or anything else.
int GenerationOf(WorldStore& store) {
    WorldInfo info;
    std::vector<std::pair<int, std::vector<uint8_t>>> chunks;
    std::vector<uint8_t> player, inventory;
    if (!store.ReadInfo(info) || !store.ReadChunks(chunks) || !store.ReadRecord("player", player) ||
        !store.ReadRecord("inventory", inventory))
        return 0;
    for (int generation : {1, 2}) {
        const SaveBatch expected = Save(static_cast<uint8_t>(generation));
        if (info == expected.info && chunks == expected.chunks && player == expected.records[0].second &&
            inventory == expected.records[1].second)
            return generation;
    }
    return 0;
}

}  // namespace

TEST(WorldStorePowerCutTest, EveryCutInASaveLeavesTheOldSaveOrTheNew) {
    ScratchFolder scratch;
    const std::string original = scratch / "original";
    {
        OpenedStore result = WorldStore::Create(original, WorldInfo{});
        std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
        ASSERT_TRUE(store) << result.message();
        ASSERT_TRUE(store->Commit(Save(1)).ok());
    }
    const std::string folder = scratch / "world";
    auto freshCopy = [&] {
        std::filesystem::remove_all(folder);
        std::filesystem::copy(original, folder);
    };

    power_cut::Install();
    // A run without a cut counts the calls one save makes.
    freshCopy();
    int64_t calls = 0;
    {
        OpenedStore result = WorldStore::Open(folder);
        std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
        ASSERT_TRUE(store) << result.message();
        power_cut::Arm(0);
        ASSERT_TRUE(store->Commit(Save(2)).ok());
        store.reset();
        calls = power_cut::Counted();
        power_cut::Restore();
    }
    ASSERT_GT(calls, 3);

    int oldSeen = 0, newSeen = 0;
    for (int64_t cut = 1; cut <= calls; ++cut) {
        SCOPED_TRACE("cut at call " + std::to_string(cut) + " of " + std::to_string(calls));
        freshCopy();
        bool committed = false;
        {
            OpenedStore result = WorldStore::Open(folder);
            std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
            ASSERT_TRUE(store) << result.message();
            power_cut::Arm(cut);
            committed = store->Commit(Save(2)).ok();
            store.reset();
        }
        ASSERT_TRUE(power_cut::Cut());
        power_cut::Restore();

        OpenedStore result = WorldStore::Open(folder);
        std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
        ASSERT_TRUE(store) << result.message();
        const int generation = GenerationOf(*store);
        ASSERT_NE(generation, 0) << "a mix of two saves";
        // A save that said it committed must survive the cut.
        if (committed) {
            EXPECT_EQ(generation, 2);
        }
        (generation == 1 ? oldSeen : newSeen)++;
    }
    power_cut::Uninstall();
    std::printf("%lld cuts: %d left the old save, %d the new\n", static_cast<long long>(calls), oldSeen, newSeen);
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}
