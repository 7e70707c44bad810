// A save that meets a full disk or a read-only folder fails with words for the player, and the
// previous save stays whole; a full disk is never taken for a damaged world. Needs root to mount a
// small file system of its own, in a mount namespace of this test process only; without it the
// test reports itself skipped.
#include <sched.h>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

#include "save/world_folder.h"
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
    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    WorldInfo info;
    if (!store || !store->ReadInfo(info)) return "(cannot open: " + result.message() + ")";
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
        OpenedStore result = WorldStore::Create(folder, WorldInfo{});
        std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
        ASSERT_TRUE(store) << result.message();
        ASSERT_TRUE(store->Commit(Small("before")).ok());

        SaveBatch huge = Small("too big");
        for (int c = 1; c < 80; ++c) huge.chunks.emplace_back(c, EncodeChunkCells(NoisyCells(c)));
        const CommitResult full = store->Commit(huge);
        EXPECT_EQ(full.kind(), CommitFailure::DiskFull) << full.message();
        EXPECT_EQ(full.message(), "disk full");
        // The store goes on: a save that fits after the failure still commits.
        EXPECT_TRUE(store->Commit(Small("after")).ok());
    }
    EXPECT_EQ(NameIn(folder), "after");

    // A folder that cannot be written: no world is made or opened for play there, and the
    // world in it is left as it was.
    ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    OpenedStore result = WorldStore::Open(folder);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.message(), "folder not writable");
    result = WorldStore::Create(disk + "/w2", WorldInfo{});
    EXPECT_FALSE(result);
    EXPECT_EQ(result.message(), "folder not writable");
    ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
    EXPECT_EQ(NameIn(folder), "after");
}

namespace {

// A small file system of the test's own, in a mount namespace of this process only; false (and
// the test skipped) where that cannot be had.
bool MountSmallDisk(const std::string& at, const char* size) {
    if (geteuid() != 0) return false;
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    std::filesystem::create_directories(at);
    return mount("tmpfs", at.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
}

// Writes a file until the disk has no room left.
void FillDisk(const std::string& path) {
    std::ofstream filler(path, std::ios::binary);
    const std::vector<char> block(64 * 1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
}

}  // namespace

// On a full disk a healthy world is listed as healthy: the list reads it read-only, and needs no
// room for the log's index. Opened for play there, a world that cannot get its index says "disk
// full", never that it is damaged; the same goes for a disk that turned read-only.
TEST(WorldStoreDiskTest, AFullDiskIsNeverTakenForDamage) {
    ScratchFolder scratch;
    const std::string disk = scratch / "disk";
    if (!MountSmallDisk(disk, "2m")) GTEST_SKIP() << "mounting a small file system needs root and a mount namespace";
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    const std::string worlds = disk + "/worlds";
    std::filesystem::create_directory(worlds);
    {
        OpenedStore result = WorldStore::Create(worlds + "/closed", WorldInfo{});
        std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
        ASSERT_TRUE(store) << result.message();
        ASSERT_TRUE(store->Commit(Small("closed")).ok());
    }
    FillDisk(disk + "/filler");

    const std::vector<WorldEntry> listed = ListWorlds(worlds);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].problem, "");
    EXPECT_EQ(listed[0].info.name, "closed");
    OpenedStore opened = WorldStore::Open(worlds + "/closed");
    std::unique_ptr<WorldStore> store = std::move(opened).valueOr(nullptr);
    if (!store) {
        EXPECT_EQ(opened.kind(), StoreStatus::Failed) << opened.message();
        EXPECT_EQ(opened.message(), "disk full");
    }
    store.reset();

    ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    const std::vector<WorldEntry> readOnly = ListWorlds(worlds);
    ASSERT_EQ(readOnly.size(), 1u);
    EXPECT_EQ(readOnly[0].status, StoreStatus::Failed);
    EXPECT_EQ(readOnly[0].problem, "folder not writable");
    EXPECT_EQ(readOnly[0].info.name, "closed") << "a world that cannot be written is still read";
    ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, nullptr), 0);
}
