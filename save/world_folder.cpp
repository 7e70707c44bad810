/*
 * Finds, names and clears saved worlds by treating each subfolder of the worlds folder as one
 * world and asking WorldStore what it holds. The functions share no state: they work from the
 * paths or the list passed in, so an answer holds only for the moment it was made. Folder walks
 * use the error_code forms, so a disk error ends a walk early instead of throwing. Renaming goes
 * through an open WorldStore and its commit, while deletion and clean-up work on the files
 * directly and so test the locks themselves.
 */
#include "save/world_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Adds up file lengths, not disk blocks. An entry whose type or size cannot be read adds nothing,
// and an error in the walk ends it, so the total may fall short.
uint64_t FolderBytes(const fs::path& folder) {
    uint64_t total = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code sizeError;
        if (it->is_regular_file(sizeError)) {
            const uintmax_t bytes = it->file_size(sizeError);
            if (!sizeError) total += bytes;
        }
    }
    return total;
}

}  // namespace

std::vector<WorldEntry> ListWorlds(const std::string& worldsFolder) {
    std::vector<WorldEntry> worlds;
    std::error_code error;
    for (fs::directory_iterator it(worldsFolder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // A link to a folder counts, as a link; a temporary name is a creation not yet complete.
        if (!it->is_directory(typeError) || it->path().filename().string().rfind('.', 0) == 0) continue;
        WorldEntry entry;
        entry.id = it->path().filename().string();
        entry.folder = it->path().string();
        const StoreResult result = WorldStore::Inspect(entry.folder, entry.info);
        entry.status = result.kind();
        if (!result.ok()) entry.problem = result.message();
        // Inspect may fail before it has a name to give; the folder's id then stands in, so the
        // entry still has something to show.
        if (entry.info.name.empty()) entry.info.name = entry.id;
        entry.bytesOnDisk = it->is_symlink(typeError) ? 0 : FolderBytes(it->path());
        worlds.push_back(std::move(entry));
    }
    // Folder iteration has no fixed order, so worlds with equal play times are ordered by id to
    // keep the list steady.
    std::sort(worlds.begin(), worlds.end(), [](const WorldEntry& a, const WorldEntry& b) {
        if (a.info.lastPlayed != b.info.lastPlayed) return a.info.lastPlayed > b.info.lastPlayed;
        return a.id < b.id;
    });
    return worlds;
}

std::string FirstFreeWorldName(const std::vector<WorldEntry>& worlds) {
    std::set<std::string> taken;
    for (const WorldEntry& w : worlds) taken.insert(w.info.name);
    // Ends after at most one try more than there are worlds. With "World 1" and "World 3" taken,
    // the answer is "World 2".
    for (size_t n = 1;; ++n) {
        std::string name = "World " + std::to_string(n);
        if (taken.count(name) == 0) return name;
    }
}

std::string NewWorldId(const std::string& worldsFolder, int64_t now) {
    // For `now` = 1700 the tries are world-1700, world-1700-1, world-1700-2. Nothing is created
    // here, so the id is free only as of the check.
    for (int n = 0;; ++n) {
        std::string id = "world-" + std::to_string(now) + (n == 0 ? "" : "-" + std::to_string(n));
        std::error_code error;
        if (!fs::exists(fs::path(worldsFolder) / id, error) && !error) return id;
    }
}

namespace {
// The code point at `at` in valid UTF-8 (shortest form, no surrogates), advancing `at`; -1 when
// the bytes there are not one.
int32_t NextCodePoint(const std::string& text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The lead byte's top bits give the length: 110 means 2, 1110 means 3, 11110 means 4. A
    // continuation byte (10) in the lead's place gives 0 and is refused.
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + static_cast<size_t>(length) > text.size()) return -1;
    // The mask keeps the lead's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4. Bytes C3
    // A9 give 3, then (3 << 6) | 0x29 = 0xE9.
    int32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80) return -1;
        point = (point << 6) | (next & 0x3F);
    }
    // Indexed by length: the smallest point that needs that many bytes. C0 80 decodes to 0, below
    // 0x80, and is refused.
    static constexpr int32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kShortest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return -1;
    // Moves only on success, so a caller that loops must stop at -1.
    at += static_cast<size_t>(length);
    return point;
}
}  // namespace

std::string CleanWorldName(const std::string& name) {
    // Only spaces and tabs are trimmed; a line break at either end stays and is refused below as a
    // control character.
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const size_t last = name.find_last_not_of(" \t");
    std::string clean = name.substr(first, last - first + 1);
    size_t characters = 0;
    for (size_t at = 0; at < clean.size(); ++characters) {
        // A -1 is below 0x20, so the range test also catches bad bytes.
        const int32_t point = NextCodePoint(clean, at);
        // Control characters, C0 and C1, and bytes that are no UTF-8 are no part of a name.
        if (point < 0x20 || (point >= 0x7F && point <= 0x9F)) return "";
    }
    // Counts code points, not bytes: 64 two-byte letters take 128 bytes and pass.
    if (characters > kMaxNameLength) return "";
    return clean;
}

