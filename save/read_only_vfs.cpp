/*
 * Layers a SQLite file system over the unix one so that a database can be read while changes to it
 * are refused. ReadOnlyVfs fills in the table and registers it once. SQLite then calls Open, which
 * sorts files by their flags: the database, its journal and its log get the method table
 * kReadOnly, while other files go straight to the unix file system. The methods in that table
 * either forward to the real file behind ours or answer on their own. They all lean on unixVfs,
 * which must be set before SQLite can call in.
 */
#include "save/read_only_vfs.h"

#include <sqlite3.h>

#include <mutex>

namespace {

constexpr const char* kName = "vorrel-read-only";

// The real file lives right after ours, in the room szOsFile asks for.
struct File {
    // Must stay the first member: SQLite hands back a sqlite3_file pointer, and Of() casts it to
    // the whole File.
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real(); }

sqlite3_vfs* unixVfs = nullptr;  // set once, before the file system is registered

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
}
// An error rather than a quiet success, so the statement that tried to write fails visibly.
int Refuse(sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_READONLY; }
int RefuseTruncate(sqlite3_file*, sqlite3_int64) { return SQLITE_READONLY; }
int SyncNothing(sqlite3_file*, int) { return SQLITE_OK; }  // nothing was written
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
// Stands in for both xLock and xUnlock, so SQLite believes it holds whatever level it asked for.
int NoLock(sqlite3_file*, int) { return SQLITE_OK; }
int NoReservedLock(sqlite3_file*, int* reserved) {
    *reserved = 0;
    return SQLITE_OK;
}
// SQLITE_NOTFOUND is the standard answer to an unknown request, on which SQLite falls back to its
// own handling.
int NoFileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

// Version 1: no shared memory, so SQLite keeps a log's index in the connection's memory.
const sqlite3_io_methods kReadOnly = {
    1,       Close,   Read,           Refuse,        RefuseTruncate, SyncNothing,           FileSize,
    NoLock,  NoLock,  NoReservedLock, NoFileControl, SectorSize,     DeviceCharacteristics, nullptr,
    nullptr, nullptr, nullptr,        nullptr,       nullptr};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    constexpr int kOwnFiles = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL;
    if (name == nullptr || (flags & kOwnFiles) == 0) {
        // A temporary file of SQLite's own: the real file system's, as it is, in our room (which
        // is larger than the real file needs), so that SQLite calls its methods on it directly.
        return unixVfs->xOpen(unixVfs, name, file, flags, outFlags);
    }
    // READWRITE | CREATE | MAIN_DB, for example, becomes READONLY | MAIN_DB. Without CREATE, a
    // missing file makes the open fail instead of appearing on disk.
    const int readOnly = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE |
                                    SQLITE_OPEN_DELETEONCLOSE)) |
                         SQLITE_OPEN_READONLY;
    const int rc = unixVfs->xOpen(unixVfs, name, Real(file), readOnly, outFlags);
    // SQLite calls xClose on a file whose pMethods is set, even after a failed open. Null keeps
    // Close from following a real file that has no methods.
    file->pMethods = rc == SQLITE_OK && Real(file)->pMethods ? &kReadOnly : nullptr;
    return rc;
}

int RefuseDelete(sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; }
// The forwards below hand on unixVfs, not the table they were called with, because the unix
// functions expect their own.
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return unixVfs->xAccess(unixVfs, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return unixVfs->xFullPathname(unixVfs, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return unixVfs->xDlOpen(unixVfs, name); }
void DlError(sqlite3_vfs*, int size, char* out) { unixVfs->xDlError(unixVfs, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return unixVfs->xDlSym(unixVfs, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { unixVfs->xDlClose(unixVfs, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return unixVfs->xRandomness(unixVfs, size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return unixVfs->xSleep(unixVfs, microseconds); }
int CurrentTime(sqlite3_vfs*, double* now) { return unixVfs->xCurrentTime(unixVfs, now); }
int LastError(sqlite3_vfs*, int size, char* out) { return unixVfs->xGetLastError(unixVfs, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now) { return unixVfs->xCurrentTimeInt64(unixVfs, now); }

// Static and not const: SQLite keeps this pointer and links the table into its list.
sqlite3_vfs vfs{};

}  // namespace

const char* ReadOnlyVfs() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        unixVfs = sqlite3_vfs_find("unix");
        // Version 2 is what lets SQLite use xCurrentTimeInt64.
        vfs.iVersion = 2;
        // SQLite allocates this many bytes per file: our File, then the room the unix file needs
        // behind it.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + unixVfs->szOsFile;
        vfs.mxPathname = unixVfs->mxPathname;
        vfs.zName = kName;
        vfs.xOpen = Open;
        vfs.xDelete = RefuseDelete;
        vfs.xAccess = Access;
        vfs.xFullPathname = FullPathname;
        vfs.xDlOpen = DlOpen;
        vfs.xDlError = DlError;
        vfs.xDlSym = DlSym;
        vfs.xDlClose = DlClose;
        vfs.xRandomness = Randomness;
        vfs.xSleep = Sleep;
        vfs.xCurrentTime = CurrentTime;
        vfs.xGetLastError = LastError;
        vfs.xCurrentTimeInt64 = CurrentTimeInt64;
        // Zero leaves the default file system alone, so a connection must ask for this one by
        // name.
        sqlite3_vfs_register(&vfs, 0);
    });
    return kName;
}
