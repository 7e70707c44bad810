#pragma once
// SavedGame: the saved world behind one game session: its folder and writer, what changed since
// the last save, and when the next save is due. The same for a game of one's own and a server.
// Contract:
//  - A created world gets its folder under the worlds folder at once, named by a fresh id and
//    called "World N" (the first free number) unless given a name. If the folder cannot be made
//    (a folder not writable, a full disk) the game goes on unsaved, a notice says why, and every
//    later save tries again.
//  - A save holds the chunks whose meshes were rebuilt since the last save (an edit rebuilds every
//    chunk whose cells or light it changed), and the records (the player, inventory, furnaces and
//    dropped items) and the players kept by name whose bytes differ from the last save's, with the
//    world's time of day in its description. Nothing changed (the day moved by less than a second,
//    or is not played by): nothing is written.
//  - Tick() saves every kAutosaveSeconds while something changed; Save() saves now (the pause
//    window); both only copy on the calling thread and return, the writer thread does the rest.
//    SaveAndWait() also waits for the disk (the end of a game) and says whether it all committed.
//    The contents are asked for only when a save is due.
//  - A failed save leaves the previous one intact; a notice says why ("World not saved: disk
//    full") and the next save writes what was missed.
//  - A save that finds the world's file gone from its path (the folder or world.db deleted or
//    replaced while the game plays) writes nothing there and says so in a notice; the play stays
//    in memory, and the next save writes the world anew at its path, whole: every chunk that
//    differs from generation (edited in this game or loaded from the save), every record and every
//    player's. SaveAndWait makes that next save at once.
//  - A loaded world's folder is backed up (the last three copies kept) before its first save, on
//    the writer's thread: loading never waits for the copy.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "save/cells_pool.h"
#include "save/save_writer.h"
#include "save/saved_chunks.h"
#include "save/world_folder.h"
#include "world/chunk.h"

class World;

class SavedGame {
public:
    static constexpr double kAutosaveSeconds = 30.0;
    using Records = std::map<std::string, std::vector<uint8_t>>;
    // What a save holds beside the chunks: records by key ("player", "inventory", "furnaces",
    // "items") and the players kept by name.
    struct Contents {
        Records records;
        Records players;
        // Where the world's day stands (0 to 600 s; negative: as last saved), and whether the
        // players play by it, which alone makes its moving by a second a change worth a save.
        double daySeconds = -1.0;
        bool dayCounts = false;
    };
    using ContentsSource = std::function<Contents()>;

    // The save of a world just created, in a new folder under `worldsFolder`; `name` empty for
    // "World N". The rules it was made with and its time of day are kept in its description.
    static std::unique_ptr<SavedGame> ForNewWorld(const World& world, ChunkType type, int64_t seed,
                                                  const std::string& worldsFolder, int64_t now,
                                                  const std::string& name = "", const WorldRules& rules = {},
                                                  double daySeconds = 0.0);
    // The save of a loaded world: `store` is its open folder, whose chunks the caller has laid
    // over `world` and whose records it has applied; `loaded` is what was read, so that an
    // unchanged record is not written again; `loadedChunks` the chunks the load laid over
    // generation (a world written anew holds them too).
    SavedGame(std::unique_ptr<WorldStore> store, const World& world, const WorldInfo& info, const Contents& loaded,
              std::set<int> loadedChunks = {});
    ~SavedGame();
    SavedGame(const SavedGame&) = delete;
    SavedGame& operator=(const SavedGame&) = delete;

    void Tick(const World& world, const ContentsSource& contents, double nowSeconds, int64_t now);
    void Save(const World& world, const Contents& contents, int64_t now);
    bool SaveAndWait(const World& world, const Contents& contents, int64_t now);

    // Texts for the HUD or the log, each once: why a save failed, or that saving works again.
    std::vector<std::string> TakeNotices();
    // Why the last save failed ("disk full"), empty while saving works.
    const std::string& problem() const { return lastProblem_; }
    // What the world on disk lacks of this game, in words for the log ("3 chunks, the player,
    // the inventory"), empty when it holds all of it.
    std::string Unsaved(const World& world, const Contents& contents) const;
    const WorldInfo& info() const { return info_; }
    const std::string& folder() const { return folder_; }

private:
    SavedGame(const World& world, WorldInfo info, std::string folder);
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
    Records savedRecords_;
    Records savedPlayers_;
    double lastSaveSeconds_ = -1.0;  // unset until the first Tick
    bool failing_ = false;           // the last save failed: say so once, and once when it works again
    std::string lastProblem_;
    std::vector<std::string> notices_;
};
