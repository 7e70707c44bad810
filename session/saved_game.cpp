#include "session/saved_game.h"

#include <cmath>
#include <filesystem>
#include <set>
#include <utility>

#include "save/rebuilt_chunks.h"
#include "save/world_snapshot.h"
#include "world/world.h"

namespace {
// Drops from `fresh` what `saved` holds with the same bytes, and records the rest as saved.
void KeepChanged(SavedGame::Records& fresh, SavedGame::Records& saved) {
    for (auto it = fresh.begin(); it != fresh.end();) {
        const auto known = saved.find(it->first);
        it = known != saved.end() && known->second == it->second ? fresh.erase(it) : std::next(it);
    }
}
}  // namespace

SavedGame::SavedGame(const World& world, WorldInfo info, std::string folder)
    : folder_(std::move(folder)),
      info_(std::move(info)),
      savedVersions_(MeshVersions(world)),
      baseVersions_(savedVersions_) {}

SavedGame::SavedGame(std::unique_ptr<WorldStore> store, const World& world, const WorldInfo& info,
                     const Contents& loaded, std::set<int> loadedChunks)
    : SavedGame(world, info, store->folder()) {
    loadedChunks_ = std::move(loadedChunks);
    // Before the first write, on the writer's thread: a copy of the world as it was loaded, damaged
    // chunks included.
    writer_ = std::make_unique<SaveWriter>(std::move(store), true);
    savedRecords_ = loaded.records;
    savedPlayers_ = loaded.players;
}

SavedGame::~SavedGame() = default;

std::unique_ptr<SavedGame> SavedGame::ForNewWorld(const World& world, ChunkType type, int64_t seed,
                                                  const std::string& worldsFolder, int64_t now, const std::string& name,
                                                  const WorldRules& rules, double daySeconds) {
    WorldInfo info;
    info.name = name.empty() ? FirstFreeWorldName(ListWorlds(worldsFolder)) : name;
    info.type = type;
    info.seed = seed;
    info.size = world.size;
    info.createdAt = now;
    info.lastPlayed = now;
    info.rules = rules;
    info.daySeconds = daySeconds;
    std::unique_ptr<SavedGame> saved(new SavedGame(world, info, worldsFolder + "/" + NewWorldId(worldsFolder, now)));
    // A new world's records differ from nothing: the first save writes them.
    saved->ensureStore();
    return saved;
}

bool SavedGame::ensureStore() {
    if (writer_) return true;
    // The worlds folder itself may not exist yet (a first run).
    const std::string parent = folder_.substr(0, folder_.find_last_of('/'));
    std::error_code ignored;
    std::filesystem::create_directories(parent, ignored);
    OpenedStore result = WorldStore::Create(folder_, info_);
    std::unique_ptr<WorldStore> store = std::move(result).valueOr(nullptr);
    if (!store) {
        if (!failing_ || lastProblem_ != result.message()) notices_.push_back("World not saved: " + result.message());
        failing_ = true;
        lastProblem_ = result.message();
        return false;
    }
    writer_ = std::make_unique<SaveWriter>(std::move(store));
    return true;
}

void SavedGame::collectOutcomes() {
    if (!writer_) return;
    const std::string backupProblem = writer_->TakeBackupProblem();
    if (!backupProblem.empty()) notices_.push_back("World backup failed: " + backupProblem);
    for (const SaveOutcome& outcome : writer_->TakeOutcomes()) {
        if (outcome.result.kind() == CommitFailure::Gone) {
            if (!rewriteWhole_)
                notices_.push_back("World not saved: " + outcome.result.message() + "; the next save writes it anew");
            rewriteWhole_ = true;
            failing_ = true;
            lastProblem_ = outcome.result.message();
        } else if (!outcome.result.ok()) {
            if (!failing_ || lastProblem_ != outcome.result.message())
                notices_.push_back("World not saved: " + outcome.result.message());
            failing_ = true;
            lastProblem_ = outcome.result.message();
        } else if (failing_) {
            notices_.push_back("World saved");
            failing_ = false;
            lastProblem_.clear();
        }
    }
}

