#pragma once
// WorldStore: one saved world's folder, its SQLite database and the lock that keeps a second game
// out of it.
// Contract:
//  - A world folder holds `world.db`, `lock` and `backups/`. The folder's name is an id the caller
//    picks; the world's display name lives only inside the database.
//  - Create builds the database under a temporary name and renames it into place (then syncs the
//    folder), so a folder never holds a half-made world.db.
//  - Open takes an exclusive flock on `lock` for the store's lifetime (the kernel drops it when the
//    process dies, however it dies), then checks the file before SQLite may write a byte to it:
//    the SQLite header, the application id, the format version and PRAGMA quick_check. A file
//    that fails is reported with words in StoreResult::message and left exactly as it was.
//  - Every Commit is one transaction in write-ahead-log mode with synchronous=FULL: after a crash
//    or a power cut the database holds the last committed save whole, never a mix of two.
//  - A failed Commit rolls back and says why (disk full, not writable, other); the previous save
//    stays as it was and the store stays usable for the next try.
//  - Chunk and record blobs are opaque here (chunks: save/chunk_codec.h). Values bound into SQL
//    always go through parameters, paths included.
//  - One thread uses a store at a time.
//  - Format 2 keeps the world's rules and its time of day in its description. A format 1 world
//    opens with Classic rules and the day at its start, and its first Commit makes it format 2 in
//    the same transaction.
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "world/world_rules.h"

struct WorldInfo {
    std::string name;
    int type = 1;  // ChunkType
    int64_t seed = 0;
    int size = 16;  // chunks along a side
    int64_t createdAt = 0;   // seconds since the epoch
    int64_t lastPlayed = 0;  // seconds since the epoch
    WorldRules rules;        // chosen at creation, never changed
    double daySeconds = 0.0;  // the world's time of day when it was saved, 0 to 600

    bool operator==(const WorldInfo&) const = default;
};

enum class StoreStatus {
    Ok,
    Missing,   // no world.db in the folder
    InUse,     // another game holds the world's lock
    Foreign,   // not a Vorrel world (not SQLite, or another program's database)
    Newer,     // made by a newer version of the game
    Damaged,   // SQLite's own checks fail, or the file is empty or cut short
    Failed,    // the system refused (permissions, disk full, out of memory)
};

struct StoreResult {
    StoreStatus status = StoreStatus::Ok;
    std::string message;  // for the player: "made by a newer version of Vorrel", "damaged: ..."
    bool ok() const { return status == StoreStatus::Ok; }
};

enum class CommitFailure { None, DiskFull, NotWritable, Other };

struct CommitResult {
    CommitFailure failure = CommitFailure::None;
    std::string message;  // "disk full", "folder not writable", or SQLite's words
    bool ok() const { return failure == CommitFailure::None; }
};

// Everything one save writes, in one transaction. Chunks not named keep their stored blob;
// `removedChunks` go back to what generation makes.
struct SaveBatch {
    WorldInfo info;
    std::vector<std::pair<int, std::vector<uint8_t>>> chunks;
    std::vector<int> removedChunks;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> records;  // player, inventory, ...
};

class WorldStore {
public:
    static constexpr uint32_t kApplicationId = 0x566F726C;  // "Vorl"
    static constexpr int kFormatVersion = 2;
    static constexpr int kBackupsKept = 3;

    static std::unique_ptr<WorldStore> Create(const std::string& folder, const WorldInfo& info, StoreResult& result);
    static std::unique_ptr<WorldStore> Open(const std::string& folder, StoreResult& result);
    // For a list of worlds: what Open would answer and the world's info, without keeping the
    // world open. A world in use is reported as such, with its info when it can be read.
    static StoreResult Inspect(const std::string& folder, WorldInfo& info);

    ~WorldStore();
    WorldStore(const WorldStore&) = delete;
    WorldStore& operator=(const WorldStore&) = delete;

    CommitResult Commit(const SaveBatch& batch);
    bool ReadInfo(WorldInfo& info);
    bool ReadChunks(std::vector<std::pair<int, std::vector<uint8_t>>>& chunks);
    bool ReadRecord(const std::string& key, std::vector<uint8_t>& data);
    // A consistent copy of the database as backups/backup-1.db; older copies move up to
    // backup-3.db and the oldest goes.
    StoreResult Backup();

    const std::string& folder() const { return folder_; }
    sqlite3* database() { return db_; }

private:
    WorldStore(std::string folder, int lockFd, sqlite3* db) : folder_(std::move(folder)), lockFd_(lockFd), db_(db) {}

    std::string folder_;
    int lockFd_ = -1;
    sqlite3* db_ = nullptr;
};

// Words for a status, as the world list shows them.
const char* StoreStatusText(StoreStatus status);
