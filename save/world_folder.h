#pragma once
// The saved worlds' folder: listing, naming, renaming and deleting worlds.
// Contract:
//  - Worlds live in `vorrel/worlds/` under the run folder, one folder each, named by an id that
//    is never the display name (so any name is safe, and two worlds may share one).
//  - ListWorlds reports every folder in it, newest play first, but those with temporary names
//    (starting with '.'): worlds that cannot be opened are listed too, with the reason in words.
//    Listing reads each world read-only (WorldStore::Inspect): it takes no lock and writes
//    nothing, in the folder or beside it. A folder that is a symbolic link is listed as a link
//    and never followed for writing.
//  - Names are trimmed, 1 to kMaxNameLength characters (Unicode code points of valid UTF-8),
//    with no control characters. A longer name is refused, never cut.
//  - Rename takes the world's lock first (WorldStore::Open): a world another game has open, or a
//    link, is refused. Delete refuses a world in use; a link is removed, never what it names.
//  - RemoveCreationLeftovers (the game's start) removes what a creation killed half-way left: the
//    temporary folders and files WorldStore::Create makes, and the folders with only a
//    `world.db.new` (and its journal and lock) that earlier versions left. It answers their paths,
//    for the log; a creation still running in another game is passed by.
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

constexpr size_t kMaxNameLength = 64;  // characters
// Room for any name the rule accepts, and more: a longer text typed or pasted is refused in words.
constexpr size_t kNameTextBytes = kMaxNameLength * 4 * 2 + 1;
constexpr const char* kWorldsFolder = "vorrel/worlds";

std::vector<WorldEntry> ListWorlds(const std::string& worldsFolder);
// "World 1", "World 2", ...: the first number no listed world uses.
std::string FirstFreeWorldName(const std::vector<WorldEntry>& worlds);
// A new folder name under `worldsFolder` that does not exist yet.
std::string NewWorldId(const std::string& worldsFolder, int64_t now);
// The trimmed name, or empty when it cannot be a world's name.
std::string CleanWorldName(const std::string& name);
// What the rule says of a refused name.
constexpr const char* kWorldNameRule = "a name needs 1 to 64 characters";

StoreResult RenameWorld(const std::string& folder, const std::string& name);
StoreResult DeleteWorld(const std::string& folder);
std::vector<std::string> RemoveCreationLeftovers(const std::string& worldsFolder);
// "2.4 MB", "310 KB": sizes as the list shows them.
std::string DescribeBytes(uint64_t bytes);