void SavedGame::Save(const World& world, const Contents& contents, int64_t now) {
    collectOutcomes();
    // Asked even when nothing changed: the world on disk is gone all the same.
    if (writer_ && !rewriteWhole_ && !writer_->StoreStillAtItsPath()) {
        notices_.push_back("World file deleted while playing: the whole world is saved anew");
        rewriteWhole_ = true;
        failing_ = true;
        lastProblem_ = "its file was deleted";
    }
    if (rewriteWhole_ && writer_) {
        // Its file is gone: what the writer still holds would go nowhere. Everything goes into a
        // new one at the world's path, the chunks since the game began and the records whole.
        writer_.reset();
        savedVersions_ = baseVersions_;
        savedRecords_.clear();
        savedPlayers_.clear();
    }
    // A folder made only now (an earlier try failed) gets everything so far in its first save.
    const bool storeWasMissing = !writer_;
    if (!ensureStore()) return;
    std::set<int> changed;
    AddRebuiltChunks(world, savedVersions_, changed);
    if (rewriteWhole_) changed.insert(loadedChunks_.begin(), loadedChunks_.end());
    rewriteWhole_ = false;
    Records records = contents.records, players = contents.players;
    KeepChanged(records, savedRecords_);
    KeepChanged(players, savedPlayers_);
    // The world's day goes with every save; on its own it is a change only where the players play
    // by it, and only by a whole second.
    const double daySeconds = contents.daySeconds >= 0.0 ? contents.daySeconds : info_.daySeconds;
    const bool dayMoved = contents.dayCounts && std::fabs(daySeconds - info_.daySeconds) >= 1.0;
    if (changed.empty() && records.empty() && players.empty() && !dayMoved && !writer_->HasUnsaved() &&
        !storeWasMissing)
        return;

    SaveSnapshot snapshot;
    info_.lastPlayed = now;
    info_.daySeconds = daySeconds;
    snapshot.info = info_;
    CaptureChangedChunks(world, changed, *pool_, snapshot);
    for (auto& [key, bytes] : records) savedRecords_[key] = bytes;
    for (auto& [name, bytes] : players) savedPlayers_[name] = bytes;
    snapshot.records = std::move(records);
    snapshot.players = std::move(players);
    for (int i : changed) savedVersions_[static_cast<size_t>(i)] = world.chunks[static_cast<size_t>(i)].meshVersion;
    writer_->Submit(std::move(snapshot));
}

void SavedGame::Tick(const World& world, const ContentsSource& contents, double nowSeconds, int64_t now) {
    collectOutcomes();
    if (lastSaveSeconds_ < 0.0) lastSaveSeconds_ = nowSeconds;  // the clock starts with the game
    if (nowSeconds - lastSaveSeconds_ < kAutosaveSeconds) return;
    lastSaveSeconds_ = nowSeconds;
    Save(world, contents(), now);
}

bool SavedGame::SaveAndWait(const World& world, const Contents& contents, int64_t now) {
    Save(world, contents, now);
    if (!writer_) return false;
    if (!writer_->Flush()) {
        collectOutcomes();
        if (rewriteWhole_) {
            // The file was found gone: the whole world is written anew now, not at a later save.
            Save(world, contents, now);
            if (!writer_) return false;
        } else {
            // One more try for what failed: the disk may have room again by now.
            writer_->Retry();
        }
        writer_->Flush();
    }
    collectOutcomes();
    return !failing_;
}

std::string SavedGame::Unsaved(const World& world, const Contents& contents) const {
    std::set<int> chunks;
    std::set<std::string> records;
    const bool whole = rewriteWhole_ || !writer_;
    AddRebuiltChunks(world, whole ? baseVersions_ : savedVersions_, chunks);
    if (whole) chunks.insert(loadedChunks_.begin(), loadedChunks_.end());
    if (writer_) writer_->Unwritten(chunks, records);
    for (const auto& [key, bytes] : contents.records) {
        const auto saved = savedRecords_.find(key);
        if (whole || saved == savedRecords_.end() || saved->second != bytes) records.insert(key);
    }
    bool players = records.erase("players") > 0;  // the writer's own word for them
    for (const auto& [name, bytes] : contents.players) {
        const auto saved = savedPlayers_.find(name);
        players = players || whole || saved == savedPlayers_.end() || saved->second != bytes;
    }
    if (chunks.empty() && records.empty() && !players) return "";
    std::string words = std::to_string(chunks.size()) + (chunks.size() == 1 ? " chunk" : " chunks");
    for (const std::string& key : records) words += ", the " + (key == "items" ? std::string("dropped items") : key);
    if (players) words += ", the players' records";
    return words;
}

std::vector<std::string> SavedGame::TakeNotices() {
    collectOutcomes();
    return std::exchange(notices_, {});
}
