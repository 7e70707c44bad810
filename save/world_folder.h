#pragma once
// The saved worlds' folder: listing, naming, renaming and deleting worlds.
// Contract:
//  - Worlds live in `vorrel/worlds/` under the run folder, one folder each, named by an id that
//    is never the display name (so any name is safe, and two worlds may share one).
//  - ListWorlds reports every folder in it, newest play first: worlds that cannot be opened are
//    listed too, with the reason in words, and are never changed by being listed.
//  - Names are trimmed, at most kMaxNameLength bytes, with no control characters; an empty name
//    is refused.
//  - Rename and Delete take the world's lock first: a world another game has open is refused.
#include <cstdint>
#include <string>
#include <vector>

#include "save/world_store.h"

struct WorldEntry {
    std::string id;      // the folder's name
    std::string folder;  // its path
    WorldInfo info;
    StoreStatus status = StoreStatus::Ok;
    std::string problem;  // empty when the world can be loaded
    uint64_t bytesOnDisk = 0;
};

constexpr size_t kMaxNameLength = 64;
constexpr const char* kWorldsFolder = "vorrel/worlds";

std::vector<WorldEntry> ListWorlds(const std::string& worldsFolder);
// "World 1", "World 2", ...: the first number no listed world uses.
std::string FirstFreeWorldName(const std::vector<WorldEntry>& worlds);
// A new folder name under `worldsFolder` that does not exist yet.
std::string NewWorldId(const std::string& worldsFolder, int64_t now);
// The trimmed name, or empty when it cannot be a world's name.
std::string CleanWorldName(const std::string& name);

StoreResult RenameWorld(const std::string& folder, const std::string& name);
StoreResult DeleteWorld(const std::string& folder);
// "2.4 MB", "310 KB": sizes as the list shows them.
std::string DescribeBytes(uint64_t bytes);
