#include "game/saved_game.h"

#include <cmath>
#include <filesystem>
#include <set>
#include <utility>

#include "game/game_session.h"
#include "game/session_records.h"
#include "save/rebuilt_chunks.h"
#include "save/world_snapshot.h"

SavedGame::SavedGame(const GameSession& session, WorldInfo info, std::string folder)
    : folder_(std::move(folder)),
      info_(std::move(info)),
      savedVersions_(MeshVersions(session.world)),
      baseVersions_(savedVersions_) {}

SavedGame::SavedGame(std::unique_ptr<WorldStore> store, const GameSession& session, const WorldInfo& info,
                     std::set<int> loadedChunks)
    : SavedGame(session, info, store->folder()) {
    loadedChunks_ = std::move(loadedChunks);
    // Before the first write, on the writer's thread: a copy of the world as it was loaded, damaged
    // chunks included.
    writer_ = std::make_unique<SaveWriter>(std::move(store), true);
    savedRecords_ = CaptureRecords(session);
}

SavedGame::~SavedGame() = default;

std::unique_ptr<SavedGame> SavedGame::ForNewWorld(const GameSession& session, const std::string& worldsFolder,
                                                  int64_t now) {
    WorldInfo info;
    info.name = FirstFreeWorldName(ListWorlds(worldsFolder));
    info.type = session.type;
    info.seed = session.seed;
    info.size = session.world.size;
    info.createdAt = now;
    info.lastPlayed = now;
    info.rules = session.rules;
    info.daySeconds = session.worldDay.timeOfDay();
    std::unique_ptr<SavedGame> saved(
        new SavedGame(session, info, worldsFolder + "/" + NewWorldId(worldsFolder, now)));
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
    StoreResult result;
    std::unique_ptr<WorldStore> store = WorldStore::Create(folder_, info_, result);
    if (!store) {
        // Every later save tries again, so a repeat of the same message stays silent; only the
        // first failure or a different message adds a notice.
        if (!failing_ || lastProblem_ != result.message) notices_.push_back("World not saved: " + result.message);
        failing_ = true;
        lastProblem_ = result.message;
        return false;
    }
    // failing_ stays set after an earlier failure: a folder is not yet a save. The first good
    // outcome clears it in collectOutcomes.
    writer_ = std::make_unique<SaveWriter>(std::move(store));
    return true;
}

void SavedGame::collectOutcomes() {
    if (!writer_) return;
    const std::string backupProblem = writer_->TakeBackupProblem();
    if (!backupProblem.empty()) notices_.push_back("World backup failed: " + backupProblem);
    for (const SaveOutcome& outcome : writer_->TakeOutcomes()) {
        if (outcome.result.failure == CommitFailure::Gone) {
            if (!rewriteWhole_)
                notices_.push_back("World not saved: " + outcome.result.message + "; the next save writes it anew");
            rewriteWhole_ = true;
            failing_ = true;
            lastProblem_ = outcome.result.message;
        } else if (!outcome.result.ok()) {
            if (!failing_ || lastProblem_ != outcome.result.message)
                notices_.push_back("World not saved: " + outcome.result.message);
            failing_ = true;
            lastProblem_ = outcome.result.message;
        } else if (failing_) {
            notices_.push_back("World saved");
            failing_ = false;
            lastProblem_.clear();
        }
    }
}

