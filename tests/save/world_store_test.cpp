/*
 * Checks that a world's database keeps what is committed to it, and that files which cannot be
 * used are named for what they are and left untouched. Helpers build a known world and numbered
 * saves, so a test can tell from the contents which save it is reading. Damage is done either to
 * the raw bytes or through a plain SQLite connection, going around the store's own checks.
 * Comparing files before and after shows whether a refusal wrote anything. A live WorldStore holds
 * its world locked, so tests that reopen a world must first destroy the store that has it.
 */
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>

#include "save/world_folder.h"
#include "save/world_store.h"
#include "support.h"

namespace {

// The values differ from one another so that mixed-up columns would show, and the seed is negative
// so that a lost sign would too. Rules and time of day keep their defaults, which the test of the
// first format relies on.
WorldInfo SampleInfo() {
    WorldInfo info;
    info.name = "World 1";
    info.type = 2;
    info.seed = -977;
    info.size = 6;
    info.createdAt = 1765700000;
    info.lastPlayed = 1765700100;
    return info;
}

// The seed marks the save: it moves lastPlayed, picks the cells and ends the player record. Chunks
// 0 and 35 are the first and last of a 6 x 6 world, and the empty inventory record covers a value
// of no bytes.
SaveBatch SampleBatch(uint32_t seed) {
    SaveBatch batch;
    batch.info = SampleInfo();
    batch.info.lastPlayed += seed;
    batch.chunks = {{0, EncodeChunkCells(SeededCells(seed))}, {35, EncodeChunkCells(SeededCells(seed + 1))}};
    batch.records = {{"player", {1, 2, 3, static_cast<uint8_t>(seed)}}, {"inventory", {}}};
    return batch;
}

// Returns the store still open, so the world stays locked until the caller lets it go, or null if
// creation failed. EXPECT is used because ASSERT cannot return from a function that has a value to
// give back.
std::unique_ptr<WorldStore> MakeWorld(const std::string& folder) {
    OpenedStore result = WorldStore::Create(folder, SampleInfo());
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    EXPECT_TRUE(result.ok()) << result.message();
    return store;
}

// A valid world with one save in it, closed, so its file can be copied and damaged.
std::vector<uint8_t> SavedWorldBytes(const ScratchFolder& scratch) {
    // The folder name is fixed and Create refuses a folder that holds a world, so call this once
    // for each ScratchFolder.
    const std::string folder = scratch / "template";
    {
        // The store must be gone before the read, so that world.db alone holds the save.
        std::unique_ptr<WorldStore> store = MakeWorld(folder);
        EXPECT_TRUE(store->Commit(SampleBatch(1)).ok());
    }
    return ReadBytes(folder + "/world.db");
}

// Changes a world without the store's checks or its lock. Several statements may be given at once,
// parted by semicolons. The world should be closed, and a failed ASSERT ends only this helper.
void ExecSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

}  // namespace

TEST(WorldStoreTest, ASaveReadsBackWholeInANewStore) {
    ScratchFolder scratch;
    const std::string folder = scratch / "w1";
    {
        std::unique_ptr<WorldStore> store = MakeWorld(folder);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Commit(SampleBatch(1)).ok());
        // The second save replaces chunk 35, adds 7, removes 0 and names only the player record,
        // so one commit covers each way a save can alter what is stored.
        SaveBatch second = SampleBatch(2);
        second.chunks = {{35, EncodeChunkCells(SeededCells(50))}, {7, EncodeChunkCells(ChunkCells{})}};
        second.removedChunks = {0};
        second.records = {{"player", {9}}};
        ASSERT_TRUE(store->Commit(second).ok());
    }
    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    ASSERT_TRUE(result.ok()) << result.message();
    WorldInfo info;
    ASSERT_TRUE(store->ReadInfo(info));
    // The description is the second save's, with lastPlayed at 1765700102.
    EXPECT_EQ(info, SampleBatch(2).info);
    std::vector<std::pair<int, std::vector<uint8_t>>> chunks;
    ASSERT_TRUE(store->ReadChunks(chunks));
    // From {0, 35} the second save leaves {7, 35}. They come back by index, although the batch
    // listed 35 first.
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].first, 7);
    EXPECT_EQ(chunks[1].first, 35);
    ChunkCells cells;
    ASSERT_EQ(DecodeChunkCells(chunks[1].second.data(), chunks[1].second.size(), cells), ChunkDecodeError::None);
    // Seed 50 is the second save's; the first save had written chunk 35 from seed 2.
    EXPECT_TRUE(cells == SeededCells(50));
    std::vector<uint8_t> record;
    ASSERT_TRUE(store->ReadRecord("player", record));
    EXPECT_EQ(record, std::vector<uint8_t>{9});
    ASSERT_TRUE(store->ReadRecord("inventory", record));  // kept from the first save
    EXPECT_TRUE(record.empty());
    // A record never saved gives false, unlike the empty inventory, which reads as true with no
    // bytes.
    EXPECT_FALSE(store->ReadRecord("furnaces", record));
}

