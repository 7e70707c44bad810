#pragma once
// SaveWriter: commits saves on a thread of its own, so that a frame never waits for the disk.
// Contract:
//  - Submit() hands over a snapshot (cells already copied out of the world, records already
//    encoded) and returns at once. The writer splits the chunks' cells into planes, compresses
//    them and commits them in one transaction of its WorldStore.
//  - One save is written at a time. Snapshots submitted meanwhile merge into one waiting save,
//    the newer chunk, record, player and description winning.
//  - A save that fails is not dropped: its chunks and records merge under the next snapshot
//    (the newer still winning), so the next save writes everything not yet on disk. Retry() asks
//    for that without new changes.
//  - TakeOutcomes() hands the main thread what finished since its last call; Flush() waits until
//    nothing is waiting or in flight and answers whether the last save committed. The
//    destructor flushes, then stops the thread.
//  - With backupFirst the thread first copies the store into its backups (WorldStore::Backup),
//    before any save can write: a loaded world's backup then costs the frame nothing. Flush()
//    waits for it too; TakeBackupProblem() answers, once, why it failed ("" otherwise).
//  - The store belongs to the writer's thread from construction on; Store() is for after Flush().
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "save/cells_pool.h"
#include "save/chunk_codec.h"
#include "save/world_store.h"

struct SaveSnapshot {
    WorldInfo info;
    std::map<int, std::shared_ptr<const ChunkBlocks>> chunks;  // by chunk index, as the world holds them
    std::map<std::string, std::vector<uint8_t>> records;
    std::map<std::string, std::vector<uint8_t>> players;  // the guests' records by name (save/player_records.h)
};

struct SaveOutcome {
    uint64_t save = 0;  // 1, 2, 3, ... in the order the writer committed or failed them
    CommitResult result;
    size_t chunks = 0;
    double milliseconds = 0.0;  // compression and commit
};

class SaveWriter {
public:
    explicit SaveWriter(std::unique_ptr<WorldStore> store, bool backupFirst = false);
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void Submit(SaveSnapshot snapshot);
    void Retry();
    std::vector<SaveOutcome> TakeOutcomes();
    std::string TakeBackupProblem();
    bool Flush();
    // True while a failed save waits to be written again.
    bool HasUnsaved() const;
    // What no save has committed yet of what was handed over: chunk indices and record keys
    // ("players" for any player's record).
    void Unwritten(std::set<int>& chunks, std::set<std::string>& records) const;
    WorldStore& Store() { return *store_; }
    // WorldStore::StillAtItsPath, safe to ask from any thread at any time (it only looks at the path).
    bool StoreStillAtItsPath() const { return store_->StillAtItsPath(); }

private:
    void run();
    static void encode(const SaveSnapshot& snapshot, SaveBatch& batch);
    static void mergeOlder(SaveSnapshot& newer, SaveSnapshot&& older);

    std::unique_ptr<WorldStore> store_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool hasWaiting_ = false;
    SaveSnapshot waiting_;
    bool hasUnsaved_ = false;
    SaveSnapshot unsaved_;  // what failed, kept for the next try
    bool writing_ = false;  // a save (or the first backup) is being written
    std::string backupProblem_;
    bool lastCommitted_ = true;
    bool stopping_ = false;
    uint64_t saves_ = 0;
    std::vector<SaveOutcome> outcomes_;
    std::thread thread_;
};
