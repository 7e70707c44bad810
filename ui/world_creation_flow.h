#pragma once
// What the creation dialog's Create button starts: the game world built on background threads
// while the dialog stays responsive, then moved into GLOBAL_WORLD in one step.
// Contract:
//  - Start refuses (false, `refusal` says why) a size the world-size rule refuses, and does
//    nothing while a creation is running: only one runs at a time. Otherwise it sets the global
//    seed (sign-extended) and starts creating; GLOBAL_WORLD is untouched until Update says Created.
//  - Update, called once per frame on the thread that owns the GL context: Created when the
//    world just became GLOBAL_WORLD, Failed when creation ran out of memory
//    (seed restored, `refusal` set, GLOBAL_WORLD as it was), else Running or Idle.
//  - Cancel (and the destructor) stops a running creation, waits for its threads and restores the
//    seed: no half-made world ever reaches GLOBAL_WORLD.
#include <cstdint>
#include <memory>
#include <string>

#include "world/parallel_chunks.h"

class WorldCreationJob;

class GameWorldCreation {
public:
    enum class State { Idle, Running, Created, Failed };

    explicit GameWorldCreation(unsigned threads = 0);
    ~GameWorldCreation();
    GameWorldCreation(const GameWorldCreation&) = delete;
    GameWorldCreation& operator=(const GameWorldCreation&) = delete;

    bool Start(int32_t seed, int32_t size, int32_t type, uint64_t availableBytes, std::string& refusal);
    State Update(std::string& refusal);
    void Cancel();
    // Blocks until a running creation has finished; Update then reports how it ended.
    void Wait();

    bool Running() const { return job_ != nullptr; }
    CreationStage Stage() const;
    float Fraction() const;

private:
    unsigned threads_;
    std::unique_ptr<WorldCreationJob> job_;
    int32_t size_ = 0;
    int64_t previousSeed_ = 0;
};

// The progress bar's caption for a stage: "Generating", "Lighting" or "Meshing".
const char* CreationStageLabel(CreationStage stage);