TEST(WorldStoreTest, AWorldOpenInOneStoreIsRefusedToAnother) {
    ScratchFolder scratch;
    const std::string folder = scratch / "w1";
    std::unique_ptr<WorldStore> first = MakeWorld(folder);
    ASSERT_TRUE(first);

    OpenedStore result = WorldStore::Open(folder);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.kind(), StoreStatus::InUse);
    EXPECT_EQ(result.message(), "in use by another Vorrel");
    WorldInfo info;
    // Inspect reports the lock too, yet still fills in the description, which is how the list can
    // name a world being played.
    EXPECT_EQ(WorldStore::Inspect(folder, info).kind(), StoreStatus::InUse);
    EXPECT_EQ(info.name, "World 1");
    EXPECT_TRUE(first->Commit(SampleBatch(3)).ok()) << "the first store is unaffected";

    // Destroying the store gives up the lock, and the same folder opens at once.
    first.reset();
    result = WorldStore::Open(folder);
    EXPECT_TRUE(result) << result.message();
}

TEST(WorldStoreTest, CreateRefusesAFolderThatHoldsAWorld) {
    ScratchFolder scratch;
    const std::string folder = scratch / "w1";
    // Closed straight away, so the refusal below comes from the world being there and not from a
    // lock: the kind is Failed, not InUse.
    MakeWorld(folder).reset();
    const std::vector<uint8_t> before = ReadBytes(folder + "/world.db");
    // The description given here differs from the stored one, so an overwrite would show in the
    // bytes.
    OpenedStore result = WorldStore::Create(folder, WorldInfo{});
    EXPECT_FALSE(result);
    EXPECT_EQ(result.kind(), StoreStatus::Failed);
    EXPECT_EQ(ReadBytes(folder + "/world.db"), before);
}

