/*
 * Builds small folders of worlds on disk and checks what the world list, rename, delete, size text
 * and name rule make of them. Worlds are made through WorldStore::Create and then spoiled, held
 * open or linked to from outside, and each test reads the outcome back through ListWorlds or
 * WorldStore::Inspect. A store kept alive in a local variable is what makes a world count as in
 * use, so the scopes around such variables are part of the tests. ScratchFolder gives each test a
 * root of its own.
 */
#include <sqlite3.h>
#include <sys/stat.h>

#include <map>

#include "save/world_folder.h"
#include "support.h"

namespace {

// Leaves a closed world behind: the opened store lives in `result` and goes with it on return, so
// callers start with nothing in use. A failed ASSERT leaves only this helper, not the test that
// called it.
void MakeWorld(const std::string& folder, const std::string& name, int64_t lastPlayed) {
    WorldInfo info;
    info.name = name;
    info.lastPlayed = lastPlayed;
    OpenedStore result = WorldStore::Create(folder, info);
    ASSERT_TRUE(result) << result.message();
}

}  // namespace

// Two worlds load or would load, three folders cannot, and a plain file lies among them.
TEST(WorldFolderTest, ListsEveryFolderNewestFirstWithTheReasonAWorldCannotBeLoaded) {
    ScratchFolder worlds;
    MakeWorld(worlds / "a", "World 1", 100);
    MakeWorld(worlds / "b", "World 3", 300);
    MakeWorld(worlds / "newer", "From the future", 200);
    {
        // The version is raised through SQLite itself, since a store writes only its own format.
        // The connection is closed before the list looks.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((worlds / "newer/world.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 9", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    std::filesystem::create_directory(worlds / "empty");
    std::filesystem::create_directory(worlds / "zero");
    // A world file of no bytes and a folder with no world file are told apart: "zero" is damaged,
    // "empty" has no world.
    WriteBytes(worlds / "zero/world.db", {});
    WriteBytes(worlds / "stray-file", {1, 2, 3});
    // Holds "a" in use until the test ends; without this store it would be listed with no problem.
    OpenedStore held = WorldStore::Open(worlds / "a");
    std::unique_ptr<WorldStore> open = std::move(held).valueOr(nullptr);
    ASSERT_TRUE(open);

    const std::vector<WorldEntry> list = ListWorlds(worlds.path());
    // Five are a, b, newer, empty and zero; the stray file is no folder and is left out.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].id, "b");
    EXPECT_TRUE(list[0].problem.empty());
    EXPECT_EQ(list[0].info.name, "World 3");
    EXPECT_GT(list[0].bytesOnDisk, 0u);
    // "newer" was played at 200, but its description cannot be read: it sorts as never played.
    EXPECT_EQ(list[1].id, "a");
    EXPECT_EQ(list[1].problem, "in use by another Vorrel");
    // A world in use still shows its name.
    EXPECT_EQ(list[1].info.name, "World 1");
    // The three folders without a readable description have no order worth relying on, so they are
    // looked up by id.
    std::map<std::string, std::string> problems;
    for (const WorldEntry& w : list) problems[w.id] = w.problem;
    EXPECT_EQ(problems["newer"], "made by a newer version of Vorrel");
    EXPECT_EQ(problems["zero"], "damaged: the world file is empty");
    EXPECT_EQ(problems["empty"], "no saved world here");

    // Names 1 and 3 are taken, so the gap at 2 is filled rather than 4 being given.
    EXPECT_EQ(FirstFreeWorldName(list), "World 2");
    EXPECT_EQ(FirstFreeWorldName({}), "World 1");
}

TEST(WorldFolderTest, RenameAndDeleteRefuseAWorldInUseAndBadNames) {
    ScratchFolder worlds;
    const std::string folder = worlds / NewWorldId(worlds.path(), 1765700000);
    MakeWorld(folder, "World 1", 5);
    // The same time is asked for again after the first folder exists, so a second world made in
    // that second must get another id.
    EXPECT_NE(NewWorldId(worlds.path(), 1765700000), std::filesystem::path(folder).filename().string());

    // Refused are an empty name, one that is empty once trimmed, one with control characters and
    // one of 75 characters.
    for (const char* bad :
         {"", "   ", "tab\there\x01", "a name that goes on and on and on past the sixty-four bytes a name may have"})
        EXPECT_FALSE(RenameWorld(folder, bad).ok()) << bad;
    // The outer spaces are trimmed, while the quote-free SQL inside is stored as plain text and
    // changes no table.
    EXPECT_TRUE(RenameWorld(folder, "  Castle; DROP TABLE world; --  ").ok());
    WorldInfo info;
    ASSERT_TRUE(WorldStore::Inspect(folder, info).ok());
    EXPECT_EQ(info.name, "Castle; DROP TABLE world; --");
    EXPECT_EQ(info.lastPlayed, 5);

    {
        // The inner scope ends the hold on the world; the delete after it succeeds only because
        // this store is gone.
        OpenedStore result = WorldStore::Open(folder);
        std::unique_ptr<WorldStore> playing = std::move(result).valueOr(nullptr);
        ASSERT_TRUE(playing);
        EXPECT_EQ(RenameWorld(folder, "Other").kind(), StoreStatus::InUse);
        EXPECT_EQ(DeleteWorld(folder).kind(), StoreStatus::InUse);
        EXPECT_TRUE(std::filesystem::exists(folder + "/world.db"));
    }
    EXPECT_TRUE(DeleteWorld(folder).ok());
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(ListWorlds(worlds.path()).empty());
}

TEST(WorldFolderTest, SizesReadAsTheListShowsThem) {
    EXPECT_EQ(DescribeBytes(0), "0 KB");
    // Units are decimal: 309995 bytes round to 310 KB, where 1024-byte units would give about 303.
    // Likewise 2449000 is 2.449 million and shows as 2.4.
    EXPECT_EQ(DescribeBytes(310 * 1000 - 5), "310 KB");
    EXPECT_EQ(DescribeBytes(2449000), "2.4 MB");
}

namespace {

// Every path under `root` with its size and modification time: what a look must leave alone.
std::map<std::string, std::pair<uintmax_t, int64_t>> Tree(const std::string& root) {
    // The walk does not descend through links to folders, so a link appears as one entry of size
    // 0.
    std::map<std::string, std::pair<uintmax_t, int64_t>> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // lstat describes a link itself, where stat would give the time of its target.
        struct stat st {};
        lstat(entry.path().c_str(), &st);
        tree[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                       int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }
    return tree;
}

}  // namespace

// The list takes no lock and writes nothing: not into a world, a world in use, an empty folder
// (an ext4 lost+found), nor through a folder that is a link to somewhere else, which is listed as
// a link. A link's Delete removes the link only.
TEST(WorldFolderTest, ListingWritesNothingAndFollowsNoLinkForWriting) {
    ScratchFolder scratch;
    const std::string worlds = scratch / "worlds";
    const std::string elsewhere = scratch / "elsewhere";
    std::filesystem::create_directories(worlds);
    MakeWorld(worlds + "/plain", "Plain", 10);
    MakeWorld(worlds + "/held", "Held", 20);
    MakeWorld(elsewhere, "Far away", 30);
    std::filesystem::create_directory(worlds + "/lost+found");
    std::filesystem::create_directory_symlink(elsewhere, worlds + "/linked");
    OpenedStore held = WorldStore::Open(worlds + "/held");
    std::unique_ptr<WorldStore> playing = std::move(held).valueOr(nullptr);
    ASSERT_TRUE(playing) << held.message();
    // Taken after the held world is opened, so whatever opening writes is not blamed on the list.
    const auto before = Tree(scratch.path());

    const std::vector<WorldEntry> list = ListWorlds(worlds);
    EXPECT_EQ(Tree(scratch.path()), before) << "listing wrote into the folders";
    std::map<std::string, WorldEntry> byId;
    for (const WorldEntry& w : list) byId[w.id] = w;
    ASSERT_EQ(byId.size(), 4u);
    EXPECT_EQ(byId["plain"].problem, "");
    EXPECT_EQ(byId["held"].problem, "in use by another Vorrel");
    EXPECT_EQ(byId["lost+found"].problem, "no saved world here");
    // The description is still read through the link, but the status stays Link and the message
    // starts with the target's path.
    EXPECT_EQ(byId["linked"].status, StoreStatus::Link);
    EXPECT_EQ(byId["linked"].problem.rfind("a link to " + elsewhere, 0), 0u) << byId["linked"].problem;
    EXPECT_EQ(byId["linked"].info.name, "Far away");

    // Nothing is opened for writing through the link.
    OpenedStore result = WorldStore::Open(worlds + "/linked");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.kind(), StoreStatus::Link);
    EXPECT_FALSE(RenameWorld(worlds + "/linked", "Renamed").ok());
    // Neither the refused Open nor the refused rename may leave a trace on either side of the
    // link.
    EXPECT_EQ(Tree(scratch.path()), before);
    EXPECT_TRUE(DeleteWorld(worlds + "/linked").ok());
    EXPECT_FALSE(std::filesystem::exists(worlds + "/linked"));
    WorldInfo info;
    EXPECT_TRUE(WorldStore::Inspect(elsewhere, info).ok()) << "deleting the link deleted its world";
    EXPECT_EQ(info.name, "Far away");
}

