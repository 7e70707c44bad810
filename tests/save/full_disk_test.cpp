// A save that meets a full disk or a read-only folder fails with words for the player, and the
// previous save stays whole. Needs root to mount a small file system of its own, in a mount
// namespace of this test process only; without it the test reports itself skipped.
#include <sched.h>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

#include "save/world_store.h"
#include "support.h"

namespace {

// Cells that barely compress: every value random within its range.
ChunkCells NoisyCells(uint32_t seed) {
    ChunkCells cells;
    std::mt19937 random(seed);
    for (int i = 0; i < ChunkCells::kCells; ++i) {
        cells.type[i] = static_cast<uint8_t>(random() % 13);
        cells.sky[i] = static_cast<uint8_t>(random() % 16);
        cells.block[i] = static_cast<uint8_t>(random() % 16);
    }
    return cells;
}

SaveBatch Small(const std::string& name) {
    SaveBatch batch;
    batch.info.name = name;
    batch.chunks = {{0, EncodeChunkCells(SeededCells(1))}};
    batch.records = {{"player", {7}}};
    return batch;
}

std::string NameIn(const std::string& folder) {
    StoreResult result;
    std::unique_ptr<WorldStore> store = WorldStore::Open(folder, result);
    WorldInfo info;
    if (!store || !store->ReadInfo(info)) return "(cannot open: " + result.message + ")";
    return info.name;
}

}  // namespace

TEST(WorldStoreDiskTest, AFullDiskOrAReadOnlyFolderKeepsThePreviousSave) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace here";
    ScratchFolder scratch;
    const std::string disk = scratch / "disk";
    std::filesystem::create_directory(disk);
    ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    const std::string folder = disk + "/w";
    {
        StoreResult result;
        std::unique_ptr<WorldStore> store = WorldStore::Create(folder, WorldInfo{}, result);
        ASSERT_TRUE(store) << result.message;
        ASSERT_TRUE(store->Commit(Small("before")).ok());

        SaveBatch huge = Small("too big");
        for (int c = 1; c < 80; ++c) huge.chunks.emplace_back(c, EncodeChunkCells(NoisyCells(c)));
        const CommitResult full = store->Commit(huge);
        EXPECT_EQ(full.failure, CommitFailure::DiskFull) << full.message;
        EXPECT_EQ(full.message, "disk full");
        // The store goes on: a save that fits after the failure still commits.
        EXPECT_TRUE(store->Commit(Small("after")).ok());
    }
    EXPECT_EQ(NameIn(folder), "after");

    // A folder that cannot be written: no world is made or opened for play there, and the
    // world in it is left as it was.
    ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    StoreResult result;
    EXPECT_FALSE(WorldStore::Open(folder, result));
    EXPECT_EQ(result.message, "folder not writable");
    EXPECT_FALSE(WorldStore::Create(disk + "/w2", WorldInfo{}, result));
    EXPECT_EQ(result.message, "folder not writable");
    ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
    EXPECT_EQ(NameIn(folder), "after");
}