// Every bad file is reported in words and left byte for byte as it was.
TEST(WorldStoreTest, DamagedForeignAndNewerFilesAreReportedAndLeftAlone) {
    ScratchFolder scratch;
    const std::vector<uint8_t> good = SavedWorldBytes(scratch);
    // With more than three pages, the cuts at one page, at two pages and at a page short of the
    // end are three different files.
    ASSERT_GT(good.size(), 4096u * 3);
    const size_t page = 4096;
    auto cut = [&](size_t bytes) { return std::vector<uint8_t>(good.begin(), good.begin() + bytes); };
    std::vector<uint8_t> headerFlipped = good;
    // Byte 5 lies within the 16-byte text that opens every SQLite database, so the file no longer
    // passes for one and counts as foreign, not damaged.
    headerFlipped[5] ^= 0xff;
    std::vector<uint8_t> random(good.size());
    std::mt19937 noise(1);
    std::generate(random.begin(), random.end(), [&] { return static_cast<uint8_t>(noise()); });
    std::vector<uint8_t> pagesScrambled = good;
    // Starts at the second page, leaving the header whole: the file still looks like a database
    // and has to be found damaged by reading further.
    for (size_t i = page; i < pagesScrambled.size(); i += 7) pagesScrambled[i] ^= 0x5a;

    // One bad file: its bytes, an optional change made by SQL, and what both Open and Inspect must
    // say. The message is matched only at its start.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* sqlAfterwards;  // run on the copy through SQLite itself, before the check
        StoreStatus expected;
        const char* message;  // start of the message
    };
    // Foreign means the file is not ours, Damaged that it is ours but unusable. Two rows turn on
    // number width. A size of 46340 is the largest whose square, 2147395600, fits in a signed
    // 32-bit integer. The size 4294967297 is 2^32 + 1 and would pass as 1 if its upper bits were
    // dropped, so it is held at 2147483647 and refused.
    const std::vector<Case> cases = {
        {"zero length", {}, nullptr, StoreStatus::Damaged, "damaged: "},
        {"one page", cut(page), nullptr, StoreStatus::Damaged, "damaged: "},
        {"two pages", cut(2 * page), nullptr, StoreStatus::Damaged, "damaged: "},
        {"a page short", cut(good.size() - page), nullptr, StoreStatus::Damaged, "damaged: "},
        {"header flipped", headerFlipped, nullptr, StoreStatus::Foreign, "not a Vorrel world"},
        {"random bytes", random, nullptr, StoreStatus::Foreign, "not a Vorrel world"},
        {"pages scrambled", pagesScrambled, nullptr, StoreStatus::Damaged, "damaged: "},
        {"another program's", good, "PRAGMA application_id = 1234", StoreStatus::Foreign, "not a Vorrel world"},
        {"newer format", good, "PRAGMA user_version = 3", StoreStatus::Newer, "made by a newer version of Vorrel"},
        {"no description", good, "DELETE FROM world", StoreStatus::Damaged, "damaged: "},
        // Cut inside the 100-byte header, or shorter than one: damaged, not someone else's file.
        {"cut in its header", cut(50), nullptr, StoreStatus::Damaged, "damaged: the world file is cut short"},
        {"SQLite's magic alone", cut(16), nullptr, StoreStatus::Damaged, "damaged: the world file is cut short"},
        {"a few bytes", {'h', 'i', '\n'}, nullptr, StoreStatus::Damaged, "damaged: the world file is cut short"},
        // A description that names no world this game makes, and a world that could never be saved.
        {"type 7", good, "UPDATE world SET type = 7", StoreStatus::Damaged, "damaged: world type 7 is unknown"},
        {"type -1", good, "UPDATE world SET type = -1", StoreStatus::Damaged, "damaged: world type -1 is unknown"},
        {"a 13-digit seed", good, "UPDATE world SET seed = 1234567890123", StoreStatus::Damaged,
         "damaged: seed 1234567890123 does not fit in 32 bits"},
        {"size 0", good, "UPDATE world SET size = 0", StoreStatus::Damaged, "damaged: world size 0 is not 1 to 46340"},
        {"size -3", good, "UPDATE world SET size = -3", StoreStatus::Damaged, "damaged: world size -3 is not 1 to"},
        {"size 100000", good, "UPDATE world SET size = 100000", StoreStatus::Damaged,
         "damaged: world size 100000 is not 1 to"},
        {"size beyond 32 bits", good, "UPDATE world SET size = 4294967297", StoreStatus::Damaged,
         "damaged: world size 2147483647 is not 1 to"},
        {"no chunks table", good, "DROP TABLE chunks", StoreStatus::Damaged,
         "damaged: the chunks table is missing or changed"},
        {"no records table", good, "DROP TABLE records", StoreStatus::Damaged,
         "damaged: the records table is missing or changed"},
        {"format 2 without its rules", good, "ALTER TABLE world DROP COLUMN rules", StoreStatus::Damaged,
         "damaged: the world table is missing or changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = scratch / "bad";
        // Each case starts in an empty folder, or a log left by the case before could be read with
        // this file.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/world.db";
        WriteBytes(path, c.bytes);
        if (c.sqlAfterwards) ExecSql(path, c.sqlAfterwards);
        // Read after the SQL has run, so that only changes made by Open and Inspect count.
        const std::vector<uint8_t> before = ReadBytes(path);

        OpenedStore result = WorldStore::Open(folder);
        std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
        EXPECT_FALSE(store);
        EXPECT_EQ(result.kind(), c.expected) << result.message();
        // rfind with position 0 can match only at the start, which makes this a test for a prefix.
        EXPECT_EQ(result.message().rfind(c.message, 0), 0u) << result.message();
        WorldInfo info;
        // The same file goes through the list's check, which must give the same kind and the very
        // same words as the load.
        const StoreResult inspected = WorldStore::Inspect(folder, info);
        EXPECT_EQ(inspected.kind(), c.expected);
        EXPECT_EQ(inspected.message(), result.message()) << "the list and the loader disagree";
        EXPECT_EQ(ReadBytes(path), before) << "the file was changed";
    }
}