StoreResult RenameWorld(const std::string& folder, const std::string& name) {
    const std::string clean = CleanWorldName(name);
    if (clean.empty()) return Fail(StoreStatus::Failed, kWorldNameRule);
    OpenedStore opened = WorldStore::Open(folder);
    if (!opened.ok()) return opened.failure();
    const std::unique_ptr<WorldStore> store = std::move(opened).value();
    // Commit rewrites the whole description row, so the stored one is read first and only its name
    // changed. The batch's other lists stay empty, which leaves chunks, records and players as
    // they are.
    SaveBatch batch;
    if (!store->ReadInfo(batch.info)) return Fail(StoreStatus::Damaged, "damaged: no description");
    batch.info.name = clean;
    const CommitResult committed = store->Commit(batch);
    if (!committed.ok()) return Fail(StoreStatus::Failed, "not renamed: " + committed.message());
    return StoreResult{};
}

StoreResult DeleteWorld(const std::string& folder) {
    struct stat st {};
    if (lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link goes, never the folder it names.
        if (unlink(folder.c_str()) != 0)
            return Fail(StoreStatus::Failed, std::string("not deleted: ") + std::strerror(errno));
        return StoreResult{};
    }
    // The same lock a game holds while it plays the world, on its file; kept until the folder is
    // gone. A folder without a world file has nothing anyone could be playing.
    const int fd = open((folder + "/world.db").c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = WorldStore::kLockByte;
        lock.l_len = 1;
        // Does not wait: a lock held through another open file fails at once, before anything is
        // deleted.
        if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
            close(fd);
            return Fail(StoreStatus::InUse, StoreStatusText(StoreStatus::InUse));
        }
    }
    std::error_code error;
    fs::remove_all(folder, error);
    if (fd >= 0) close(fd);
    if (error) return Fail(StoreStatus::Failed, "not deleted: " + error.message());
    return StoreResult{};
}

namespace {
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Whether another game is still making this temporary file or folder (it holds a flock on it).
bool BeingMade(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    // A lock won here is dropped again by the close; this only asks.
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

// What an earlier version's creation left when killed: world.db.new and its companions alone.
bool OnlyAnUnfinishedDatabase(const fs::path& folder) {
    static const std::set<std::string> kLeftovers = {"world.db.new", "world.db.new-journal", "world.db.new-wal",
                                                     "world.db.new-shm", "lock"};
    std::error_code error;
    bool unfinished = false;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // One foreign entry, such as a world.db or a subfolder, is enough to keep the folder.
        if (kLeftovers.count(name) == 0 || !it->is_regular_file(typeError)) return false;
        unfinished |= name == "world.db.new";
    }
    // An empty folder, or one with just "lock", does not count, nor does one whose listing broke
    // off.
    return !error && unfinished;
}
}  // namespace

std::vector<std::string> RemoveCreationLeftovers(const std::string& worldsFolder) {
    std::vector<std::string> removed;
    std::error_code error;
    // Paths are gathered first and removed after the walk, so that no folder changes while it is
    // being iterated.
    std::vector<fs::path> remove;
    for (fs::directory_iterator it(worldsFolder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        std::error_code typeError;
        if (it->is_symlink(typeError) || !it->is_directory(typeError)) continue;
        if (StartsWith(name, ".new-")) {
            if (!BeingMade(path)) remove.push_back(path);
            continue;
        }
        if (OnlyAnUnfinishedDatabase(path)) {
            remove.push_back(path);
            continue;
        }
        // Here the folder itself stays, with any world in it; only the temporary files inside go.
        std::error_code innerError;
        for (fs::directory_iterator file(path, innerError), fileEnd; !innerError && file != fileEnd;
             file.increment(innerError))
            if (StartsWith(file->path().filename().string(), ".world.db.new-") && !BeingMade(file->path()))
                remove.push_back(file->path());
    }
    for (const fs::path& path : remove) {
        std::error_code removeError;
        fs::remove_all(path, removeError);
        if (!removeError) removed.push_back(path.string());
    }
    return removed;
}

// Units are decimal and KB round up: 1 byte gives "1 KB", 2400000 bytes give "2.4 MB".
std::string DescribeBytes(uint64_t bytes) {
    char text[32];
    if (bytes >= 1000 * 1000)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    else
        std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>((bytes + 999) / 1000));
    return text;
}
