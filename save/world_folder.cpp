/*
 * Lists, names, renames and deletes the folders that each hold one saved world. Listing runs each
 * folder through WorldStore::Inspect and turns the outcome into an entry; FirstFreeWorldName then
 * works on that list. Renaming goes through an open WorldStore, while deleting only takes the lock
 * file, so a world too damaged to open can still be removed. Nothing is kept between calls.
 */
#include "save/world_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A file whose size cannot be read counts as nothing and an iteration error ends the walk, so the
// total may fall short but the call never fails.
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
        if (!it->is_directory(typeError)) continue;
        WorldEntry entry;
        entry.id = it->path().filename().string();
        entry.folder = it->path().string();
        const StoreResult result = WorldStore::Inspect(entry.folder, entry.info);
        entry.status = result.status;
        if (!result.ok()) entry.problem = result.message;
        // An unreadable world still needs something to show, so its id stands in;
        // FirstFreeWorldName then treats that id as a taken name.
        if (entry.info.name.empty()) entry.info.name = entry.id;
        entry.bytesOnDisk = FolderBytes(it->path());
        worlds.push_back(std::move(entry));
    }
    std::sort(worlds.begin(), worlds.end(), [](const WorldEntry& a, const WorldEntry& b) {
        if (a.info.lastPlayed != b.info.lastPlayed) return a.info.lastPlayed > b.info.lastPlayed;
        return a.id < b.id;
    });
    return worlds;
}

std::string FirstFreeWorldName(const std::vector<WorldEntry>& worlds) {
    std::set<std::string> taken;
    for (const WorldEntry& w : worlds) taken.insert(w.info.name);
    // With "World 1" and "World 3" taken this returns "World 2".
    for (size_t n = 1;; ++n) {
        std::string name = "World " + std::to_string(n);
        if (taken.count(name) == 0) return name;
    }
}

std::string NewWorldId(const std::string& worldsFolder, int64_t now) {
    for (int n = 0;; ++n) {
        // For now = 1000 the candidates are world-1000, world-1000-1, world-1000-2 and so on.
        std::string id = "world-" + std::to_string(now) + (n == 0 ? "" : "-" + std::to_string(n));
        std::error_code error;
        if (!fs::exists(fs::path(worldsFolder) / id, error) && !error) return id;
    }
}

std::string CleanWorldName(const std::string& name) {
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const size_t last = name.find_last_not_of(" \t");
    // For two spaces, "My World" and a tab, first is 2 and last is 9, so 8 bytes are kept.
    std::string clean = name.substr(first, last - first + 1);
    if (clean.size() > kMaxNameLength) return "";
    // The bytes must be unsigned: as signed chars, the bytes of UTF-8 letters beyond ASCII would
    // be negative and fail the < 0x20 test.
    for (unsigned char c : clean)
        if (c < 0x20 || c == 0x7f) return "";
    return clean;
}

StoreResult RenameWorld(const std::string& folder, const std::string& name) {
    const std::string clean = CleanWorldName(name);
    if (clean.empty()) return StoreResult{StoreStatus::Failed, "a name needs 1 to 64 characters"};
    StoreResult result;
    std::unique_ptr<WorldStore> store = WorldStore::Open(folder, result);
    if (!store) return result;
    SaveBatch batch;
    // Commit rewrites the whole description row, so the stored one is read first and only its name
    // changed. The batch lists no chunks or records, which leaves those rows alone.
    if (!store->ReadInfo(batch.info)) return StoreResult{StoreStatus::Damaged, "damaged: no description"};
    batch.info.name = clean;
    const CommitResult committed = store->Commit(batch);
    if (!committed.ok()) return StoreResult{StoreStatus::Failed, "not renamed: " + committed.message};
    return StoreResult{};
}

StoreResult DeleteWorld(const std::string& folder) {
    // The same lock a game holds while it plays the world; kept until the folder is gone.
    const int fd = open((folder + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return StoreResult{StoreStatus::Failed, "cannot lock the world folder"};
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return StoreResult{StoreStatus::InUse, StoreStatusText(StoreStatus::InUse)};
    }
    std::error_code error;
    fs::remove_all(folder, error);
    close(fd);
    if (error) return StoreResult{StoreStatus::Failed, "not deleted: " + error.message()};
    return StoreResult{};
}

std::string DescribeBytes(uint64_t bytes) {
    char text[32];
    // Units are decimal. Kilobytes round up, so 1 byte shows as 1 KB and only 0 bytes as 0 KB;
    // 2,400,000 bytes show as 2.4 MB.
    if (bytes >= 1000 * 1000)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    else
        std::snprintf(text, sizeof text, "%llu KB", static_cast<unsigned long long>((bytes + 999) / 1000));
    return text;
}