// A world keeps the rules it was made with and the time of day it was saved at; a world of the
// first format, which had neither, opens as Classic at the day's start, and its first save makes
// it one of this format without losing a thing.
TEST(WorldStoreTest, RulesAndTimeOfDayAreKeptAndAnOlderWorldOpensClassicAndIsUpgradedByItsFirstSave) {
    ScratchFolder scratch;
    const std::string folder = scratch / "w1";
    SaveBatch batch = SampleBatch(1);
    batch.info.rules = WorldRules::Comfort(true);
    // 412.25 has an exact binary form, so it can be compared for equality after the round trip.
    batch.info.daySeconds = 412.25;
    {
        WorldInfo created = SampleInfo();
        created.rules = batch.info.rules;
        OpenedStore result = WorldStore::Create(folder, created);
        std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
        ASSERT_TRUE(store) << result.message();
        // Read before any commit: the rules come from Create alone.
        WorldInfo info;
        ASSERT_TRUE(store->ReadInfo(info));
        EXPECT_EQ(info.rules, WorldRules::Comfort(true)) << "the rules are kept from the moment the world exists";
        ASSERT_TRUE(store->Commit(batch).ok());
    }
    OpenedStore result = WorldStore::Open(folder);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    ASSERT_TRUE(store) << result.message();
    WorldInfo info;
    ASSERT_TRUE(store->ReadInfo(info));
    EXPECT_EQ(info, batch.info);
    store.reset();

    // The first format: no rules, no time of day.
    const std::string older = scratch / "older";
    std::filesystem::create_directory(older);
    WriteBytes(older + "/world.db", SavedWorldBytes(scratch));
    // Turns a current world into one of the first format by dropping the two columns it lacked and
    // lowering the version to match.
    ExecSql(older + "/world.db",
            "ALTER TABLE world DROP COLUMN rules; ALTER TABLE world DROP COLUMN day_seconds; PRAGMA user_version = 1");
    result = WorldStore::Open(older);
    store = std::move(result).valueOr(nullptr);
    ASSERT_TRUE(store) << result.message();
    ASSERT_TRUE(store->ReadInfo(info));
    // The sample leaves rules and time of day at their defaults, so a whole comparison also proves
    // what the lacking columns are read as.
    EXPECT_EQ(info, SampleBatch(1).info) << "Classic rules, the day at its start";
    EXPECT_EQ(info.rules, WorldRules{});
    SaveBatch next = SampleBatch(2);
    // A time other than the default, so that it reads back only if the upgraded table has a column
    // for it.
    next.info.daySeconds = 30.0;
    ASSERT_TRUE(store->Commit(next).ok());
    store.reset();
    // Opened afresh, so the values come from the file and not from anything the committing store
    // remembers.
    result = WorldStore::Open(older);
    store = std::move(result).valueOr(nullptr);
    ASSERT_TRUE(store) << result.message();
    ASSERT_TRUE(store->ReadInfo(info));
    EXPECT_EQ(info, next.info);
    // Naming a column that does not exist is an SQL error, so success shows that both columns are
    // back in the table.
    EXPECT_EQ(sqlite3_exec(store->database(), "SELECT rules, day_seconds FROM world", nullptr, nullptr, nullptr),
              SQLITE_OK)
        << "upgraded to this format";
    std::vector<std::pair<int, std::vector<uint8_t>>> chunks;
    ASSERT_TRUE(store->ReadChunks(chunks));
    EXPECT_EQ(chunks.size(), 2u) << "the first save's chunks survive the upgrade";
}

