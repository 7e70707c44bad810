#include "save/world_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kDatabaseName = "world.db";
constexpr const char* kLockName = "lock";
constexpr const char* kBackupFolder = "backups";
constexpr size_t kHeaderBytes = 100;

std::string Join(const std::string& folder, const char* name) { return folder + "/" + name; }

// Statement with RAII finalisation; every value goes in through bind, never through the text.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// An empty vector may have no storage, and a null blob pointer would bind NULL, not zero bytes.
void BindBlob(sqlite3_stmt* stmt, int index, const std::vector<uint8_t>& blob) {
    if (blob.empty())
        sqlite3_bind_zeroblob(stmt, index, 0);
    else
        sqlite3_bind_blob(stmt, index, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

int64_t QueryInt(sqlite3* db, const char* sql, int64_t fallback) {
    Statement s(db, sql);
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return fallback;
    return sqlite3_column_int64(s.get(), 0);
}

uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

StoreResult Fail(StoreStatus status, std::string message) { return StoreResult{status, std::move(message)}; }

bool NotWritable(int error) { return error == EROFS || error == EACCES || error == EPERM; }

// Why the lock or the folder could not be had, in the words a player sees.
StoreResult LockFailure(bool busy, int error) {
    if (busy) return Fail(StoreStatus::InUse, StoreStatusText(StoreStatus::InUse));
    if (NotWritable(error)) return Fail(StoreStatus::Failed, "folder not writable");
    if (error == ENOSPC || error == EDQUOT) return Fail(StoreStatus::Failed, "disk full");
    return Fail(StoreStatus::Failed, std::string("cannot lock the world folder: ") + std::strerror(error));
}

// Reads the file's header ourselves, so that a foreign or newer file is refused before SQLite
// opens it for writing (opening in WAL mode may write the header).
StoreResult CheckHeader(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Fail(StoreStatus::Missing, "no saved world here")
                               : Fail(StoreStatus::Failed, std::string("cannot read: ") + std::strerror(errno));
    struct stat st {};
    unsigned char header[kHeaderBytes];
    const bool statted = fstat(fd, &st) == 0;
    const ssize_t got = statted ? pread(fd, header, sizeof header, 0) : -1;
    close(fd);
    if (!statted || got < 0) return Fail(StoreStatus::Failed, "cannot read the world file");
    if (st.st_size == 0) return Fail(StoreStatus::Damaged, "damaged: the world file is empty");
    if (got < static_cast<ssize_t>(kHeaderBytes) || std::memcmp(header, "SQLite format 3", 16) != 0)
        return Fail(StoreStatus::Foreign, "not a Vorrel world");
    if (BigEndian32(header + 68) != WorldStore::kApplicationId) return Fail(StoreStatus::Foreign, "not a Vorrel world");
    // The page size and page count say how long the file must be at least, unless a write-ahead
    // log still holds pages: a checkpoint that met a full disk may have written the new header
    // and not yet the pages it counts, and the log completes them when the world opens.
    uint32_t pageSize = (uint32_t(header[16]) << 8) | header[17];
    if (pageSize == 1) pageSize = 65536;
    const uint32_t pageCount = BigEndian32(header + 28);
    struct stat log {};
    const bool logHoldsPages = stat((path + "-wal").c_str(), &log) == 0 && log.st_size > 0;
    if (pageSize < 512 || (!logHoldsPages && static_cast<uint64_t>(st.st_size) < uint64_t(pageSize) * pageCount))
        return Fail(StoreStatus::Damaged, "damaged: the world file is cut short");
    return StoreResult{};
}

// flock, not SQLite's fcntl locks: it belongs to this open file, so a second store in the same
// process is refused too, and the kernel drops it with the process.
// The lock's descriptor, or -1 with `result` saying why in a player's words.
int TakeLock(const std::string& folder, StoreResult& result) {
    const int fd = open(Join(folder, kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        result = LockFailure(false, errno);
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        result = LockFailure(error == EWOULDBLOCK, error);
        return -1;
    }
    return fd;
}

sqlite3* OpenDatabase(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // A busy database here is a bug (the lock keeps other games out), not something to wait for.
    sqlite3_busy_timeout(db, 0);
    return db;
}

bool ApplyDurability(sqlite3* db) {
    return Exec(db, "PRAGMA journal_mode=WAL") && Exec(db, "PRAGMA synchronous=FULL") &&
           Exec(db, "PRAGMA foreign_keys=OFF");
}

const char* kSchema =
    "CREATE TABLE world(id INTEGER PRIMARY KEY CHECK (id = 1), name TEXT NOT NULL, type INTEGER NOT NULL,"
    " seed INTEGER NOT NULL, size INTEGER NOT NULL, created_at INTEGER NOT NULL, last_played INTEGER NOT NULL,"
    " rules INTEGER NOT NULL DEFAULT 0, day_seconds REAL NOT NULL DEFAULT 0);"
    "CREATE TABLE chunks(idx INTEGER PRIMARY KEY, data BLOB NOT NULL);"
    "CREATE TABLE records(key TEXT PRIMARY KEY, data BLOB NOT NULL);";

// Format 1 had neither rules nor a time of day: its worlds are Classic, their day at its start.
const char* kFormat2FromFormat1 =
    "ALTER TABLE world ADD COLUMN rules INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE world ADD COLUMN day_seconds REAL NOT NULL DEFAULT 0;"
    "PRAGMA user_version=2;";

int64_t FormatVersion(sqlite3* db) { return QueryInt(db, "PRAGMA user_version", -1); }

bool WriteInfo(sqlite3* db, const WorldInfo& info) {
    Statement s(db,
                "INSERT OR REPLACE INTO world(id, name, type, seed, size, created_at, last_played, rules, day_seconds)"
                " VALUES(1, ?, ?, ?, ?, ?, ?, ?, ?)");
    if (!s) return false;
    sqlite3_bind_text(s.get(), 1, info.name.c_str(), static_cast<int>(info.name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(s.get(), 2, info.type);
    sqlite3_bind_int64(s.get(), 3, info.seed);
    sqlite3_bind_int(s.get(), 4, info.size);
    sqlite3_bind_int64(s.get(), 5, info.createdAt);
    sqlite3_bind_int64(s.get(), 6, info.lastPlayed);
    sqlite3_bind_int64(s.get(), 7, info.rules.Bits());
    sqlite3_bind_double(s.get(), 8, info.daySeconds);
    return sqlite3_step(s.get()) == SQLITE_DONE;
}

CommitResult CommitFailed(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    const int err = sqlite3_system_errno(db);
    CommitResult result;
    if ((code & 0xff) == SQLITE_FULL || err == ENOSPC || err == EDQUOT) {
        result.failure = CommitFailure::DiskFull;
        result.message = "disk full";
    } else if ((code & 0xff) == SQLITE_READONLY || (code & 0xff) == SQLITE_PERM || (code & 0xff) == SQLITE_CANTOPEN ||
               err == EACCES || err == EPERM || err == EROFS) {
        result.failure = CommitFailure::NotWritable;
        result.message = "folder not writable";
    } else {
        result.failure = CommitFailure::Other;
        result.message = sqlite3_errmsg(db);
    }
    return result;
}

}  // namespace

const char* StoreStatusText(StoreStatus status) {
    switch (status) {
    case StoreStatus::Ok: return "ok";
    case StoreStatus::Missing: return "no saved world";
    case StoreStatus::InUse: return "in use by another Vorrel";
    case StoreStatus::Foreign: return "not a Vorrel world";
    case StoreStatus::Newer: return "made by a newer version of Vorrel";
    case StoreStatus::Damaged: return "damaged";
    case StoreStatus::Failed: return "cannot be opened";
    }
    return "unknown";
}

WorldStore::~WorldStore() {
    if (db_) sqlite3_close(db_);
    if (lockFd_ >= 0) close(lockFd_);  // releases the flock
}

std::unique_ptr<WorldStore> WorldStore::Create(const std::string& folder, const WorldInfo& info, StoreResult& result) {
    result = StoreResult{};
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        result = LockFailure(false, errno);
        return nullptr;
    }
    const int lockFd = TakeLock(folder, result);
    if (lockFd < 0) return nullptr;
    const std::string path = Join(folder, kDatabaseName);
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        close(lockFd);
        result = Fail(StoreStatus::Failed, "a world already exists here");
        return nullptr;
    }
    const std::string temporary = path + ".new";
    unlink(temporary.c_str());  // what a crash during an earlier Create left
    sqlite3* db = OpenDatabase(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    bool made = db != nullptr && Exec(db, "PRAGMA journal_mode=DELETE") && Exec(db, "PRAGMA synchronous=FULL");
    if (made) {
        const std::string pragmas = "PRAGMA application_id=" + std::to_string(static_cast<int32_t>(kApplicationId)) +
                                    "; PRAGMA user_version=" + std::to_string(kFormatVersion) + ";";
        made = Exec(db, "BEGIN") && Exec(db, pragmas.c_str()) && Exec(db, kSchema) && WriteInfo(db, info) &&
               Exec(db, "COMMIT") && Exec(db, "PRAGMA journal_mode=WAL");
    }
    std::string why = db ? sqlite3_errmsg(db) : "cannot create the world file";
    sqlite3_close(db);
    if (!made || rename(temporary.c_str(), path.c_str()) != 0 || !SyncFolder(folder)) {
        unlink(temporary.c_str());
        close(lockFd);
        result = Fail(StoreStatus::Failed, "cannot create the world: " + why);
        return nullptr;
    }
    close(lockFd);
    return Open(folder, result);
}

std::unique_ptr<WorldStore> WorldStore::Open(const std::string& folder, StoreResult& result) {
    const int lockFd = TakeLock(folder, result);
    if (lockFd < 0) return nullptr;
    const std::string path = Join(folder, kDatabaseName);
    result = CheckHeader(path);
    if (!result.ok()) {
        close(lockFd);
        return nullptr;
    }
    // No CREATE: a file that vanished since the header check must not come back empty.
    sqlite3* db = OpenDatabase(path, SQLITE_OPEN_READWRITE);
    if (!db) {
        close(lockFd);
        result = Fail(StoreStatus::Failed, "cannot open the world file");
        return nullptr;
    }
    std::unique_ptr<WorldStore> store(new WorldStore(folder, lockFd, db));
    // Read the version through SQLite: the newest committed value may still be in the log.
    const int64_t version = FormatVersion(db);
    if (version > kFormatVersion) {
        result = Fail(StoreStatus::Newer, StoreStatusText(StoreStatus::Newer));
        return nullptr;
    }
    if (version < 1) {
        result = Fail(StoreStatus::Damaged, "damaged: no format version");
        return nullptr;
    }
    {
        Statement check(db, "PRAGMA quick_check");
        const int step = check ? sqlite3_step(check.get()) : SQLITE_ERROR;
        if (step != SQLITE_ROW) {
            result = Fail(StoreStatus::Damaged, std::string("damaged: ") + sqlite3_errmsg(db));
            return nullptr;
        }
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (verdict == nullptr || std::strcmp(verdict, "ok") != 0) {
            result = Fail(StoreStatus::Damaged, std::string("damaged: ") + (verdict ? verdict : "unreadable"));
            return nullptr;
        }
    }
    WorldInfo info;
    if (!store->ReadInfo(info)) {
        result = Fail(StoreStatus::Damaged, "damaged: the world's description is missing");
        return nullptr;
    }
    if (!ApplyDurability(db)) {
        result = Fail(StoreStatus::Failed, std::string("cannot open the world: ") + sqlite3_errmsg(db));
        return nullptr;
    }
    result = StoreResult{};
    return store;
}

StoreResult WorldStore::Inspect(const std::string& folder, WorldInfo& info) {
    StoreResult result;
    std::unique_ptr<WorldStore> store = Open(folder, result);
    if (store) {
        store->ReadInfo(info);
        return result;
    }
    if (result.status == StoreStatus::InUse) {
        // The owner keeps the file sound; a read-only look at its description is harmless.
        sqlite3* db = OpenDatabase(Join(folder, kDatabaseName), SQLITE_OPEN_READONLY);
        if (db) {
            WorldStore reader(folder, -1, db);
            reader.ReadInfo(info);
        }
    }
    return result;
}

bool WorldStore::ReadInfo(WorldInfo& info) {
    const bool format1 = FormatVersion(db_) < 2;
    Statement s(db_, format1 ? "SELECT name, type, seed, size, created_at, last_played, 0, 0.0 FROM world WHERE id = 1"
                             : "SELECT name, type, seed, size, created_at, last_played, rules, day_seconds FROM world"
                               " WHERE id = 1");
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW) return false;
    const unsigned char* name = sqlite3_column_text(s.get(), 0);
    info.name = name ? reinterpret_cast<const char*>(name) : "";
    info.type = sqlite3_column_int(s.get(), 1);
    info.seed = sqlite3_column_int64(s.get(), 2);
    info.size = sqlite3_column_int(s.get(), 3);
    info.createdAt = sqlite3_column_int64(s.get(), 4);
    info.lastPlayed = sqlite3_column_int64(s.get(), 5);
    info.rules = WorldRules::FromBits(static_cast<uint32_t>(sqlite3_column_int64(s.get(), 6)));
    info.daySeconds = sqlite3_column_double(s.get(), 7);
    return true;
}

bool WorldStore::ReadChunks(std::vector<std::pair<int, std::vector<uint8_t>>>& chunks) {
    chunks.clear();
    Statement s(db_, "SELECT idx, data FROM chunks ORDER BY idx");
    if (!s) return false;
    int step;
    while ((step = sqlite3_step(s.get())) == SQLITE_ROW) {
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(s.get(), 1));
        const int bytes = sqlite3_column_bytes(s.get(), 1);
        chunks.emplace_back(static_cast<int>(sqlite3_column_int64(s.get(), 0)),
                            std::vector<uint8_t>(data, data + (data ? bytes : 0)));
    }
    return step == SQLITE_DONE;
}

bool WorldStore::ReadRecord(const std::string& key, std::vector<uint8_t>& data) {
    Statement s(db_, "SELECT data FROM records WHERE key = ?");
    if (!s) return false;
    sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_ROW) return false;
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(s.get(), 0));
    data.assign(bytes, bytes + (bytes ? sqlite3_column_bytes(s.get(), 0) : 0));
    return true;
}

