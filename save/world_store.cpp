#include "save/world_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "save/read_only_vfs.h"
#include "world/chunk.h"
#include "world/world_size_rule.h"

namespace {

constexpr const char* kDatabaseName = "world.db";
constexpr const char* kBackupFolder = "backups";
// The fixed size of the header that starts an SQLite database file.
constexpr size_t kHeaderBytes = 100;

std::string Join(const std::string& folder, const char* name) { return folder + "/" + name; }

// Statement with RAII finalisation; every value goes in through bind, never through the text.
class Statement {
public:
    // A failed prepare leaves stmt_ null, so callers test the object before they bind or step;
    // finalising null does nothing. Only the first statement in the text is compiled, so scripts
    // of several go through Exec.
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
    // The data columns are NOT NULL, so a NULL here would make the insert fail. Other blobs are
    // bound without a copy: the vector must stay alive and unchanged until the statement has been
    // stepped.
    if (blob.empty())
        sqlite3_bind_zeroblob(stmt, index, 0);
    else
        sqlite3_bind_blob(stmt, index, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
}

// Runs each statement of the text in turn, stops at the first error and drops any rows. The reason
// stays on the connection, where sqlite3_errmsg finds it until the next call.
bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Each byte is widened before its shift, since a byte promoted to int could overflow into the sign
// at << 24. The bytes 00 00 01 02 give 258.
uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool SyncPath(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}
bool SyncFolder(const std::string& folder) { return SyncPath(folder, O_RDONLY | O_DIRECTORY); }

std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool NotWritable(int error) { return error == EROFS || error == EACCES || error == EPERM; }
bool DiskFull(int error) { return error == ENOSPC || error == EDQUOT; }

// Why the system refused the folder or the file, in the words a player sees.
StoreResult SystemFailure(int error, const char* doing) {
    if (NotWritable(error)) return Fail(StoreStatus::Failed, "folder not writable");
    if (DiskFull(error)) return Fail(StoreStatus::Failed, "disk full");
    return Fail(StoreStatus::Failed, std::string(doing) + ": " + std::strerror(error));
}

// Why SQLite could not read a world, told as the disk's failure where it is one, never as damage.
StoreResult ReadFailure(sqlite3* db, int code) {
    const int primary = code & 0xff;
    const int error = db ? sqlite3_system_errno(db) : 0;
    const std::string words = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (primary == SQLITE_FULL || DiskFull(error)) return Fail(StoreStatus::Failed, "disk full");
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return Fail(StoreStatus::Damaged, "damaged: " + words);
    if (primary == SQLITE_NOMEM) return Fail(StoreStatus::Failed, "out of memory");
    if (primary == SQLITE_IOERR)
        return Fail(StoreStatus::Failed, std::string("disk error: ") + (error ? std::strerror(error) : words.c_str()));
    return Fail(StoreStatus::Failed, "cannot be read: " + words);
}

// The header as read from the open file, so that a foreign or newer file is refused before SQLite
// opens it. A file cut inside its header, or shorter than one, is a damaged world, not a foreign
// file: only a whole header that is not SQLite's, or another program's, is foreign.
StoreResult CheckHeader(int fd, const std::string& path) {
    struct stat st {};
    unsigned char header[kHeaderBytes];
    if (fstat(fd, &st) != 0) return SystemFailure(errno, "cannot read the world file");
    if (!S_ISREG(st.st_mode)) return Fail(StoreStatus::Foreign, "not a Vorrel world");
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof header)) {
        const ssize_t n = pread(fd, header + got, sizeof header - static_cast<size_t>(got), got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return SystemFailure(errno, "cannot read the world file");
        if (n == 0) break;
        got += n;
    }
    if (st.st_size == 0) return Fail(StoreStatus::Damaged, "damaged: the world file is empty");
    if (got < static_cast<ssize_t>(kHeaderBytes))
        return Fail(StoreStatus::Damaged, "damaged: the world file is cut short");
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return Fail(StoreStatus::Foreign, "not a Vorrel world");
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

struct flock LockRecord(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = WorldStore::kLockByte;
    lock.l_len = 1;
    return lock;
}

// Whether another open file holds the world's lock; asks without taking it.
bool LockHeldElsewhere(int fd) {
    struct flock lock = LockRecord(F_WRLCK);
    return fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

// The world's lock on its open database file, or `result` saying why not.
bool TakeLock(int fd, StoreResult& result) {
    struct flock lock = LockRecord(F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return true;
    const int error = errno;
    result = error == EAGAIN || error == EACCES ? Fail(StoreStatus::InUse, StoreStatusText(StoreStatus::InUse))
                                                : SystemFailure(error, "cannot lock the world");
    return false;
}

sqlite3* OpenDatabase(const std::string& path, int flags, const char* vfs = nullptr) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, vfs) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // A busy database here is a bug (the lock keeps other games out), not something to wait for.
    sqlite3_busy_timeout(db, 0);
    return db;
}

// A `file:` name for SQLite: the path with the characters a name cannot hold escaped.
std::string FileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

// A reader beside a game that has the world open: through the log's index that game keeps,
// writing nothing to it. It never checkpoints, not even when it closes last.
sqlite3* OpenBesideOwner(const std::string& path) {
    sqlite3* db = OpenDatabase(FileUri(path, "mode=ro&readonly_shm=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

bool HasLogFrames(const std::string& path) {
    struct stat st {};
    return stat((path + "-wal").c_str(), &st) == 0 && st.st_size > 0;
}

// A reader of a world no game has open, that can touch nothing (save/read_only_vfs.h): the
// file and its write-ahead log as they are on disk, the log read through an index in memory.
// Without a log to read, the file alone (`immutable`: SQLite then looks for no log at all).
sqlite3* OpenLooker(const std::string& path) {
    const bool log = HasLogFrames(path);
    sqlite3* db = OpenDatabase(FileUri(path, log ? "mode=ro" : "mode=ro&immutable=1"),
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, ReadOnlyVfs());
    if (db && log && !Exec(db, "PRAGMA locking_mode=EXCLUSIVE")) {
        sqlite3_close(db);
        return nullptr;
    }
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

struct Closer {
    sqlite3* db;
    ~Closer() { sqlite3_close(db); }
};

int64_t PragmaInt(sqlite3* db, const char* sql, int& code) {
    Statement s(db, sql);
    code = s ? sqlite3_step(s.get()) : sqlite3_errcode(db);
    if (code != SQLITE_ROW) return 0;
    code = SQLITE_OK;
    return sqlite3_column_int64(s.get(), 0);
}

// Through SQLite: the newest committed value may still be in the log. -1 when it cannot be read.
int64_t FormatVersion(sqlite3* db) {
    int code = SQLITE_OK;
    const int64_t version = PragmaInt(db, "PRAGMA user_version", code);
    return code == SQLITE_OK ? version : -1;
}

bool ReadWorldInfo(sqlite3* db, WorldInfo& info, int& code) {
    // Format 1 had neither rules nor a time of day: its worlds are Classic, their day at its start.
    const bool format1 = FormatVersion(db) < 2;
    Statement s(db, format1 ? "SELECT name, type, seed, size, created_at, last_played, 0, 0.0 FROM world WHERE id = 1"
                            : "SELECT name, type, seed, size, created_at, last_played, rules, day_seconds FROM world"
                              " WHERE id = 1");
    code = s ? sqlite3_step(s.get()) : sqlite3_errcode(db);
    if (code != SQLITE_ROW) return false;
    code = SQLITE_OK;
    const unsigned char* name = sqlite3_column_text(s.get(), 0);
    info.name = name ? reinterpret_cast<const char*>(name) : "";
    // Read whole and held to 32 bits, so that no stored value wraps into one that looks valid.
    info.type = static_cast<int>(std::clamp<int64_t>(sqlite3_column_int64(s.get(), 1), INT32_MIN, INT32_MAX));
    info.seed = sqlite3_column_int64(s.get(), 2);
    info.size = static_cast<int>(std::clamp<int64_t>(sqlite3_column_int64(s.get(), 3), INT32_MIN, INT32_MAX));
    info.createdAt = sqlite3_column_int64(s.get(), 4);
    info.lastPlayed = sqlite3_column_int64(s.get(), 5);
    info.rules = WorldRules::FromBits(static_cast<uint32_t>(sqlite3_column_int64(s.get(), 6)));
    info.daySeconds = sqlite3_column_double(s.get(), 7);
    return true;
}

// Every table and column a save reads or writes, as statements that must prepare.
struct TableUse {
    const char* table;
    const char* sql;
};
constexpr TableUse kTables[] = {
    {"world", "SELECT id, name, type, seed, size, created_at, last_played FROM world LIMIT 0"},
    {"chunks", "SELECT idx, data FROM chunks LIMIT 0"},
    {"records", "SELECT key, data FROM records LIMIT 0"},
};

// The checks a world must pass before it is played, on a connection that may only read. With
// `thorough`, SQLite's quick_check too.
StoreResult CheckWorld(sqlite3* db, WorldInfo& info, bool thorough) {
    int code = SQLITE_OK;
    // Through SQLite: the newest committed values may still be in the log.
    const int64_t version = PragmaInt(db, "PRAGMA user_version", code);
    if (code != SQLITE_OK) return ReadFailure(db, code);
    const int64_t application = PragmaInt(db, "PRAGMA application_id", code);
    if (code != SQLITE_OK) return ReadFailure(db, code);
    if (static_cast<uint32_t>(application) != WorldStore::kApplicationId)
        return Fail(StoreStatus::Foreign, "not a Vorrel world");
    if (version > WorldStore::kFormatVersion) return Fail(StoreStatus::Newer, StoreStatusText(StoreStatus::Newer));
    if (version < 1) return Fail(StoreStatus::Damaged, "damaged: no format version");
    if (thorough) {
        Statement check(db, "PRAGMA quick_check");
        const int step = check ? sqlite3_step(check.get()) : sqlite3_errcode(db);
        if (step != SQLITE_ROW) return ReadFailure(db, step);
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (verdict == nullptr || std::strcmp(verdict, "ok") != 0)
            return Fail(StoreStatus::Damaged, std::string("damaged: ") + (verdict ? verdict : "unreadable"));
    }
    // Format 2 keeps the world's rules and its time of day beside its description.
    const TableUse format2 = {"world", "SELECT rules, day_seconds FROM world LIMIT 0"};
    std::vector<TableUse> uses(std::begin(kTables), std::end(kTables));
    if (version >= 2) uses.push_back(format2);
    // The players kept by name, made by the first save that had any: optional, but whole when there.
    const int64_t players =
        PragmaInt(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'players'", code);
    if (code != SQLITE_OK) return ReadFailure(db, code);
    if (players > 0) uses.push_back({"players", "SELECT name, data FROM players LIMIT 0"});
    for (const TableUse& use : uses) {
        sqlite3_stmt* stmt = nullptr;
        const int prepared = sqlite3_prepare_v2(db, use.sql, -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        if ((prepared & 0xff) == SQLITE_ERROR)
            return Fail(StoreStatus::Damaged,
                        std::string("damaged: the ") + use.table + " table is missing or changed");
        if (prepared != SQLITE_OK) return ReadFailure(db, prepared);
    }
    if (!ReadWorldInfo(db, info, code)) {
        if (code == SQLITE_DONE) return Fail(StoreStatus::Damaged, "damaged: the world's description is missing");
        return ReadFailure(db, code);
    }
    return CheckWorldDescription(info);
}

// The read-only checks of Inspect and Open, on a world no game has open.
StoreResult CheckReadOnly(const std::string& path, WorldInfo& info) {
    sqlite3* db = OpenLooker(path);
    if (!db) return Fail(StoreStatus::Failed, "cannot read the world file");
    Closer closer{db};
    return CheckWorld(db, info, true);
}

bool IsLink(const std::string& folder) {
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

StoreResult LinkResult(const std::string& folder) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(folder, error).string();
    return Fail(StoreStatus::Link, "a link to " + (error ? std::string("another folder") : target) +
                                       "; not opened for play (copy the world here to play it)");
}

// WAL mode is stored in the file, but synchronous belongs to the connection and must be set at
// each open. With FULL the log is synced at every commit, so a commit that returned success is
// meant to outlast a power cut.
bool ApplyDurability(sqlite3* db) {
    return Exec(db, "PRAGMA journal_mode=WAL") && Exec(db, "PRAGMA synchronous=FULL") &&
           Exec(db, "PRAGMA foreign_keys=OFF");
}

// Made by the first save that keeps a player by name, so that a world never hosted stays as it was.
const char* kPlayersTable = "CREATE TABLE IF NOT EXISTS players(name TEXT PRIMARY KEY, data BLOB NOT NULL)";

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

// A new world's database at `path` (an empty file or none): written, switched to write-ahead-log
// mode, closed and synced. "" when made, else why not.
std::string MakeDatabase(const std::string& path, const WorldInfo& info) {
    sqlite3* db = OpenDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    bool made = db != nullptr && Exec(db, "PRAGMA journal_mode=DELETE") && Exec(db, "PRAGMA synchronous=FULL");
    if (made) {
        const std::string pragmas = "PRAGMA application_id=" +
                                    std::to_string(static_cast<int32_t>(WorldStore::kApplicationId)) +
                                    "; PRAGMA user_version=" + std::to_string(WorldStore::kFormatVersion) + ";";
        made = Exec(db, "BEGIN") && Exec(db, pragmas.c_str()) && Exec(db, kSchema) && WriteInfo(db, info) &&
               Exec(db, "COMMIT") && Exec(db, "PRAGMA journal_mode=WAL");
    }
    const int error = db ? sqlite3_system_errno(db) : errno;
    std::string why = made ? "" : db ? sqlite3_errmsg(db) : "cannot create the world file";
    if (sqlite3_close(db) != SQLITE_OK && made) why = "cannot close the world file";
    if (why.empty() && !SyncPath(path, O_RDWR))
        why = std::string("cannot sync the world file: ") + std::strerror(errno);
    if (!why.empty() && DiskFull(error)) why = "disk full";
    if (!why.empty() && NotWritable(error)) why = "folder not writable";
    return why;
}

// A temporary name's file or folder, locked while it is made, so that the start of another
// game, clearing what interrupted creations left (save/world_folder.h), passes it by.
struct HeldTemporary {
    std::string path;
    int fd = -1;
    ~HeldTemporary() {
        if (fd >= 0) close(fd);
    }
};

StoreResult CreateFailure(const std::string& why) {
    if (why == "disk full" || why == "folder not writable") return Fail(StoreStatus::Failed, why);
    return Fail(StoreStatus::Failed, "cannot create the world: " + why);
}

// A whole new folder: made under a temporary name beside it, then renamed into place.
StoreResult CreateFolder(const std::string& folder, const WorldInfo& info) {
    const std::string parent = ParentOf(folder);
    std::string pattern = parent + "/.new-" + NameOf(folder) + "-XXXXXX";
    HeldTemporary temporary;
    if (mkdtemp(pattern.data()) == nullptr) return SystemFailure(errno, "cannot make the world folder");
    temporary.path = pattern;
    temporary.fd = open(temporary.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (temporary.fd >= 0) flock(temporary.fd, LOCK_EX | LOCK_NB);
    std::string why = chmod(temporary.path.c_str(), 0755) == 0 ? "" : std::strerror(errno);
    if (why.empty()) why = MakeDatabase(Join(temporary.path, kDatabaseName), info);
    if (why.empty() && !SyncFolder(temporary.path)) why = "cannot sync the world folder";
    if (why.empty() && rename(temporary.path.c_str(), folder.c_str()) != 0) {
        const int error = errno;
        why = error == EEXIST || error == ENOTEMPTY
                  ? "a world already exists here"
                  : std::string("cannot put the world in place: ") + std::strerror(error);
    }
    if (!why.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(temporary.path, ignored);
        return why == "a world already exists here" ? Fail(StoreStatus::Failed, why) : CreateFailure(why);
    }
    SyncFolder(parent);
    return StoreResult{};
}

// A database in a folder that exists and holds none: made under a temporary name inside it, then
// linked into place (a link, unlike a rename, never replaces a world.db that came meanwhile).
StoreResult CreateInFolder(const std::string& folder, const WorldInfo& info) {
    const std::string path = Join(folder, kDatabaseName);
    std::string pattern = Join(folder, ".world.db.new-XXXXXX");
    HeldTemporary temporary;
    temporary.fd = mkstemp(pattern.data());
    if (temporary.fd < 0) return SystemFailure(errno, "cannot make the world file");
    temporary.path = pattern;
    flock(temporary.fd, LOCK_EX | LOCK_NB);
    fchmod(temporary.fd, 0644);
    std::string why = MakeDatabase(temporary.path, info);
    if (why.empty() && link(temporary.path.c_str(), path.c_str()) != 0)
        why = errno == EEXIST ? "a world already exists here"
                              : std::string("cannot put the world in place: ") + std::strerror(errno);
    unlink(temporary.path.c_str());
    if (!why.empty()) return why == "a world already exists here" ? Fail(StoreStatus::Failed, why) : CreateFailure(why);
    SyncFolder(folder);
    return StoreResult{};
}

CommitResult CommitFailed(sqlite3* db) {
    const int code = sqlite3_extended_errcode(db);
    const int err = sqlite3_system_errno(db);
    if ((code & 0xff) == SQLITE_FULL || DiskFull(err)) return Fail(CommitFailure::DiskFull, "disk full");
    if ((code & 0xff) == SQLITE_READONLY || (code & 0xff) == SQLITE_PERM || (code & 0xff) == SQLITE_CANTOPEN ||
        NotWritable(err))
        return Fail(CommitFailure::NotWritable, "folder not writable");
    return Fail(CommitFailure::Other, sqlite3_errmsg(db));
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
    case StoreStatus::Link: return "a link to another folder";
    }
    return "unknown";
}

StoreResult CheckWorldDescription(const WorldInfo& info) {
    if (info.type < CHUNK_FLAT || info.type > CHUNK_ISLAND)
        return Fail(StoreStatus::Damaged, "damaged: world type " + std::to_string(info.type) + " is unknown");
    if (info.seed < INT32_MIN || info.seed > INT32_MAX)
        return Fail(StoreStatus::Damaged, "damaged: seed " + std::to_string(info.seed) + " does not fit in 32 bits");
    if (info.size < 1 || info.size > kWorldSizeHardLimit)
        return Fail(StoreStatus::Damaged, "damaged: world size " + std::to_string(info.size) + " is not 1 to " +
                                              std::to_string(kWorldSizeHardLimit));
    return StoreResult{};
}

WorldStore::~WorldStore() {
    if (db_) sqlite3_close(db_);
    if (lockFd_ >= 0) close(lockFd_);  // releases the lock, after SQLite let go of the file
}

OpenedStore WorldStore::Create(const std::string& folder, const WorldInfo& info) {
    StoreResult made;
    struct stat st {};
    if (lstat(folder.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return LinkResult(folder).failure();
        if (!S_ISDIR(st.st_mode)) return Fail(StoreStatus::Failed, "not a folder");
        if (lstat(Join(folder, kDatabaseName).c_str(), &st) == 0)
            return Fail(StoreStatus::Failed, "a world already exists here");
        made = CreateInFolder(folder, info);
    } else if (errno == ENOENT) {
        made = CreateFolder(folder, info);
    } else {
        made = SystemFailure(errno, "cannot make the world folder");
    }
    if (!made.ok()) return made.failure();
    return Open(folder);
}

OpenedStore WorldStore::Open(const std::string& folder) {
    if (IsLink(folder)) return LinkResult(folder).failure();
    const std::string path = Join(folder, kDatabaseName);
    // No O_CREAT: a folder without a world gets none by being opened.
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return Fail(StoreStatus::Missing, "no saved world here");
        if (errno == EISDIR) return Fail(StoreStatus::Foreign, "not a Vorrel world");
        return SystemFailure(errno, "cannot open the world file").failure();
    }
    std::unique_ptr<WorldStore> store(new WorldStore(folder, fd, nullptr));
    StoreResult result;
    if (!TakeLock(fd, result)) return result.failure();
    result = CheckHeader(fd, path);
    if (!result.ok()) return result.failure();
    WorldInfo info;
    result = CheckReadOnly(path, info);
    if (!result.ok()) return result.failure();
    // Read-write only now that the file passed; the connection does not checkpoint on closing
    // until it has read the same world again, through the log's index it keeps on disk.
    store->db_ = OpenDatabase(path, SQLITE_OPEN_READWRITE);
    if (!store->db_) return Fail(StoreStatus::Failed, "cannot open the world file");
    sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (!store->StillAtItsPath()) return Fail(StoreStatus::Failed, "the world file was replaced while it was opened");
    result = CheckWorld(store->db_, info, false);
    if (!result.ok()) return result.failure();
    if (!ApplyDurability(store->db_)) {
        const StoreResult failed = ReadFailure(store->db_, sqlite3_extended_errcode(store->db_));
        return Fail(failed.kind(), "cannot open the world: " + failed.message());
    }
    sqlite3_db_config(store->db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return store;
}

StoreResult WorldStore::Inspect(const std::string& folder, WorldInfo& info) {
    const bool link = IsLink(folder);
    const std::string path = Join(folder, kDatabaseName);
    // Read-only and without blocking: a FIFO in the file's place must not hang the list.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return Fail(StoreStatus::Missing, "no saved world here");
        if (errno == EISDIR) return Fail(StoreStatus::Foreign, "not a Vorrel world");
        return SystemFailure(errno, "cannot read the world file");
    }
    const bool inUse = LockHeldElsewhere(fd);
    StoreResult result = inUse ? StoreResult{} : CheckHeader(fd, path);
    close(fd);
    if (inUse) {
        // The owner keeps the file sound and its log indexed; a look at its description is harmless.
        if (sqlite3* db = OpenBesideOwner(path)) {
            Closer closer{db};
            int code = SQLITE_OK;
            WorldInfo read;
            if (ReadWorldInfo(db, read, code)) info = read;
        }
        return Fail(StoreStatus::InUse, StoreStatusText(StoreStatus::InUse));
    }
    if (!result.ok()) return result;
    WorldInfo read;
    result = CheckReadOnly(path, read);
    if (!result.ok()) return result;
    info = read;
    if (link) return LinkResult(folder);
    // What Open would refuse: a world that cannot be written cannot be played.
    if (access(folder.c_str(), W_OK) != 0 || access(path.c_str(), W_OK) != 0)
        return SystemFailure(errno, "not writable");
    return StoreResult{};
}

bool WorldStore::StillAtItsPath() const {
    struct stat atPath {
    }, held{};
    if (fstat(lockFd_, &held) != 0) return true;  // cannot tell: let the save try
    if (stat(Join(folder_, kDatabaseName).c_str(), &atPath) != 0) return errno != ENOENT && errno != ENOTDIR;
    return atPath.st_dev == held.st_dev && atPath.st_ino == held.st_ino;
}

bool WorldStore::ReadInfo(WorldInfo& info) {
    int code = SQLITE_OK;
    return ReadWorldInfo(db_, info, code);
}

// The order by idx is a rule others depend on: SavedChunksOverlay finds a chunk by binary search
// over these indices.
bool WorldStore::ReadChunks(std::vector<std::pair<int, std::vector<uint8_t>>>& chunks) {
    chunks.clear();
    Statement s(db_, "SELECT idx, data FROM chunks ORDER BY idx");
    if (!s) return false;
    int step;
    while ((step = sqlite3_step(s.get())) == SQLITE_ROW) {
        // SQLite owns this memory only until the next step, hence the copy below. A blob of zero
        // bytes comes back as null and becomes an empty vector.
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(s.get(), 1));
        const int bytes = sqlite3_column_bytes(s.get(), 1);
        chunks.emplace_back(static_cast<int>(sqlite3_column_int64(s.get(), 0)),
                            std::vector<uint8_t>(data, data + (data ? bytes : 0)));
    }
    // The loop also ends on a read error. Then the rows read so far remain in `chunks`, and false
    // tells the caller not to rely on them.
    return step == SQLITE_DONE;
}

// False means either no such key or a failed read, and `data` is then unchanged.
bool WorldStore::ReadRecord(const std::string& key, std::vector<uint8_t>& data) {
    Statement s(db_, "SELECT data FROM records WHERE key = ?");
    if (!s) return false;
    sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.get()) != SQLITE_ROW) return false;
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(s.get(), 0));
    data.assign(bytes, bytes + (bytes ? sqlite3_column_bytes(s.get(), 0) : 0));
    return true;
}

bool WorldStore::ReadPlayers(std::vector<std::pair<std::string, std::vector<uint8_t>>>& players) {
    players.clear();
    int code = SQLITE_OK;
    const int64_t tables =
        PragmaInt(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'players'", code);
    if (code != SQLITE_OK) return false;
    if (tables == 0) return true;  // a world nobody joined, or saved before the table existed
    Statement s(db_, "SELECT name, data FROM players ORDER BY name");
    if (!s) return false;
    int step;
    while ((step = sqlite3_step(s.get())) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(s.get(), 0);
        const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(s.get(), 1));
        const int bytes = sqlite3_column_bytes(s.get(), 1);
        players.emplace_back(name ? reinterpret_cast<const char*>(name) : "",
                             std::vector<uint8_t>(data, data + (data ? bytes : 0)));
    }
    return step == SQLITE_DONE;
}

CommitResult WorldStore::Commit(const SaveBatch& batch) {
    // Written into a file no longer at the world's path, a save would be lost with the process.
    if (!StillAtItsPath()) return Fail(CommitFailure::Gone, "its file was deleted");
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
    if (written && !batch.players.empty()) {
        written = Exec(db_, kPlayersTable);
        Statement put(db_, "INSERT OR REPLACE INTO players(name, data) VALUES(?, ?)");
        written = written && static_cast<bool>(put);
        for (size_t i = 0; written && i < batch.players.size(); ++i) {
            const auto& [name, blob] = batch.players[i];
            sqlite3_bind_text(put.get(), 1, name.c_str(), static_cast<int>(name.size()), SQLITE_STATIC);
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

// The older copies are moved only once the new one is complete, so a failed copy leaves them as
// they were. It cannot run inside a transaction, since VACUUM refuses to.
StoreResult WorldStore::Backup() {
    const std::string folder = Join(folder_, kBackupFolder);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return Fail(StoreStatus::Failed, std::string("cannot make the backup folder: ") + std::strerror(errno));
    auto name = [&](int n) { return folder + "/backup-" + std::to_string(n) + ".db"; };
    const std::string fresh = folder + "/backup-new.db";
    // VACUUM INTO fails if its target already exists with content, as a copy cut off earlier
    // would.
    unlink(fresh.c_str());
    Statement vacuum(db_, "VACUUM INTO ?");
    if (!vacuum) return Fail(StoreStatus::Failed, sqlite3_errmsg(db_));
    sqlite3_bind_text(vacuum.get(), 1, fresh.c_str(), static_cast<int>(fresh.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(vacuum.get()) != SQLITE_DONE) {
        const std::string why = sqlite3_errmsg(db_);
        unlink(fresh.c_str());
        return Fail(StoreStatus::Failed, "backup failed: " + why);
    }
    // Works from the oldest down. With three kept, 2 replaces 3 and then 1 replaces 2, which frees
    // number 1; going upwards would overwrite 2 before it had moved. Early on some numbers do not
    // exist yet, and those renames simply fail.
    for (int n = kBackupsKept; n > 1; --n) rename(name(n - 1).c_str(), name(n).c_str());
    if (rename(fresh.c_str(), name(1).c_str()) != 0) return Fail(StoreStatus::Failed, "backup failed: cannot rename");
    SyncFolder(folder);
    return StoreResult{};
}
