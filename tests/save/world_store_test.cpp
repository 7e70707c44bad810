#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>

#include "save/world_store.h"
#include "support.h"

namespace {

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

SaveBatch SampleBatch(uint32_t seed) {
    SaveBatch batch;
    batch.info = SampleInfo();
    batch.info.lastPlayed += seed;
    batch.chunks = {{0, EncodeChunkCells(SeededCells(seed))}, {35, EncodeChunkCells(SeededCells(seed + 1))}};
    batch.records = {{"player", {1, 2, 3, static_cast<uint8_t>(seed)}}, {"inventory", {}}};
    return batch;
}

std::unique_ptr<WorldStore> MakeWorld(const std::string& folder) {
    StoreResult result;
    std::unique_ptr<WorldStore> store = WorldStore::Create(folder, SampleInfo(), result);
    EXPECT_TRUE(result.ok()) << result.message;
    return store;
}

// A valid world with one save in it, closed, so its file can be copied and damaged.
std::vector<uint8_t> SavedWorldBytes(const ScratchFolder& scratch) {
    const std::string folder = scratch / "template";
    {
        std::unique_ptr<WorldStore> store = MakeWorld(folder);
        EXPECT_TRUE(store->Commit(SampleBatch(1)).ok());
    }
    return ReadBytes(folder + "/world.db");
}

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
        SaveBatch second = SampleBatch(2);
        second.chunks = {{35, EncodeChunkCells(SeededCells(50))}, {7, EncodeChunkCells(ChunkCells{})}};
        second.removedChunks = {0};
        second.records = {{"player", {9}}};
        ASSERT_TRUE(store->Commit(second).ok());
    }
    StoreResult result;
    std::unique_ptr<WorldStore> store = WorldStore::Open(folder, result);
    ASSERT_TRUE(result.ok()) << result.message;
    WorldInfo info;
    ASSERT_TRUE(store->ReadInfo(info));
    EXPECT_EQ(info, SampleBatch(2).info);
    std::vector<std::pair<int, std::vector<uint8_t>>> chunks;
    ASSERT_TRUE(store->ReadChunks(chunks));
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].first, 7);
    EXPECT_EQ(chunks[1].first, 35);
    ChunkCells cells;
    ASSERT_EQ(DecodeChunkCells(chunks[1].second.data(), chunks[1].second.size(), cells), ChunkDecodeError::None);
    EXPECT_TRUE(cells == SeededCells(50));
    std::vector<uint8_t> record;
    ASSERT_TRUE(store->ReadRecord("player", record));
    EXPECT_EQ(record, std::vector<uint8_t>{9});
    ASSERT_TRUE(store->ReadRecord("inventory", record));  // kept from the first save
    EXPECT_TRUE(record.empty());
    EXPECT_FALSE(store->ReadRecord("furnaces", record));
}

TEST(WorldStoreTest, AWorldOpenInOneStoreIsRefusedToAnother) {
    ScratchFolder scratch;
    const std::string folder = scratch / "w1";
    std::unique_ptr<WorldStore> first = MakeWorld(folder);
    ASSERT_TRUE(first);

    StoreResult result;
    EXPECT_FALSE(WorldStore::Open(folder, result));
    EXPECT_EQ(result.status, StoreStatus::InUse);
    EXPECT_EQ(result.message, "in use by another Vorrel");
    WorldInfo info;
    EXPECT_EQ(WorldStore::Inspect(folder, info).status, StoreStatus::InUse);
    EXPECT_EQ(info.name, "World 1");
    EXPECT_TRUE(first->Commit(SampleBatch(3)).ok()) << "the first store is unaffected";

    first.reset();
    EXPECT_TRUE(WorldStore::Open(folder, result)) << result.message;
}

TEST(WorldStoreTest, CreateRefusesAFolderThatHoldsAWorld) {
    ScratchFolder scratch;
    const std::string folder = scratch / "w1";
    MakeWorld(folder).reset();
    const std::vector<uint8_t> before = ReadBytes(folder + "/world.db");
    StoreResult result;
    EXPECT_FALSE(WorldStore::Create(folder, WorldInfo{}, result));
    EXPECT_EQ(result.status, StoreStatus::Failed);
    EXPECT_EQ(ReadBytes(folder + "/world.db"), before);
}

