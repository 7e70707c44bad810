/*
 * Creates a world in a background job that the caller polls: Start() launches it, Update() reports
 * its state and stores the finished world, and TakeCreated() hands that over. A non-null job_
 * means a creation is under way. The global seed is changed for the job's sake and put back if the
 * creation fails or is cancelled.
 */
#include "ui/world_creation_flow.h"

#include <utility>

#include "engine/available_memory.h"
#include "world/world.h"
#include "world/world_creation.h"
#include "world/world_creation_job.h"
#include "world/world_size_rule.h"

GameWorldCreation::GameWorldCreation(unsigned threads, std::chrono::milliseconds shortest)
    : threads_(threads), shortest_(shortest) {}

GameWorldCreation::~GameWorldCreation() { Cancel(); }

Status GameWorldCreation::Start(int32_t seed, int32_t size, int32_t type, uint64_t availableBytes,
                                std::function<ChunkOverlay()> overlay) {
    if (job_ != nullptr) return Fail("a world is being created already");
    // Both refusals return before the global seed is touched, so a refused Start() leaves
    // everything as it was.
    std::string refusal = worldSizeRefusal(size, availableBytes);
    if (!refusal.empty()) return Fail(std::move(refusal));
    previousSeed_ = GLOBAL_WORLD_SEED;
    size_ = size;
    type_ = static_cast<ChunkType>(type);
    // Has to come before the job is built, whose arguments read the global seed, and after the old
    // seed is saved.
    CurrentGlobalWorld::SetGlobalWorldSeed(static_cast<int64_t>(seed));
    startedAt_ = std::chrono::steady_clock::now();
    // The noise takes the low 32 bits of the global seed, as World::GenerateTestWorld(type) does.
    job_ = std::make_unique<WorldCreationJob>(size, static_cast<ChunkType>(type),
                                              static_cast<unsigned>(static_cast<uint64_t>(GLOBAL_WORLD_SEED)),
                                              GLOBAL_WORLD_SEED, threads_, std::move(overlay));
    return {};
}

GameWorldCreation::State GameWorldCreation::Update(std::string& refusal) {
    if (job_ == nullptr) return State::Idle;
    // A finished job still counts as running until the shortest time is over: with 500 ms, one
    // done after 200 ms is reported at the first poll from 500 ms on.
    if (!job_->Finished() || std::chrono::steady_clock::now() - startedAt_ < shortest_) return State::Running;
    std::unique_ptr<World> world = job_->TakeWorld();
    job_.reset();
    if (world == nullptr) {
        GLOBAL_WORLD_SEED = previousSeed_;
        refusal = worldCreationOutOfMemoryMessage(size_, availableMemory().value_or(UINT64_MAX));
        return State::Failed;
    }
    // Reported once: job_ is already empty, so the next Update() answers Idle while the world
    // waits in created_.
    created_ = CreatedWorld{std::move(world), GLOBAL_WORLD_SEED, type_, WorldRules{}};
    return State::Created;
}

CreatedWorld GameWorldCreation::TakeCreated() { return std::exchange(created_, CreatedWorld{}); }

// Does nothing once Update() has reported Created, so neither this nor the destructor takes back a
// finished world's seed.
void GameWorldCreation::Cancel() {
    if (job_ == nullptr) return;
    job_.reset();
    GLOBAL_WORLD_SEED = previousSeed_;
}

void GameWorldCreation::Wait() {
    if (job_ != nullptr) job_->Wait();
}

CreationStage GameWorldCreation::Stage() const { return job_ ? job_->Stage() : CreationStage::Complete; }

float GameWorldCreation::Fraction() const { return job_ ? job_->Fraction() : 0.0f; }

const char* CreationStageLabel(CreationStage stage) {
    switch (stage) {
    case CreationStage::Generating: return "Generating";
    case CreationStage::Lighting: return "Lighting";
    case CreationStage::Meshing:
    case CreationStage::Complete: break;  // the last moment before the world is handed over
    }
    return "Meshing";
}
