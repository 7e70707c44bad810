/*
 * Wraps SQLite's default file system and keeps, for each named file, a second picture of what a
 * disk would still hold if the power failed now. Calls that pass go to the real file at once, so
 * reads need no special care, while writes and truncates also queue in the file's image and move
 * into its durable bytes when a sync succeeds. Writes, truncates, syncs and deletes first ask one
 * shared counter whether the power is still on. The order of use is Install, open, Arm, the work
 * under test, close, then Restore, which overwrites the real files with the durable bytes.
 */
#include "power_cut_vfs.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace power_cut {
namespace {

// One queued change. Zero is a valid size to truncate to, which is why a write is marked with -1.
struct PendingWrite {
    int64_t offset;
    std::vector<uint8_t> bytes;
    int64_t truncateTo;  // -1: a write, else a truncate
};

// Pending holds the changes since the last good sync, in call order; Restore() drops them along
// with the image.
struct Image {
    std::vector<uint8_t> durable;
    std::vector<PendingWrite> pending;
};

// One state serves all open files, so a count runs across the database and its side files
// together. SQLite keeps a pointer to shim while it is registered, so the state has to live in
// static storage.
struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs shim{};
    std::map<std::string, Image> images;
    int64_t cutAt = 0;
    int64_t counted = 0;
    bool armed = false;
    bool cut = false;
};
State state;

// SQLite allocates this as raw memory and runs no constructor, so path is a plain pointer, set in
// Open() and deleted in Close(). The base must stay first, since SQLite's own pointer is cast to
// File.
struct File {
    sqlite3_file base;
    std::string* path;  // owned; null for files without a name
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

// True when the call may go through; counts it and cuts at the chosen one.
bool PowerStaysOn() {
    // With cutAt 3, calls 1 and 2 pass, call 3 sets cut and fails, and later calls stop here
    // uncounted, so counted stays at 3.
    if (state.cut) return false;
    // Unarmed calls pass uncounted, though their changes are still tracked.
    if (!state.armed) return true;
    ++state.counted;
    if (state.cutAt > 0 && state.counted >= state.cutAt) state.cut = true;
    return !state.cut;
}

// Null for a nameless file or one whose image Delete() or Restore() removed; changes to it then
// reach only the real file.
Image* ImageOf(File* f) {
    if (!f->path) return nullptr;
    auto it = state.images.find(*f->path);
    return it == state.images.end() ? nullptr : &it->second;
}

// Replays the queue in call order, since a write after a truncate must land on the shortened file.
// A write of 4 bytes at offset 8 into 10 durable bytes gives end = 12, so the image grows to 12; a
// gap before a write's offset fills with zeros.
void Apply(Image& image) {
    for (const PendingWrite& w : image.pending) {
        if (w.truncateTo >= 0) {
            image.durable.resize(static_cast<size_t>(w.truncateTo));
            continue;
        }
        const size_t end = static_cast<size_t>(w.offset) + w.bytes.size();
        if (image.durable.size() < end) image.durable.resize(end);
        std::memcpy(image.durable.data() + w.offset, w.bytes.data(), w.bytes.size());
    }
    image.pending.clear();
}

// The image outlives the handle, so Restore() can still roll back a file that was closed.
int Close(sqlite3_file* f) {
    File* file = Of(f);
    const int rc = file->real()->pMethods->xClose(file->real());
    delete file->path;
    file->path = nullptr;
    return rc;
}
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    return Of(f)->real()->pMethods->xRead(Of(f)->real(), out, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    // Asked before anything else, so a refused write reaches neither the image nor the real file.
    if (!PowerStaysOn()) return SQLITE_IOERR_WRITE;
    File* file = Of(f);
    if (Image* image = ImageOf(file)) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        image->pending.push_back({offset, std::vector<uint8_t>(bytes, bytes + amount), -1});
    }
    return file->real()->pMethods->xWrite(file->real(), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (!PowerStaysOn()) return SQLITE_IOERR_TRUNCATE;
    File* file = Of(f);
    if (Image* image = ImageOf(file)) image->pending.push_back({0, {}, size});
    return file->real()->pMethods->xTruncate(file->real(), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (!PowerStaysOn()) return SQLITE_IOERR_FSYNC;
    File* file = Of(f);
    const int rc = file->real()->pMethods->xSync(file->real(), flags);
    // A sync refused by the cut or failed by the real disk leaves the queue as it is, so
    // everything since the previous good sync can still be lost.
    if (rc == SQLITE_OK)
        if (Image* image = ImageOf(file)) Apply(*image);
    return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), size); }
