// Per-chunk work on a handful of threads started for the call. A stage of world creation runs
// for milliseconds to seconds, so starting its threads (tens of microseconds) needs no pool.
#include "world/parallel_chunks.h"

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

unsigned CreationThreadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1u : cores;
}

bool ForEachChunk(int count, unsigned threads, const std::function<void(int)>& work, CreationProgress* progress) {
    if (threads == 0) threads = CreationThreadCount();
    if (count <= 0) return progress == nullptr || !progress->Cancelled();
    if (threads > static_cast<unsigned>(count)) threads = static_cast<unsigned>(count);

    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    auto run = [&] {
        for (;;) {
            if (failed.load(std::memory_order_relaxed) || (progress != nullptr && progress->Cancelled())) return;
            const int item = next.fetch_add(1, std::memory_order_relaxed);
            if (item >= count) return;
            try {
                work(item);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(errorLock);
                if (!error) error = std::current_exception();
                failed.store(true, std::memory_order_relaxed);
                return;
            }
            if (progress != nullptr) progress->done.fetch_add(1, std::memory_order_relaxed);
        }
    };

    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    for (unsigned t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(run);
        } catch (const std::system_error&) {
            break;  // fewer threads than asked for: the rest of the work waits for the ones running
        }
    }
    run();
    for (std::thread& helper : helpers) helper.join();
    if (error) std::rethrow_exception(error);
    // Every item ran unless the hand-out stopped early.
    return next.load(std::memory_order_relaxed) >= count;
}
