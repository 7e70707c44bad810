// Creating a world on a background thread.
#include "world/world_creation_job.h"

#include <new>
#include <system_error>

#include "world/world.h"
#include "world/world_creation.h"

// run() does the whole creation and publishes its outcome through finished_; world_ and
// outOfMemory_ are plain fields, read only once that flag is seen set.
WorldCreationJob::WorldCreationJob(int size, ChunkType type, unsigned noiseSeed, int64_t worldSeed, unsigned threads,
                                   OverlaySource overlay)
    : overlay_(std::move(overlay)) {
    try {
        // The arguments are captured by value because the thread can outlive this constructor
        // call.
        thread_ = std::thread([=, this] { run(size, type, noiseSeed, worldSeed, threads); });
    } catch (const std::system_error&) {
        run(size, type, noiseSeed, worldSeed, threads);  // no thread to be had: create it here, as before
    }
}

WorldCreationJob::~WorldCreationJob() {
    // Cancel comes before the join, which would otherwise last until the whole world was made.
    progress_.cancel.store(true, std::memory_order_relaxed);
    if (thread_.joinable()) thread_.join();
}

void WorldCreationJob::run(int size, ChunkType type, unsigned noiseSeed, int64_t worldSeed, unsigned threads) {
    std::unique_ptr<World> world;
    try {
        world = std::make_unique<World>(size);
        CreationOptions options;
        options.threads = threads;
        options.progress = &progress_;
        options.overlay = overlay_;
        if (!CreateWorld(*world, type, noiseSeed, worldSeed, options)) world.reset();
    } catch (const std::bad_alloc&) {
        world.reset();
        outOfMemory_ = true;
    }
    world_ = std::move(world);
    // Must stay the last write: its release pairs with the acquire in Finished(), making world_
    // and outOfMemory_ visible to the polling thread.
    finished_.store(true, std::memory_order_release);
}

void WorldCreationJob::Wait() {
    if (thread_.joinable()) thread_.join();
}

// Moves the world out, so a second call returns null.
std::unique_ptr<World> WorldCreationJob::TakeWorld() {
    if (!Finished()) return nullptr;
    return std::move(world_);
}