int Lock(sqlite3_file* f, int level) { return Of(f)->real()->pMethods->xLock(Of(f)->real(), level); }
int Unlock(sqlite3_file* f, int level) { return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, arg);
}
int SectorSize(sqlite3_file* f) { return Of(f)->real()->pMethods->xSectorSize(Of(f)->real()); }
int DeviceCharacteristics(sqlite3_file* f) {
    // Claim nothing the real disk might not give: no atomic or safe-append writes.
    return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real()) &
           ~(SQLITE_IOCAP_ATOMIC | SQLITE_IOCAP_SAFE_APPEND | SQLITE_IOCAP_SEQUENTIAL |
             SQLITE_IOCAP_POWERSAFE_OVERWRITE);
}
// Shared-memory calls pass uncounted, so a cut never falls on one.
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Of(f)->real()->pMethods->xShmBarrier(Of(f)->real()); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), deleteFlag); }

// Version 2: shared memory for the write-ahead log, no memory-mapped reads.
const sqlite3_io_methods kMethods = {2,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     nullptr,
                                     nullptr};

// A file that cannot be opened reads as empty.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = Of(f);
    // If the real open fails, the null pMethods tells SQLite that there is nothing to close.
    file->base.pMethods = nullptr;
    file->path = nullptr;
    const int rc = state.real->xOpen(state.real, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    file->base.pMethods = &kMethods;
    if (name != nullptr) {
        file->path = new std::string(name);
        // A file opened again keeps its image, because reading the disk here would take unsynced
        // writes for durable ones. A file just created has no durable bytes, so a cut before its
        // first sync leaves it empty.
        if (state.images.find(*file->path) == state.images.end())
            state.images[*file->path].durable = FileBytes(*file->path);
    }
    return SQLITE_OK;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    // Deletes count too, so a cut can fall on one. A delete that passes holds without a sync, and
    // the image goes with it, or Restore() would write the file back.
    if (!PowerStaysOn()) return SQLITE_IOERR_DELETE;
    state.images.erase(name);
    return state.real->xDelete(state.real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return state.real->xAccess(state.real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return state.real->xFullPathname(state.real, name, size, out);
}
int Randomness(sqlite3_vfs*, int size, char* out) { return state.real->xRandomness(state.real, size, out); }
int Sleep(sqlite3_vfs*, int micros) { return state.real->xSleep(state.real, micros); }
int CurrentTime(sqlite3_vfs*, double* out) { return state.real->xCurrentTime(state.real, out); }
int LastError(sqlite3_vfs*, int size, char* out) { return state.real->xGetLastError(state.real, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return state.real->xCurrentTimeInt64(state.real, out); }

}  // namespace

void Install() {
    // Looked up before the shim becomes the default; afterwards this would return the shim, whose
    // calls would then forward to themselves.
    state.real = sqlite3_vfs_find(nullptr);
    state.shim = sqlite3_vfs{};
    state.shim.iVersion = 2;
    // SQLite allocates this much per file: File first, then the space that real() points to.
    state.shim.szOsFile = static_cast<int>(sizeof(File)) + state.real->szOsFile;
    state.shim.mxPathname = state.real->mxPathname;
    state.shim.zName = "power-cut";
    state.shim.xOpen = Open;
    state.shim.xDelete = Delete;
    state.shim.xAccess = Access;
    state.shim.xFullPathname = FullPathname;
    state.shim.xDlOpen = state.real->xDlOpen;
    state.shim.xDlError = state.real->xDlError;
    state.shim.xDlSym = state.real->xDlSym;
    state.shim.xDlClose = state.real->xDlClose;
    state.shim.xRandomness = Randomness;
    state.shim.xSleep = Sleep;
    state.shim.xCurrentTime = CurrentTime;
    state.shim.xGetLastError = LastError;
    state.shim.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&state.shim, 1);
}

// The images are dropped without touching the files, so a cut's losses need a Restore() before
// this.
void Uninstall() {
    sqlite3_vfs_unregister(&state.shim);
    // The default again is the one before Install, not whichever file system SQLite lists next
    // (one registered while the shim was the default stands right behind it).
    sqlite3_vfs_register(state.real, 1);
    state.images.clear();
}

// Images stay as they are, so writes queued before arming can still be lost in the cut. Arming
// after an open keeps the open's own calls out of the count.
void Arm(int64_t cutAt) {
    state.armed = true;
    state.cut = false;
    state.cutAt = cutAt;
    state.counted = 0;
}

int64_t Counted() { return state.counted; }

// Refused calls never reached an image or a file, so the two still agree and tracking simply goes
// on.
void Disarm() {
    state.armed = false;
    state.cut = false;
}
bool Cut() { return state.cut; }

// Connections are to be closed by now, as the files are rewritten by path beneath SQLite. The
// count is kept and can still be read afterwards.
void Restore() {
    for (const auto& [path, image] : state.images) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.durable.data()),
                  static_cast<std::streamsize>(image.durable.size()));
        // The shared-memory index lives in memory only; after a power cut it is gone.
        unlink((path + "-shm").c_str());
    }
    // With no image left, the next open takes the restored content as durable.
    state.images.clear();
    state.armed = false;
    state.cut = false;
}

}  // namespace power_cut
