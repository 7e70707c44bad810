/*
 * Moves saves from the caller to the disk through a single worker thread. Submit puts a snapshot
 * in waiting_ and wakes run(), which takes it, merges any earlier failure beneath it, encodes the
 * chunks and commits the batch. A failed snapshot goes to unsaved_ until the next round. The mutex
 * guards the state both sides share, and run() lets go of it during the slow work, with writing_
 * telling Flush that a save is still under way.
 */
#include "save/save_writer.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "save/world_cells.h"

// thread_ is declared last, so the other members exist before run() starts. Setting writing_ here
// makes an early Flush wait for the backup even if the thread has not begun.
SaveWriter::SaveWriter(std::unique_ptr<WorldStore> store, bool backupFirst)
    : store_(std::move(store)), writing_(backupFirst), thread_([this] { run(); }) {}

SaveWriter::~SaveWriter() {
    Flush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so the change cannot fall between run() testing its condition and
        // going to sleep, which would lose the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SaveWriter::mergeOlder(SaveSnapshot& newer, SaveSnapshot&& older) {
    // insert() keeps what is already there: the newer entries.
    newer.chunks.insert(older.chunks.begin(), older.chunks.end());
    // Leaves `older` partly emptied, so callers replace it afterwards. Its info is not carried
    // over: the newer description stands.
    for (auto& [key, data] : older.records) newer.records.emplace(key, std::move(data));
    for (auto& [name, data] : older.players) newer.players.emplace(name, std::move(data));
}

void SaveWriter::Submit(SaveSnapshot snapshot) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // With chunks 3 and 5 waiting and 5 and 9 arriving, one save of 3, 5 and 9 remains, with 5
        // from the new snapshot.
        if (hasWaiting_) mergeOlder(snapshot, std::move(waiting_));
        waiting_ = std::move(snapshot);
        hasWaiting_ = true;
    }
    wake_.notify_one();
}

void SaveWriter::Retry() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // If a save is already waiting, run() will merge the failed one into it anyway.
        if (!hasUnsaved_ || hasWaiting_) return;
        // Only the description is copied, because run() merges in the failed chunks and records
        // but not their info.
        waiting_.info = unsaved_.info;
        hasWaiting_ = true;
    }
    wake_.notify_one();
}

std::vector<SaveOutcome> SaveWriter::TakeOutcomes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(outcomes_, {});
}

std::string SaveWriter::TakeBackupProblem() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(backupProblem_, {});
}

bool SaveWriter::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !hasWaiting_ && !writing_; });
    // lastCommitted_ starts out true, so a flush before any save answers true.
    return lastCommitted_ && !hasUnsaved_;
}

bool SaveWriter::HasUnsaved() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hasUnsaved_;
}

void SaveWriter::Unwritten(std::set<int>& chunks, std::set<std::string>& records) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const SaveSnapshot* snapshot : {&waiting_, &unsaved_}) {
        for (const auto& entry : snapshot->chunks) chunks.insert(entry.first);
        for (const auto& entry : snapshot->records) records.insert(entry.first);
        if (!snapshot->players.empty()) records.insert("players");
    }
}

void SaveWriter::encode(const SaveSnapshot& snapshot, SaveBatch& batch) {
    batch.chunks.clear();
    // Every entry is made before the threads start: each thread then fills its own elements, and
    // the vector never moves under them. `cells` follows the same map order, so the indices match.
    for (const auto& entry : snapshot.chunks) batch.chunks.emplace_back(entry.first, std::vector<uint8_t>());
    std::vector<const ChunkBlocks*> cells;
    for (const auto& entry : snapshot.chunks) cells.push_back(entry.second.get());
    // A large save (a whole world after a first visit) compresses on every core; an autosave's
    // few dozen chunks are not worth a thread.
    const size_t helpers = cells.size() >= 256 ? std::max(1u, std::thread::hardware_concurrency()) - 1 : 0;
    // With 7 helpers the stride is 8: this thread takes chunks 0, 8, 16 and so on, the first
    // helper 1, 9, 17. No index is shared, so no lock is needed.
    auto encodeEvery = [&](size_t first, size_t stride) {
        thread_local ChunkCells planes;
        for (size_t i = first; i < cells.size(); i += stride) {
            BlocksToCells(cells[i]->cells(), planes);
            batch.chunks[i].second = EncodeChunkCells(planes);
        }
    };
    std::vector<std::thread> threads;
    for (size_t h = 1; h <= helpers; ++h) threads.emplace_back(encodeEvery, h, helpers + 1);
    encodeEvery(0, helpers + 1);
    for (std::thread& t : threads) t.join();
}

void SaveWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (writing_) {  // the backup asked for, which no save may precede
        lock.unlock();
        const StoreResult backup = store_->Backup();
        lock.lock();
        // An empty text would read as no problem at all, so a failure without a message gets one.
        if (!backup.ok()) backupProblem_ = backup.message().empty() ? "unknown error" : backup.message();
        writing_ = false;
        idle_.notify_all();
    }
    for (;;) {
        wake_.wait(lock, [this] { return hasWaiting_ || stopping_; });
        // Waiting work comes before stopping, so a snapshot handed over before the stop is still
        // written.
        if (!hasWaiting_) return;  // stopping, nothing left
        SaveSnapshot snapshot = std::move(waiting_);
        // A moved-from snapshot has no promised contents, and other methods read waiting_ again.
        waiting_ = SaveSnapshot{};
        hasWaiting_ = false;
        if (hasUnsaved_) {
            mergeOlder(snapshot, std::move(unsaved_));
            unsaved_ = SaveSnapshot{};
            hasUnsaved_ = false;
        }
        // Set before the lock is released, so Flush never sees an idle writer between taking a
        // save and committing it.
        writing_ = true;
        lock.unlock();

        const auto start = std::chrono::steady_clock::now();
        SaveBatch batch;
        batch.info = snapshot.info;
        encode(snapshot, batch);
        // Copied, not moved: the snapshot must stay whole in case the commit fails.
        batch.records.assign(snapshot.records.begin(), snapshot.records.end());
        batch.players.assign(snapshot.players.begin(), snapshot.players.end());
        SaveOutcome outcome;
        outcome.result = store_->Commit(batch);
        outcome.chunks = batch.chunks.size();
        outcome.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

        lock.lock();
        outcome.save = ++saves_;
        lastCommitted_ = outcome.result.ok();
        if (!lastCommitted_) {
            // Overwrites nothing, since any earlier failure was merged into this snapshot above.
            unsaved_ = std::move(snapshot);
            hasUnsaved_ = true;
        }
        outcomes_.push_back(std::move(outcome));
        writing_ = false;
        idle_.notify_all();
    }
}
