#pragma once
// WorldStore: one saved world's folder, its SQLite database, and the lock on it that keeps a
// second game out.
// Contract:
//  - A world folder holds `world.db` and `backups/`. The folder's name is an id the caller picks;
//    the world's display name lives only inside the database.
//  - Create makes a new folder whole: under a temporary name beside it (`.new-<id>-XXXXXX`), the
//    database written and synced there, then the folder renamed into place and its parent synced.
//    A folder that already exists but holds no world.db (a world whose file was deleted while it
//    was played) gets its database made under a temporary name inside it and linked into place.
//    Either way no path ever names a half-made world; what a killed Create leaves has a temporary
//    name, which RemoveCreationLeftovers (save/world_folder.h) clears at the next start.
//  - Open is for playing (or renaming) a world. It takes a lock on the database file itself (an
//    open-file-description lock on a byte far past SQLite's own, which the kernel drops with the
//    process, however it dies): no path in the folder can be removed to get around it. Then it
//    checks the file read-only, without SQLite writing or checkpointing a byte: the SQLite header,
//    the application id, the format version, PRAGMA quick_check, the tables and the world's
//    description (CheckWorldDescription). Only a file that passed is opened read-write. A file
//    that fails is reported with words in its StoreResult's message() and left exactly as it was, its
//    write-ahead log and index included.
//  - Inspect is for the list: the same checks, read-only (through the file system of
//    save/read_only_vfs.h, or SQLite's `immutable` open when there is no write-ahead log), taking
//    no lock and writing nothing, not even a file beside the world. A world another game has open is
//    reported as such. A failure of the disk (full, unreadable) is told as such, never as damage.
//    A world folder that is a symbolic link is reported as a link and never opened for writing.
//  - A process must not Inspect or Open a world it holds open itself: any other descriptor of
//    the file, once closed, drops SQLite's own locks on it. The game never does (the list is shown
//    only while no game is played).
//  - Every Commit is one transaction in write-ahead-log mode with synchronous=FULL: after a crash
//    or a power cut the database holds the last committed save whole, never a mix of two.
//  - Each Commit first checks that the file it writes is still the one at the world's path (its
//    device and inode); if not (the folder or world.db deleted or replaced), it writes nothing and
//    fails with CommitFailure::Gone.
//  - A failed Commit rolls back and says why (disk full, not writable, gone, other); the previous
//    save stays as it was and the store stays usable for the next try.
//  - Chunk and record blobs are opaque here (chunks: save/chunk_codec.h). Values bound into SQL
//    always go through parameters, paths included.
//  - The players who joined a hosted world are kept by name in a table of their own, made by the
//    first save that holds one; a world without it (any world made before, or never hosted) reads
//    as having none, and a game that does not know the table leaves it as it is.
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

#include "engine/result.h"
#include "world/world_rules.h"

struct WorldInfo {
    std::string name;
    int type = 1;  // ChunkType
    int64_t seed = 0;
    int size = 16;            // chunks along a side
    int64_t createdAt = 0;    // seconds since the epoch
    int64_t lastPlayed = 0;   // seconds since the epoch
    WorldRules rules;         // chosen at creation, never changed
    double daySeconds = 0.0;  // the world's time of day when it was saved, 0 to 600

    bool operator==(const WorldInfo&) const = default;
};

enum class StoreStatus {
    Ok,
    Missing,  // no world.db in the folder
    InUse,    // another game holds the world's lock
    Foreign,  // not a Vorrel world (not SQLite, or another program's database)
    Newer,    // made by a newer version of the game
    Damaged,  // SQLite's own checks fail, the file is cut short, or its description is invalid
    Failed,   // the system refused (permissions, disk full, out of memory)
    Link,     // the world's folder is a symbolic link: listed, never opened for writing
};

// Its message is for the player: "made by a newer version of Vorrel", "damaged: ...".
using StoreResult = Result<void, StoreStatus>;

enum class CommitFailure { None, DiskFull, NotWritable, Gone, Other };

// Its message: "disk full", "folder not writable", "its file was deleted", or SQLite's words.
using CommitResult = Result<void, CommitFailure>;

// Everything one save writes, in one transaction. Chunks not named keep their stored blob;
// `removedChunks` go back to what generation makes.
struct SaveBatch {
    WorldInfo info;
    std::vector<std::pair<int, std::vector<uint8_t>>> chunks;
    std::vector<int> removedChunks;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> records;  // player, inventory, ...
    std::vector<std::pair<std::string, std::vector<uint8_t>>> players;  // by name
};

class WorldStore;
// A store open for playing, or why the world cannot be played (a StoreStatus and its words).
using OpenedStore = Result<std::unique_ptr<WorldStore>, StoreStatus>;

class WorldStore {
public:
    static constexpr uint32_t kApplicationId = 0x566F726C;  // "Vorl"
    static constexpr int kFormatVersion = 2;
    static constexpr int kBackupsKept = 3;
    // The byte of world.db the lock is on: far past any page of a world, and past SQLite's own
    // lock bytes at 1 GiB.
    static constexpr int64_t kLockByte = int64_t(1) << 62;

    static OpenedStore Create(const std::string& folder, const WorldInfo& info);
    static OpenedStore Open(const std::string& folder);
    // For a list of worlds: what Open would answer and the world's info, read-only, taking no
    // lock and writing nothing. A world in use is reported as such, with its info when it can be
    // read; a folder that is a link, with its info and StoreStatus::Link.
    static StoreResult Inspect(const std::string& folder, WorldInfo& info);

    ~WorldStore();
    WorldStore(const WorldStore&) = delete;
    WorldStore& operator=(const WorldStore&) = delete;

    CommitResult Commit(const SaveBatch& batch);
    bool ReadInfo(WorldInfo& info);
    bool ReadChunks(std::vector<std::pair<int, std::vector<uint8_t>>>& chunks);
    bool ReadRecord(const std::string& key, std::vector<uint8_t>& data);
    // Every player kept by name; false only when the table is there and cannot be read.
    bool ReadPlayers(std::vector<std::pair<std::string, std::vector<uint8_t>>>& players);
    // A consistent copy of the database as backups/backup-1.db; older copies move up to
    // backup-3.db and the oldest goes.
    StoreResult Backup();

    const std::string& folder() const { return folder_; }
    sqlite3* database() { return db_; }
    // Whether the file this store writes is still the one at the world's path. Only looks at the
    // path and the open file: safe beside a thread that commits.
    bool StillAtItsPath() const;

private:
    WorldStore(std::string folder, int lockFd, sqlite3* db) : folder_(std::move(folder)), lockFd_(lockFd), db_(db) {}

    std::string folder_;
    int lockFd_ = -1;  // world.db, holding the lock
    sqlite3* db_ = nullptr;
};

// Words for a status, as the world list shows them.
const char* StoreStatusText(StoreStatus status);

// Whether a world's description can be a world this game makes; when not, StoreStatus::Damaged
// and why ("damaged: world type 7 is unknown", "damaged: seed 1234567890123 does not fit in 32
// bits", "damaged: world size 0 is not 1 to 46340"). One rule for the list, the loader and the
// world tool.
StoreResult CheckWorldDescription(const WorldInfo& info);
