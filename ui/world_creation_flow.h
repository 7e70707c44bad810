#pragma once
// What the creation dialog's Create button starts: the game world built on background threads
// while the dialog stays responsive, then handed over whole, for a new game session.
// Contract:
//  - Start refuses a size the world-size rule refuses (the rule's words), and does nothing while
//    a creation is running: only one runs at a time. Otherwise it sets the global seed
//    (sign-extended) and starts creating.
//  - Update, called once per frame on the thread that owns the GL context: Created when the
//    world just became complete (TakeCreated hands it over), Failed when creation ran out of
//    memory (seed restored, `refusal` set, no world), else Running or Idle.
//  - TakeCreated returns the world the last Created reported, once; later calls, and calls
//    before any Created, return an empty CreatedWorld.
//  - Cancel (and the destructor) stops a running creation, waits for its threads and restores the
//    seed: no half-made world is ever handed over.
//  - With a shortest time (the end-to-end tests' only), Update reports Running until that long has
//    passed since Start, however soon the world is complete, so that a test can watch the progress
//    bar and close the dialog meanwhile on a machine of any speed. Zero, the default, holds nothing.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/result.h"
#include "world/chunk.h"
#include "world/parallel_chunks.h"
#include "world/world_creation.h"
#include "world/world_rules.h"

class World;
class WorldCreationJob;

// A complete game world and what it was made from.
struct CreatedWorld {
    std::unique_ptr<World> world;  // null when there is none
    int64_t seed = 0;              // the world seed (GLOBAL_WORLD_SEED when it was made)
    ChunkType type = CHUNK_DEFAULT;
    WorldRules rules;  // what the creation dialog chose (a loaded world's are in its save)
};

class GameWorldCreation {
public:
    enum class State { Idle, Running, Created, Failed };

    explicit GameWorldCreation(unsigned threads = 0, std::chrono::milliseconds shortest = {});
    ~GameWorldCreation();
    GameWorldCreation(const GameWorldCreation&) = delete;
    GameWorldCreation& operator=(const GameWorldCreation&) = delete;

    // `overlay`, when given, runs on a creating thread while the world generates; what it returns
    // is laid over the world before meshing (a saved world's chunks, world/world_creation.h).
    Status Start(int32_t seed, int32_t size, int32_t type, uint64_t availableBytes,
                 std::function<ChunkOverlay()> overlay = {});
    State Update(std::string& refusal);
    CreatedWorld TakeCreated();
    void Cancel();
    // Blocks until a running creation has finished; Update then reports how it ended.
    void Wait();

    bool Running() const { return job_ != nullptr; }
    CreationStage Stage() const;
    float Fraction() const;

private:
    unsigned threads_;
    std::chrono::milliseconds shortest_;
    std::chrono::steady_clock::time_point startedAt_{};
    std::unique_ptr<WorldCreationJob> job_;
    CreatedWorld created_;
    int32_t size_ = 0;
    ChunkType type_ = CHUNK_DEFAULT;
    int64_t previousSeed_ = 0;
};

// The progress bar's caption for a stage: "Generating", "Lighting" or "Meshing".
const char* CreationStageLabel(CreationStage stage);