CommitResult WorldStore::Commit(const SaveBatch& batch) {
    if (!Exec(db_, "BEGIN IMMEDIATE")) return CommitFailed(db_);
    bool written = FormatVersion(db_) >= 2 || Exec(db_, kFormat2FromFormat1);
    written = written && WriteInfo(db_, batch.info);
    if (written) {
        Statement put(db_, "INSERT OR REPLACE INTO chunks(idx, data) VALUES(?, ?)");
        written = static_cast<bool>(put);
        for (size_t i = 0; written && i < batch.chunks.size(); ++i) {
            const auto& [index, blob] = batch.chunks[i];
            sqlite3_bind_int(put.get(), 1, index);
            BindBlob(put.get(), 2, blob);
            written = sqlite3_step(put.get()) == SQLITE_DONE;
            sqlite3_reset(put.get());
        }
    }
    if (written && !batch.removedChunks.empty()) {
        Statement drop(db_, "DELETE FROM chunks WHERE idx = ?");
        written = static_cast<bool>(drop);
        for (size_t i = 0; written && i < batch.removedChunks.size(); ++i) {
            sqlite3_bind_int(drop.get(), 1, batch.removedChunks[i]);
            written = sqlite3_step(drop.get()) == SQLITE_DONE;
            sqlite3_reset(drop.get());
        }
    }
    if (written) {
        Statement put(db_, "INSERT OR REPLACE INTO records(key, data) VALUES(?, ?)");
        written = static_cast<bool>(put);
        for (size_t i = 0; written && i < batch.records.size(); ++i) {
            const auto& [key, blob] = batch.records[i];
            sqlite3_bind_text(put.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
            BindBlob(put.get(), 2, blob);
            written = sqlite3_step(put.get()) == SQLITE_DONE;
            sqlite3_reset(put.get());
        }
    }
    if (written && Exec(db_, "COMMIT")) return CommitResult{};
    CommitResult failed = CommitFailed(db_);
    Exec(db_, "ROLLBACK");
    return failed;
}

StoreResult WorldStore::Backup() {
    const std::string folder = Join(folder_, kBackupFolder);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return Fail(StoreStatus::Failed, std::string("cannot make the backup folder: ") + std::strerror(errno));
    auto name = [&](int n) { return folder + "/backup-" + std::to_string(n) + ".db"; };
    const std::string fresh = folder + "/backup-new.db";
    unlink(fresh.c_str());
    Statement vacuum(db_, "VACUUM INTO ?");
    if (!vacuum) return Fail(StoreStatus::Failed, sqlite3_errmsg(db_));
    sqlite3_bind_text(vacuum.get(), 1, fresh.c_str(), static_cast<int>(fresh.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(vacuum.get()) != SQLITE_DONE) {
        const std::string why = sqlite3_errmsg(db_);
        unlink(fresh.c_str());
        return Fail(StoreStatus::Failed, "backup failed: " + why);
    }
    for (int n = kBackupsKept; n > 1; --n) rename(name(n - 1).c_str(), name(n).c_str());
    if (rename(fresh.c_str(), name(1).c_str()) != 0) return Fail(StoreStatus::Failed, "backup failed: cannot rename");
    SyncFolder(folder);
    return StoreResult{};
}
