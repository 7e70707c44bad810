// A game killed at any moment of a save leaves a world that opens, passes SQLite's checks and
// holds one whole save: the last one it finished or the one it was writing.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

#include "save/world_folder.h"
#include "save/world_store.h"
#include "support.h"

namespace {

// The counter in the block light of the first eight cells, a nibble each.
ChunkCells CountedCells(uint32_t counter) {
    ChunkCells cells = SeededCells(counter % 7);
    for (int i = 0; i < 8; ++i) cells.block[i] = static_cast<uint8_t>((counter >> (4 * i)) & 15);
    return cells;
}

uint32_t CounterOf(const ChunkCells& cells) {
    uint32_t counter = 0;
    for (int i = 0; i < 8; ++i) counter |= uint32_t(cells.block[i]) << (4 * i);
    return counter;
}

// Each save writes the counter into a record and into every chunk it names, so a torn save shows
// as a record and chunks that disagree.
SaveBatch CountedSave(uint32_t counter, std::mt19937& random) {
    SaveBatch batch;
    batch.info.name = "Crash " + std::to_string(counter);
    batch.info.lastPlayed = counter;
    const int chunks = 1 + static_cast<int>(random() % 12);
    const ChunkCells cells = CountedCells(counter);
    for (int i = 0; i < chunks; ++i)
        batch.chunks.emplace_back(static_cast<int>(random() % 64), EncodeChunkCells(cells));
    batch.records = {{"counter", std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&counter),
                                                      reinterpret_cast<uint8_t*>(&counter) + sizeof counter)}};
    return batch;
}

// Saves 1, 2, 3, ... until killed, reporting each finished save's counter on `report`.
[[noreturn]] void SaveUntilKilled(const std::string& folder, uint32_t first, uint32_t seed, int report) {
    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    if (!store) _exit(3);
    std::mt19937 random(seed);
    for (uint32_t counter = first;; ++counter) {
        if (!store->Commit(CountedSave(counter, random)).ok()) _exit(4);
        if (write(report, &counter, sizeof counter) != sizeof counter) _exit(5);
    }
}

}  // namespace

TEST(WorldStoreCrashTest, KilledMidSaveTheWorldHoldsTheLastSaveOrTheNext) {
    ScratchFolder scratch;
    const std::string folder = scratch / "w";
    {
        OpenedStore result = WorldStore::Create(folder, WorldInfo{});
        std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
        ASSERT_TRUE(store) << result.message();
    }
    std::mt19937 random(20261214);
    uint32_t committed = 0;
    int reopened = 0;
    int inFlightLanded = 0;
    for (int round = 0; round < 200; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const uint32_t childSeed = random();
        const uint32_t firstSave = committed + 1;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveUntilKilled(folder, firstSave, childSeed, pipeFds[1]);
        }
        close(pipeFds[1]);
        // Let it finish a random number of saves (often none), then kill it a random moment later.
        const uint32_t saves = random() % 3;
        for (uint32_t i = 0; i < saves; ++i) {
            uint32_t counter = 0;
            if (read(pipeFds[0], &counter, sizeof counter) == sizeof counter) committed = counter;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself, status " << status;
        uint32_t counter = 0;
        while (read(pipeFds[0], &counter, sizeof counter) == sizeof counter) committed = counter;
        close(pipeFds[0]);

        OpenedStore result = WorldStore::Open(folder);
        std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
        ASSERT_TRUE(store) << "round " << round << ": " << result.message();
        ++reopened;
        std::vector<uint8_t> record;
        uint32_t stored = 0;
        if (store->ReadRecord("counter", record)) {
            ASSERT_EQ(record.size(), sizeof stored);
            std::memcpy(&stored, record.data(), sizeof stored);
        }
        // The save in flight may have committed before the kill landed, but no later one.
        ASSERT_TRUE(stored == committed || stored == committed + 1)
            << "round " << round << ": stored " << stored << ", last reported " << committed;
        WorldInfo info;
        ASSERT_TRUE(store->ReadInfo(info));
        EXPECT_EQ(info.lastPlayed, stored);
        std::vector<std::pair<int, std::vector<uint8_t>>> chunks;
        ASSERT_TRUE(store->ReadChunks(chunks));
        std::map<int, uint32_t> chunkCounters;
        for (const auto& [index, blob] : chunks) {
            ChunkCells cells;
            ASSERT_EQ(DecodeChunkCells(blob.data(), blob.size(), cells), ChunkDecodeError::None);
            const uint32_t counter = CounterOf(cells);
            ASSERT_TRUE(cells == CountedCells(counter));
            // Chunks of older saves stay; none may come from a save after the record's.
            ASSERT_LE(counter, stored) << "round " << round << ", chunk " << index;
            chunkCounters[index] = counter;
        }
        // Every chunk the stored save named holds that save: replay the child's choices.
        if (stored >= firstSave) {
            std::mt19937 replay(childSeed);
            SaveBatch last;
            for (uint32_t c = firstSave; c <= stored; ++c) last = CountedSave(c, replay);
            for (const auto& chunk : last.chunks) ASSERT_EQ(chunkCounters[chunk.first], stored) << "round " << round;
        }
        inFlightLanded += stored == committed + 1;
        committed = stored;
    }
    EXPECT_EQ(reopened, 200);
    std::printf("%d of 200 kills came after the save in flight had committed\n", inFlightLanded);
}

// A game killed at any moment of a world's creation leaves no entry in the list but the whole
// world: the folder is made under a temporary name and renamed into place, and what a kill
// leaves is removed at the next start.
TEST(WorldStoreCrashTest, KilledMidCreationTheListHoldsTheWholeWorldOrNothing) {
    ScratchFolder worlds;
    std::mt19937 random(20261215);
    int whole = 0, none = 0;
    for (int round = 0; round < 60; ++round) {
        const std::string folder = worlds / ("world-" + std::to_string(round));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            WorldInfo info;
            info.name = "World " + std::to_string(round);
            (void)WorldStore::Create(folder, info);  // made or not: the kill comes either way
            pause();                                 // made: wait for the kill
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::vector<std::string> removed = RemoveCreationLeftovers(worlds.path());
        for (const std::string& path : removed)
            EXPECT_NE(path.find("/.new-world-" + std::to_string(round) + "-"), std::string::npos) << path;
        bool listed = false;
        for (const WorldEntry& entry : ListWorlds(worlds.path())) {
            if (entry.id != "world-" + std::to_string(round)) continue;
            listed = true;
            EXPECT_EQ(entry.problem, "") << "round " << round;
            EXPECT_EQ(entry.info.name, "World " + std::to_string(round));
        }
        (listed ? whole : none)++;
        size_t entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(worlds.path())) {
            ++entries;
            EXPECT_NE(entry.path().filename().string()[0], '.') << "left after the start's cleaning";
        }
        EXPECT_EQ(entries, static_cast<size_t>(whole));
    }
    std::printf("%d kills left a whole world, %d nothing\n", whole, none);

    // What an earlier version's creation left when killed goes too; anything else stays.
    const std::string old = worlds / "world-old";
    std::filesystem::create_directory(old);
    WriteBytes(old + "/world.db.new", {1, 2, 3});
    WriteBytes(old + "/world.db.new-journal", {4});
    WriteBytes(old + "/lock", {});
    const std::string mine = worlds / "my-notes";
    std::filesystem::create_directory(mine);
    WriteBytes(mine + "/world.db.new", {1});
    WriteBytes(mine + "/notes.txt", {2});
    const std::vector<std::string> removed = RemoveCreationLeftovers(worlds.path());
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], old);
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(mine + "/notes.txt"));
}