void SavedGame::Save(const GameSession& session, int64_t now) {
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
    }
    // A folder made only now (an earlier try failed) gets everything so far in its first save.
    const bool storeWasMissing = !writer_;
    if (!ensureStore()) return;
    std::set<int> changed;
    AddRebuiltChunks(session.world, savedVersions_, changed);
    if (rewriteWhole_) changed.insert(loadedChunks_.begin(), loadedChunks_.end());
    rewriteWhole_ = false;
    std::map<std::string, std::vector<uint8_t>> records = CaptureRecords(session);
    for (auto it = records.begin(); it != records.end();)
        it = savedRecords_.count(it->first) && savedRecords_[it->first] == it->second ? records.erase(it) : std::next(it);
    // The world's day goes with every save; on its own it is a change only where the player plays
    // by it, and only by a whole second.
    const double daySeconds = session.worldDay.timeOfDay();
    const bool dayMoved =
        session.settings.comfort(ComfortOption::WorldDay) && std::fabs(daySeconds - info_.daySeconds) >= 1.0;
    if (changed.empty() && records.empty() && !dayMoved && !writer_->HasUnsaved() && !storeWasMissing) return;

    SaveSnapshot snapshot;
    info_.lastPlayed = now;
    info_.daySeconds = daySeconds;
    snapshot.info = info_;
    CaptureChangedChunks(session.world, changed, *pool_, snapshot);
    for (auto& [key, bytes] : records) savedRecords_[key] = bytes;
    snapshot.records = std::move(records);
    for (int i : changed) savedVersions_[static_cast<size_t>(i)] = session.world.chunks[static_cast<size_t>(i)].meshVersion;
    writer_->Submit(std::move(snapshot));
}

void SavedGame::Tick(const GameSession& session, double nowSeconds, int64_t now) {
    collectOutcomes();
    // With a first Tick at 100.0, the one at 129.9 returns and the one at 130.0 saves. The clock
    // restarts even when Save finds nothing to write or fails, so the next try is 30 seconds
    // later; a direct Save does not move it.
    if (lastSaveSeconds_ < 0.0) lastSaveSeconds_ = nowSeconds;  // the clock starts with the game
    if (nowSeconds - lastSaveSeconds_ < kAutosaveSeconds) return;
    lastSaveSeconds_ = nowSeconds;
    Save(session, now);
}

bool SavedGame::SaveAndWait(const GameSession& session, int64_t now) {
    Save(session, now);
    if (!writer_) return false;
    if (!writer_->Flush()) {
        collectOutcomes();
        if (rewriteWhole_) {
            // The file was found gone: the whole world is written anew now, not at a later save.
            Save(session, now);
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

std::string SavedGame::Unsaved(const GameSession& session) const {
    std::set<int> chunks;
    std::set<std::string> records;
    const bool whole = rewriteWhole_ || !writer_;
    AddRebuiltChunks(session.world, whole ? baseVersions_ : savedVersions_, chunks);
    if (whole) chunks.insert(loadedChunks_.begin(), loadedChunks_.end());
    if (writer_) writer_->Unwritten(chunks, records);
    for (const auto& [key, bytes] : CaptureRecords(session)) {
        const auto saved = savedRecords_.find(key);
        if (whole || saved == savedRecords_.end() || saved->second != bytes) records.insert(key);
    }
    if (chunks.empty() && records.empty()) return "";
    std::string words = std::to_string(chunks.size()) + (chunks.size() == 1 ? " chunk" : " chunks");
    for (const std::string& key : records) words += ", the " + (key == "items" ? std::string("dropped items") : key);
    return words;
}

std::vector<std::string> SavedGame::TakeNotices() {
    collectOutcomes();
    return std::exchange(notices_, {});
}

std::vector<std::string> LoadSavedGame(WorldStore& store, const SavedChunks& chunks, GameSession& session) {
    std::vector<std::string> problems;
    if (!chunks.readable) problems.push_back("the saved chunks could not be read");
    for (const std::string& p : chunks.report.problems) problems.push_back(p);
    // The world keeps its rules and goes on at the time of day it was saved at.
    WorldInfo info;
    if (store.ReadInfo(info)) {
        session.rules = info.rules;
        session.worldDay.setTimeOfDay(info.daySeconds);
    }
    std::map<std::string, std::vector<uint8_t>> records;
    for (const char* key : {"player", "inventory", "furnaces", "items"}) {
        std::vector<uint8_t> bytes;
        if (store.ReadRecord(key, bytes)) records[key] = std::move(bytes);
    }
    RecordIssues issues;
    ApplyRecords(session, records, issues);
    for (std::string& note : issues.notes) problems.push_back(std::move(note));
    return problems;
}
