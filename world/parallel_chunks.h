#pragma once
// Running one piece of work per chunk on several threads, for world creation.
// Contract:
//  - ForEachChunk(count, threads, work, progress) calls work(i) once for every i in [0, count),
//    on `threads` threads in all (the calling thread is one of them; 0 means every core). Items
//    are handed out in index order from a shared counter, so the work for one item must touch
//    only what belongs to that item, or read what no item writes.
//  - It returns once every started item has finished and every helper thread has been joined:
//    true when all items ran, false when progress->cancel was set before they all did (then some
//    items never ran). The first exception thrown by an item stops the hand-out and is rethrown
//    on the calling thread after the join.
//  - progress (may be null) counts finished items in `done`; its fields are safe to read from any
//    thread while the work runs.
//  - A thread that cannot be started is not an error: the work runs on the threads that exist.
#include <atomic>
#include <functional>

enum class CreationStage : int { Generating = 0, Lighting = 1, Meshing = 2, Complete = 3 };

struct CreationProgress {
    std::atomic<int> stage{static_cast<int>(CreationStage::Generating)};
    std::atomic<int> done{0};   // items finished in the current stage
    std::atomic<int> total{0};  // items in the current stage
    std::atomic<bool> cancel{false};

    void Begin(CreationStage next, int items) {
        done.store(0, std::memory_order_relaxed);
        total.store(items, std::memory_order_relaxed);
        stage.store(static_cast<int>(next), std::memory_order_release);
    }
    bool Cancelled() const { return cancel.load(std::memory_order_relaxed); }
    // Share of the current stage that is done, 0 to 1; all of it once creation is complete.
    float Fraction() const {
        if (stage.load(std::memory_order_acquire) == static_cast<int>(CreationStage::Complete)) return 1.0f;
        const int all = total.load(std::memory_order_relaxed);
        const int finished = done.load(std::memory_order_relaxed);
        return all > 0 ? static_cast<float>(finished) / static_cast<float>(all) : 0.0f;
    }
};

// The number of threads "every core" means here: the hardware's count, at least 1.
unsigned CreationThreadCount();

bool ForEachChunk(int count, unsigned threads, const std::function<void(int)>& work, CreationProgress* progress);
