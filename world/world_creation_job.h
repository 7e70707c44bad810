#pragma once
// A world created on a background thread while the caller's thread (the frame loop) goes on.
// Contract:
//  - The constructor starts creating a fresh World(size) of `type` from the noise seed and the
//    world seed. Other jobs and creations may run at the same time: each has its own noise table
//    and queues (world/world_creation.h).
//  - Stage() and Fraction() tell how far it is, from any thread, at any time.
//  - Once Finished(): TakeWorld() hands over the complete world (cells, light, dirty set, meshes
//    exactly as a single-threaded World::GenerateTestWorld makes them; the renderer uploads the
//    meshes when it first draws them), or null when creation ran out of memory (RanOutOfMemory()).
//  - Destroying an unfinished job cancels it and waits for its threads: no thread outlives the
//    job and the half-made world is released.
//  - With an overlay source (a saved world being loaded), creation calls it on a thread of the
//    job's while generating and lays the overlay it returns over the world before meshing
//    (world/world_creation.h, ChunkOverlay).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "world/chunk.h"
#include "world/parallel_chunks.h"
#include "world/world_creation.h"

class World;

class WorldCreationJob {
public:
    using OverlaySource = std::function<ChunkOverlay()>;

    WorldCreationJob(int size, ChunkType type, unsigned noiseSeed, int64_t worldSeed, unsigned threads = 0,
                     OverlaySource overlay = {});
    ~WorldCreationJob();
    WorldCreationJob(const WorldCreationJob&) = delete;
    WorldCreationJob& operator=(const WorldCreationJob&) = delete;

    // Blocks until the job has finished (tools and tests; the game polls Finished instead).
    void Wait();
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    CreationStage Stage() const { return static_cast<CreationStage>(progress_.stage.load(std::memory_order_acquire)); }
    float Fraction() const { return progress_.Fraction(); }

    std::unique_ptr<World> TakeWorld();
    bool RanOutOfMemory() const { return Finished() && outOfMemory_; }

private:
    void run(int size, ChunkType type, unsigned noiseSeed, int64_t worldSeed, unsigned threads);

    OverlaySource overlay_;  // called once, on one of the job's threads
    CreationProgress progress_;
    std::unique_ptr<World> world_;
    bool outOfMemory_ = false;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};