// Names are counted in characters, and a name too long is refused, never cut.
TEST(WorldFolderTest, TheNameRuleCountsCharacters) {
    auto repeat = [](const std::string& text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += text;
        return out;
    };
    const std::string cjk30 = repeat("\xe4\xb8\x96", 30);  // 30 characters, 90 bytes
    EXPECT_EQ(CleanWorldName(cjk30), cjk30);
    // 64 characters of three bytes are 192 bytes, so a limit on bytes would refuse this.
    EXPECT_EQ(CleanWorldName(repeat("\xe4\xb8\x96", 64)), repeat("\xe4\xb8\x96", 64));
    EXPECT_EQ(CleanWorldName("  " + repeat("\xf0\x9f\x8c\x8d", 64) + " "), repeat("\xf0\x9f\x8c\x8d", 64));
    EXPECT_EQ(CleanWorldName(repeat("a", 64)), repeat("a", 64));
    // Besides the two names of 65 characters, these are a character missing its last byte, an
    // overlong encoding, the control character U+0085 and a surrogate, none of which may be in a
    // name.
    for (const std::string& bad :
         {repeat("a", 65), repeat("\xe4\xb8\x96", 65), std::string("cut \xe4\xb8"), std::string("over\xc0\xaflong"),
          std::string("c1 \xc2\x85 control"), std::string("surrogate \xed\xa0\x80")})
        EXPECT_EQ(CleanWorldName(bad), "") << bad;
    // UTF-8 takes at most four bytes a character, so the longest accepted name fits with room
    // over.
    EXPECT_GT(kNameTextBytes, kMaxNameLength * 4 + 1) << "the field must hold more than the rule accepts";

    ScratchFolder worlds;
    MakeWorld(worlds / "w", "World 1", 5);
    ASSERT_TRUE(RenameWorld(worlds / "w", cjk30).ok());
    const StoreResult refused = RenameWorld(worlds / "w", repeat("\xe4\xb8\x96", 65));
    EXPECT_EQ(refused.message(), "a name needs 1 to 64 characters");
    WorldInfo info;
    // Read back from disk to show that the refused rename kept the earlier name whole.
    ASSERT_TRUE(WorldStore::Inspect(worlds / "w", info).ok());
    EXPECT_EQ(info.name, cjk30);
}
