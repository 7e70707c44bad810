/*
 * Builds small sets of world folders on disk and checks what the world list makes of them: order,
 * reasons for refusal, free names, renaming, deletion and sizes. MakeWorld goes through
 * WorldStore::Create, so the tests start from real databases and then alter or hold some of them.
 * An open WorldStore is what puts a world in use, so the lifetime of its unique_ptr decides
 * whether later calls on that folder succeed.
 */
#include <sqlite3.h>

#include "save/world_folder.h"
#include "support.h"

namespace {

// The store that Create returns is a temporary which dies within the assertion, so the world is
// closed again on return. A failed assertion leaves only this helper, and the calling test runs
// on.
void MakeWorld(const std::string& folder, const std::string& name, int64_t lastPlayed) {
    WorldInfo info;
    info.name = name;
    info.lastPlayed = lastPlayed;
    StoreResult result;
    ASSERT_TRUE(WorldStore::Create(folder, info, result)) << result.message;
}

}  // namespace

TEST(WorldFolderTest, ListsEveryFolderNewestFirstWithTheReasonAWorldCannotBeLoaded) {
    ScratchFolder worlds;
    MakeWorld(worlds / "a", "World 1", 100);
    MakeWorld(worlds / "b", "World 3", 300);
    MakeWorld(worlds / "newer", "From the future", 200);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((worlds / "newer/world.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 9", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    std::filesystem::create_directory(worlds / "empty");
    std::filesystem::create_directory(worlds / "zero");
    WriteBytes(worlds / "zero/world.db", {});
    WriteBytes(worlds / "stray-file", {1, 2, 3});
    StoreResult held;
    std::unique_ptr<WorldStore> open = WorldStore::Open(worlds / "a", held);
    ASSERT_TRUE(open);

    const std::vector<WorldEntry> list = ListWorlds(worlds.path());
    // The folders a, b, newer, empty and zero make five; stray-file is a plain file and gets no
    // entry.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].id, "b");
    EXPECT_TRUE(list[0].problem.empty());
    EXPECT_EQ(list[0].info.name, "World 3");
    EXPECT_GT(list[0].bytesOnDisk, 0u);
    // "newer" was played at 200, but its description cannot be read: it sorts as never played.
    EXPECT_EQ(list[1].id, "a");
    EXPECT_EQ(list[1].problem, "in use by another Vorrel");
    EXPECT_EQ(list[1].info.name, "World 1");
    std::map<std::string, std::string> problems;
    // Looked up by id, because the order among worlds without a readable date is not checked.
    for (const WorldEntry& w : list) problems[w.id] = w.problem;
    EXPECT_EQ(problems["newer"], "made by a newer version of Vorrel");
    EXPECT_EQ(problems["zero"], "damaged: the world file is empty");
    EXPECT_EQ(problems["empty"], "no saved world here");

    // World 1 and World 3 are taken, so the gap at 2 is used before 4.
    EXPECT_EQ(FirstFreeWorldName(list), "World 2");
    EXPECT_EQ(FirstFreeWorldName({}), "World 1");
}

TEST(WorldFolderTest, RenameAndDeleteRefuseAWorldInUseAndBadNames) {
    ScratchFolder worlds;
    const std::string folder = worlds / NewWorldId(worlds.path(), 1765700000);
    MakeWorld(folder, "World 1", 5);
    // The same time must give another id now that the first folder exists.
    EXPECT_NE(NewWorldId(worlds.path(), 1765700000), std::filesystem::path(folder).filename().string());

    for (const char* bad : {"", "   ", "tab\there\x01", "a name that goes on and on and on past the sixty-four bytes a name may have"})
        EXPECT_FALSE(RenameWorld(folder, bad).ok()) << bad;
    // Outer spaces are trimmed, and the SQL inside the name is stored as text.
    EXPECT_TRUE(RenameWorld(folder, "  Castle; DROP TABLE world; --  ").ok());
    WorldInfo info;
    ASSERT_TRUE(WorldStore::Inspect(folder, info).ok());
    EXPECT_EQ(info.name, "Castle; DROP TABLE world; --");
    EXPECT_EQ(info.lastPlayed, 5);

    {
        StoreResult result;
        std::unique_ptr<WorldStore> playing = WorldStore::Open(folder, result);
        ASSERT_TRUE(playing);
        EXPECT_EQ(RenameWorld(folder, "Other").status, StoreStatus::InUse);
        EXPECT_EQ(DeleteWorld(folder).status, StoreStatus::InUse);
        EXPECT_TRUE(std::filesystem::exists(folder + "/world.db"));
    }
    // The inner scope has closed the store, so the call refused above now succeeds.
    EXPECT_TRUE(DeleteWorld(folder).ok());
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(ListWorlds(worlds.path()).empty());
}

TEST(WorldFolderTest, SizesReadAsTheListShowsThem) {
    EXPECT_EQ(DescribeBytes(0), "0 KB");
    // 309995 bytes round up to 310 KB of 1000 bytes; units of 1024 would give 303.
    EXPECT_EQ(DescribeBytes(310 * 1000 - 5), "310 KB");
    EXPECT_EQ(DescribeBytes(2449000), "2.4 MB");
}
