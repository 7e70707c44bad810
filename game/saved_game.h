#pragma once
// SavedGame: the saved world behind one game session: its folder and writer, what changed since
// the last save, and when the next save is due.
// Contract:
//  - A created world gets its folder under the worlds folder at once, named by a fresh id and
//    called "World N" (the first free number). If the folder cannot be made (a folder not
//    writable, a full disk) the game goes on unsaved, a notice says why, and every later save
//    tries again.
//  - A save holds the chunks whose meshes were rebuilt since the last save (an edit rebuilds every
//    chunk whose cells or light it changed), and the player, inventory, furnaces and dropped items
//    when their bytes differ from the last save's. Nothing changed: nothing is written.
//  - Tick() saves every kAutosaveSeconds while something changed; Save() saves now (the pause
//    window); both only copy on the main thread and return, the writer thread does the rest.
//    SaveAndWait() also waits for the disk (the end of a game) and says whether it all committed.
//  - A failed save leaves the previous one intact; a notice says why ("World not saved: disk
//    full") and the next save writes what was missed.
//  - A save that finds the world's file gone from its path (the folder or world.db deleted or
//    replaced while the game plays) writes nothing there and says so in a notice; the play stays
//    in memory, and the next save writes the world anew at its path, whole: every chunk that
//    differs from generation (edited in this game or loaded from the save) and every record.
//    SaveAndWait makes that next save at once.
//  - A loaded world's folder is backed up (the last three copies kept) before its first save, on
//    the writer's thread: loading never waits for the copy.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "save/cells_pool.h"
#include "save/save_writer.h"
#include "save/saved_chunks.h"
#include "save/world_folder.h"

class GameSession;

class SavedGame {
public:
    static constexpr double kAutosaveSeconds = 30.0;

    // The save of a world just created in `session`, in a new folder under `worldsFolder`.
    static std::unique_ptr<SavedGame> ForNewWorld(const GameSession& session, const std::string& worldsFolder,
                                                  int64_t now);
    // The save of a loaded world: `store` is its open folder, whose chunks and records the caller
    // has already put into `session` (LoadSavedGame).
    SavedGame(std::unique_ptr<WorldStore> store, const GameSession& session, const WorldInfo& info,
              std::set<int> loadedChunks = {});
    ~SavedGame();
    SavedGame(const SavedGame&) = delete;
    SavedGame& operator=(const SavedGame&) = delete;

    void Tick(const GameSession& session, double nowSeconds, int64_t now);
    void Save(const GameSession& session, int64_t now);
    bool SaveAndWait(const GameSession& session, int64_t now);

    // Texts for the HUD, each once: why a save failed, or that saving works again.
    std::vector<std::string> TakeNotices();
    // Why the last save failed ("disk full"), empty while saving works.
    const std::string& problem() const { return lastProblem_; }
    // What the world on disk lacks of this game, in words for the log ("3 chunks, the player,
    // the inventory"), empty when it holds all of it.
    std::string Unsaved(const GameSession& session) const;
    const WorldInfo& info() const { return info_; }
    const std::string& folder() const { return folder_; }

private:
    SavedGame(const GameSession& session, WorldInfo info, std::string folder);
    bool ensureStore();
    void collectOutcomes();

    std::string folder_;
    WorldInfo info_;
    std::unique_ptr<SaveWriter> writer_;  // null while the folder could not be made
    std::shared_ptr<ChunkCellsPool> pool_ = ChunkCellsPool::Make();
    std::vector<uint64_t> savedVersions_;  // each chunk's mesh version at the last save
    std::vector<uint64_t> baseVersions_;   // ... when the game began: what generation (and the load) made
    std::set<int> loadedChunks_;           // the chunks a load laid over generation
    bool rewriteWhole_ = false;            // the world's file is gone: the next save writes it all
    std::map<std::string, std::vector<uint8_t>> savedRecords_;
    double lastSaveSeconds_ = -1.0;  // unset until the first Tick
    bool failing_ = false;  // the last save failed: say so once, and once when it works again
    std::string lastProblem_;
    std::vector<std::string> notices_;
};

// Lays a loaded save's rules, time of day, player, inventory, furnaces and dropped items over
// `session`, whose world
// was created with `chunks` laid over it (save/saved_chunks.h). Problems (damaged chunks
// regenerated, refused values) are returned as lines for the log; the first goes to the player
// as a notice.
std::vector<std::string> LoadSavedGame(WorldStore& store, const SavedChunks& chunks, GameSession& session);