// Every bad file is reported in words and left byte for byte as it was.
TEST(WorldStoreTest, DamagedForeignAndNewerFilesAreReportedAndLeftAlone) {
    ScratchFolder scratch;
    const std::vector<uint8_t> good = SavedWorldBytes(scratch);
    ASSERT_GT(good.size(), 4096u * 3);
    const size_t page = 4096;
    auto cut = [&](size_t bytes) { return std::vector<uint8_t>(good.begin(), good.begin() + bytes); };
    std::vector<uint8_t> headerFlipped = good;
    headerFlipped[5] ^= 0xff;
    std::vector<uint8_t> random(good.size());
    std::mt19937 noise(1);
    std::generate(random.begin(), random.end(), [&] { return static_cast<uint8_t>(noise()); });
    std::vector<uint8_t> pagesScrambled = good;
    for (size_t i = page; i < pagesScrambled.size(); i += 7) pagesScrambled[i] ^= 0x5a;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* sqlAfterwards;  // run on the copy through SQLite itself, before the check
        StoreStatus expected;
        const char* message;  // start of the message
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = scratch / "bad";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/world.db";
        WriteBytes(path, c.bytes);
        if (c.sqlAfterwards) ExecSql(path, c.sqlAfterwards);
        const std::vector<uint8_t> before = ReadBytes(path);

        StoreResult result;
        std::unique_ptr<WorldStore> store = WorldStore::Open(folder, result);
        EXPECT_FALSE(store);
        EXPECT_EQ(result.status, c.expected) << result.message;
        EXPECT_EQ(result.message.rfind(c.message, 0), 0u) << result.message;
        WorldInfo info;
        EXPECT_EQ(WorldStore::Inspect(folder, info).status, c.expected);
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
    batch.info.daySeconds = 412.25;
    {
        StoreResult result;
        WorldInfo created = SampleInfo();
        created.rules = batch.info.rules;
        std::unique_ptr<WorldStore> store = WorldStore::Create(folder, created, result);
        ASSERT_TRUE(store) << result.message;
        WorldInfo info;
        ASSERT_TRUE(store->ReadInfo(info));
        EXPECT_EQ(info.rules, WorldRules::Comfort(true)) << "the rules are kept from the moment the world exists";
        ASSERT_TRUE(store->Commit(batch).ok());
    }
    StoreResult result;
    std::unique_ptr<WorldStore> store = WorldStore::Open(folder, result);
    ASSERT_TRUE(store) << result.message;
    WorldInfo info;
    ASSERT_TRUE(store->ReadInfo(info));
    EXPECT_EQ(info, batch.info);
    store.reset();

    // The first format: no rules, no time of day.
    const std::string older = scratch / "older";
    std::filesystem::create_directory(older);
    WriteBytes(older + "/world.db", SavedWorldBytes(scratch));
    ExecSql(older + "/world.db",
            "ALTER TABLE world DROP COLUMN rules; ALTER TABLE world DROP COLUMN day_seconds; PRAGMA user_version = 1");
    store = WorldStore::Open(older, result);
    ASSERT_TRUE(store) << result.message;
    ASSERT_TRUE(store->ReadInfo(info));
    EXPECT_EQ(info, SampleBatch(1).info) << "Classic rules, the day at its start";
    EXPECT_EQ(info.rules, WorldRules{});
    SaveBatch next = SampleBatch(2);
    next.info.daySeconds = 30.0;
    ASSERT_TRUE(store->Commit(next).ok());
    store.reset();
    store = WorldStore::Open(older, result);
    ASSERT_TRUE(store) << result.message;
    ASSERT_TRUE(store->ReadInfo(info));
    EXPECT_EQ(info, next.info);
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
    for (uint32_t n = 1; n <= 4; ++n) {
        ASSERT_TRUE(store->Commit(SampleBatch(n)).ok());
        ASSERT_TRUE(store->Backup().ok());
    }
    for (int n = 1; n <= 3; ++n) {
        // backup-1 is the newest: it holds the fourth save, backup-3 the second.
        const std::string copy = scratch / ("copy" + std::to_string(n));
        std::filesystem::create_directory(copy);
        std::filesystem::copy_file(folder + "/backups/backup-" + std::to_string(n) + ".db", copy + "/world.db");
        StoreResult result;
        std::unique_ptr<WorldStore> opened = WorldStore::Open(copy, result);
        ASSERT_TRUE(opened) << result.message;
        WorldInfo info;
        ASSERT_TRUE(opened->ReadInfo(info));
        EXPECT_EQ(info, SampleBatch(static_cast<uint32_t>(5 - n)).info);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/backups/backup-4.db"));
}