TEST(WorldStoreTest, BackupsKeepTheLastThreeCopies) {
    ScratchFolder scratch;
    const std::string folder = scratch / "w1";
    std::unique_ptr<WorldStore> store = MakeWorld(folder);
    // Each round saves and then backs up, so the four backups hold saves 1 to 4 in turn and the
    // first has to give way.
    for (uint32_t n = 1; n <= 4; ++n) {
        ASSERT_TRUE(store->Commit(SampleBatch(n)).ok());
        ASSERT_TRUE(store->Backup().ok());
    }
    for (int n = 1; n <= 3; ++n) {
        // backup-1 is the newest: it holds the fourth save, backup-3 the second.
        const std::string copy = scratch / ("copy" + std::to_string(n));
        // A store opens a folder holding world.db, so each backup is put under that name in a
        // folder of its own.
        std::filesystem::create_directory(copy);
        std::filesystem::copy_file(folder + "/backups/backup-" + std::to_string(n) + ".db", copy + "/world.db");
        OpenedStore result = WorldStore::Open(copy);
        std::unique_ptr<WorldStore> opened = std::move(result).valueOr(nullptr);
        ASSERT_TRUE(opened) << result.message();
        WorldInfo info;
        ASSERT_TRUE(opened->ReadInfo(info));
        // 5 - n turns the backup's number into its save: backup-1 holds save 4, backup-2 save 3
        // and backup-3 save 2.
        EXPECT_EQ(info, SampleBatch(static_cast<uint32_t>(5 - n)).info);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/backups/backup-4.db"));
}

namespace {

// Every file of a folder with a digest of its bytes.
std::map<std::string, size_t> FolderFiles(const std::string& folder) {
    // Paths are kept relative to the folder. Folders are entered as well, with the digest of no
    // bytes, so even a new empty one makes the maps differ.
    std::map<std::string, size_t> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::vector<uint8_t> bytes = entry.is_regular_file() ? ReadBytes(entry.path().string())
                                                                   : std::vector<uint8_t>{};
        files[std::filesystem::relative(entry.path(), folder).string()] = std::hash<std::string>{}(
            std::string(bytes.begin(), bytes.end()));
    }
    return files;
}

// The folder's world with `sql` committed into its write-ahead log and not yet checkpointed, as
// a game killed after that save leaves it: the log and (with `withIndex`) its index beside the
// file, copied while the connection that wrote them was still open.
void LeaveInLog(const std::string& folder, const char* sql, bool withIndex) {
    // Replaces `folder` with a copy taken at the right moment. No store may have the world open,
    // and `folder` plus "-copy" must not exist yet.
    const std::string path = folder + "/world.db";
    const std::string copy = folder + "-copy";
    std::filesystem::create_directory(copy);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // With automatic checkpoints off, the commit below stays in the log and is not moved into
    // world.db.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // Copied before sqlite3_close, because the last connection to close moves the log into the
    // database and deletes it.
    for (const char* name : {"world.db", "world.db-wal", "world.db-shm"})
        if (withIndex || std::string(name) != "world.db-shm")
            std::filesystem::copy_file(folder + "/" + name, copy + "/" + name);
    sqlite3_close(db);
    // The original has lost its log by now, so it is dropped and the copy takes its path.
    std::filesystem::remove_all(folder);
    std::filesystem::rename(copy, folder);
}

}  // namespace

// A refused world whose last save is still in its write-ahead log is neither checkpointed into
// its file nor stripped of its log, by the list or by a Load; a log of garbage beside a good
// world is not deleted by the list either.
TEST(WorldStoreTest, TheListAndTheChecksBeforeLoadingWriteNothing) {
    ScratchFolder scratch;
    const std::vector<uint8_t> good = SavedWorldBytes(scratch);
    // Noise from a fixed seed, the same on each run, stands in for a log without a valid header.
    std::vector<uint8_t> garbage(8192);
    std::mt19937 noise(7);
    std::generate(garbage.begin(), garbage.end(), [&] { return static_cast<uint8_t>(noise()); });
    // `sqlInLog` is the change that exists only in the log, or null for the garbage log;
    // `withIndex` says whether world.db-shm is there too.
    struct Case {
        const char* name;
        const char* sqlInLog;
        bool withIndex;
        StoreStatus expected;
    };
    // With its index (a game killed after the save) and without (a folder copied without it).
    const Case cases[] = {
        {"newer, in the log", "PRAGMA user_version = 3", true, StoreStatus::Newer},
        {"newer, in the log, no index", "PRAGMA user_version = 3", false, StoreStatus::Newer},
        {"description gone, in the log", "DELETE FROM world", true, StoreStatus::Damaged},
        {"type 7, in the log, no index", "UPDATE world SET type = 7", false, StoreStatus::Damaged},
        {"garbage log", nullptr, false, StoreStatus::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = scratch / "w";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        WriteBytes(folder + "/world.db", good);
        // world.db is the same good file in each case, so a refusal proves that the log was read
        // as well.
        if (c.sqlInLog)
            LeaveInLog(folder, c.sqlInLog, c.withIndex);
        else
            WriteBytes(folder + "/world.db-wal", garbage);
        const auto before = FolderFiles(folder);
        // Without a log in the folder the comparisons below would pass and prove nothing.
        ASSERT_TRUE(before.count("world.db-wal"));

        WorldInfo info;
        EXPECT_EQ(WorldStore::Inspect(folder, info).kind(), c.expected);
        EXPECT_EQ(FolderFiles(folder), before) << "listing changed the folder";
        if (c.expected == StoreStatus::Ok) continue;  // a good world may be played, and its log used
        // The refusal has to come before anything is written: opening the database the usual way
        // could move the log into the file on closing.
        OpenedStore result = WorldStore::Open(folder);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.kind(), c.expected) << result.message();
        EXPECT_EQ(FolderFiles(folder), before) << "a refused Load changed the folder";
    }
}

// The lock is on the world's file itself: removing any other path in the folder, or moving the
// folder, does not let a second game in.
TEST(WorldStoreTest, NoPathRemovedGetsAroundTheLock) {
    ScratchFolder scratch;
    const std::string folder = scratch / "w1";
    std::unique_ptr<WorldStore> first = MakeWorld(folder);
    ASSERT_TRUE(first);
    // Gives the folder something besides the database files for the loop to remove.
    ASSERT_TRUE(first->Backup().ok());
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Names beginning with world.db are spared, which keeps the log and its index along with
        // the database.
        if (name.rfind("world.db", 0) != 0) std::filesystem::remove_all(entry.path());
    }
    OpenedStore result = WorldStore::Open(folder);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.kind(), StoreStatus::InUse) << result.message();
    // Deleting asks for the same lock, so it cannot take the world from under the store that is
    // playing it.
    EXPECT_EQ(DeleteWorld(folder).kind(), StoreStatus::InUse);
    EXPECT_TRUE(std::filesystem::exists(folder + "/world.db"));

    const std::string moved = scratch / "moved";
    // A rename changes the path but not the file, so the lock held by `first` is met at the new
    // place too.
    std::filesystem::rename(folder, moved);
    result = WorldStore::Open(moved);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.kind(), StoreStatus::InUse) << result.message();
}

// A save into a file that is no longer at the world's path would be lost with the process: each
// commit checks first, and Create makes the world anew at its path.
TEST(WorldStoreTest, ASaveNoticesItsFileIsGone) {
    ScratchFolder scratch;
    const std::string folder = scratch / "w1";
    // One way for the file to leave its path while a store has it open. The functions refer to
    // `folder`, which is the same for each case.
    struct Removal {
        const char* name;
        std::function<void()> remove;
    };
    const Removal removals[] = {
        {"the folder deleted", [&] { std::filesystem::remove_all(folder); }},
        {"world.db deleted", [&] { std::filesystem::remove(folder + "/world.db"); }},
        {"world.db replaced by a copy",
         [&] {
             // The copy has the same bytes but is another file. Renaming it over world.db leaves
             // the store writing to a file with no name, so comparing contents or checking that
             // the path exists would miss it.
             std::filesystem::copy_file(folder + "/world.db", folder + "/copy");
             std::filesystem::rename(folder + "/copy", folder + "/world.db");
         }},
    };
    for (const Removal& removal : removals) {
        SCOPED_TRACE(removal.name);
        std::filesystem::remove_all(folder);
        std::unique_ptr<WorldStore> store = MakeWorld(folder);
        // A save works and the path check holds before the removal, so the refusal afterwards can
        // only come from the removal.
        ASSERT_TRUE(store->Commit(SampleBatch(1)).ok());
        EXPECT_TRUE(store->StillAtItsPath());
        removal.remove();
        EXPECT_FALSE(store->StillAtItsPath());
        // On Linux an open file can still be written after its name is gone, so SQLite alone might
        // report success. The commit must report Gone instead.
        const CommitResult gone = store->Commit(SampleBatch(2));
        EXPECT_EQ(gone.kind(), CommitFailure::Gone);
        EXPECT_EQ(gone.message(), "its file was deleted");
    }
    // A folder whose world.db is gone gets a new one in place, its other files kept.
    std::filesystem::remove_all(folder);
    std::unique_ptr<WorldStore> store = MakeWorld(folder);
    // The backup is the other file that has to outlive the new world.db.
    ASSERT_TRUE(store->Backup().ok());
    // Closed first, so Create meets a folder without a world and not one still held by a store.
    store.reset();
    std::filesystem::remove(folder + "/world.db");
    OpenedStore result = WorldStore::Create(folder, SampleInfo());
    store = std::move(result).valueOr(nullptr);
    ASSERT_TRUE(store) << result.message();
    EXPECT_TRUE(store->Commit(SampleBatch(3)).ok());
    EXPECT_TRUE(std::filesystem::exists(folder + "/backups/backup-1.db"));
    // Create must leave nothing under the temporary name beside the finished world, whatever
    // follows that prefix.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind(".world.db.new", 0), 0u) << "a temporary file was left";
}
