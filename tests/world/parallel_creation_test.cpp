// World creation on several threads against creation on one: every cell, light level, dirty chunk
// and mesh must be the same whatever the thread count, and a background creation must hand over
// exactly that world, or nothing when it is cancelled.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <latch>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support.h"
#include "world/parallel_chunks.h"
#include "world/world_creation_job.h"

namespace {
struct Case {
    int size;
    ChunkType type;
    unsigned noiseSeed;
    int64_t worldSeed;
    unsigned threads;
};

// Odd and even sizes (a lone chunk, a row shorter than the thread count, the game's default),
// every type, seeds of both signs, and more threads than cores so the chunks interleave.
const Case kCases[] = {
    {1, CHUNK_DEFAULT, 0, 0, 2},         {2, CHUNK_FLAT, 7, -1, 3},       {3, CHUNK_ISLAND, 4242, -977, 2},
    {5, CHUNK_DEFAULT, 13738, 0, 4},     {6, CHUNK_DEFAULT, 13738, 0, 2}, {7, CHUNK_ISLAND, 0, 0, 7},
    {8, CHUNK_FLAT, 4294967295u, -1, 2}, {16, CHUNK_DEFAULT, 0, 0, 2},    {16, CHUNK_ISLAND, 0, 0, 3},
    {16, CHUNK_FLAT, 0, 0, 4},
};

std::string describe(const Case& c) {
    return "size " + std::to_string(c.size) + " type " + std::to_string(c.type) + " seed " +
           std::to_string(c.noiseSeed) + "/" + std::to_string(c.worldSeed) + " threads " + std::to_string(c.threads);
}

void expectSameWorld(const Case& c) {
    SCOPED_TRACE(describe(c));
    World single(c.size), threaded(c.size);
    CreationOptions one;
    one.threads = 1;
    ASSERT_TRUE(CreateWorld(single, c.type, c.noiseSeed, c.worldSeed, one));
    CreationOptions many;
    many.threads = c.threads;
    ASSERT_TRUE(CreateWorld(threaded, c.type, c.noiseSeed, c.worldSeed, many));
    EXPECT_TRUE(SameCells(single, threaded));
    EXPECT_EQ(single.dirtyChunks, threaded.dirtyChunks);
    EXPECT_TRUE(SameMeshes(single, threaded));
}

class ParallelCreation : public WorldTest {};

TEST_F(ParallelCreation, ThreadCountDoesNotChangeTheWorld) {
    for (const Case& c : kCases) expectSameWorld(c);
}

TEST_F(ParallelCreation, RandomSizesSeedsAndTypes) {
    std::mt19937 random(90210);
    for (int round = 0; round < 6; ++round) {
        const Case c{static_cast<int>(random() % 9) + 1, static_cast<ChunkType>(random() % 3),
                     static_cast<unsigned>(random()), static_cast<int64_t>(random()) - (int64_t{1} << 31),
                     static_cast<unsigned>(random() % 4) + 2};
        expectSameWorld(c);
    }
}

// The game's own entry point uses every core and still matches one thread.
TEST_F(ParallelCreation, GenerateTestWorldMatchesOneThread) {
    CurrentGlobalWorld::SetGlobalWorldSeed(-5);
    World game(4), single(4);
    game.GenerateTestWorld(CHUNK_DEFAULT, 99);
    CreationOptions one;
    one.threads = 1;
    ASSERT_TRUE(CreateWorld(single, CHUNK_DEFAULT, 99, -5, one));
    EXPECT_TRUE(SameCells(single, game));
    EXPECT_TRUE(SameMeshes(single, game));
}

std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// Two worlds of different seeds created at the same moment in one process, as a host's world and
// a guest's would be: each is exactly the world its seed makes on its own. Each pair starts
// together and creates on two threads, so their generation stages overlap.
TEST_F(ParallelCreation, TwoCreationsAtOnceGiveTheirReferenceWorlds) {
    const ReferenceWorld& default0 = kReferenceWorlds[1];
    const ReferenceWorld& island0 = kReferenceWorlds[2];
    const ReferenceWorld& default13738 = kReferenceWorlds[3];
    const ReferenceWorld& islandMinus9 = kReferenceWorlds[4];
    const std::pair<const ReferenceWorld*, const ReferenceWorld*> pairs[] = {{&default0, &default13738},
                                                                             {&island0, &islandMinus9},
                                                                             {&default13738, &islandMinus9}};
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE("seeds " + std::to_string(first->seed) + " and " + std::to_string(second->seed));
        World worlds[2] = {World(16), World(16)};
        bool created[2] = {false, false};
        std::latch start(2);
        const auto create = [&](int k, const ReferenceWorld& reference) {
            CreationOptions options;
            options.threads = 2;
            start.arrive_and_wait();
            created[k] = CreateWorld(worlds[k], reference.type,
                                     static_cast<unsigned>(static_cast<uint64_t>(reference.seed)), reference.seed,
                                     options);
        };
        std::thread other(create, 1, std::cref(*second));
        create(0, *first);
        other.join();
        ASSERT_TRUE(created[0] && created[1]);
        EXPECT_EQ(hex(WorldDigest(worlds[0])), hex(first->digest));
        EXPECT_EQ(hex(WorldDigest(worlds[1])), hex(second->digest));
    }
}

// Block edits, and the light they move, on two worlds at once on two threads: each world ends as
// the same edits make it alone (the light's work queues are each world's own).
TEST_F(ParallelCreation, TwoWorldsEditedAtOnceEndAsEditedAlone) {
    const auto edit = [](World& world, unsigned seed) {
        std::mt19937 random(seed);
        const int low = -world.halfSize * 16, high = (world.size - world.halfSize) * 16;
        std::uniform_int_distribution<int> column(low, high - 1), layer(15, 40), pick(0, 3);
        const BLOCK_TYPE placed[] = {YELLOW_LAMP, STONE, FURNACE, GLASS};
        for (int k = 0; k < 150; ++k) {
            const vec3 at = Centre(column(random), layer(random), column(random));
            const int what = pick(random);
            if (world.GetBlockTypeAt(at) == AIR)
                world.AddBlockAt(at, placed[what]);
            else
                world.RemoveBlockAt(at);
        }
    };
    World alone[2] = {World(2), World(2)}, together[2] = {World(2), World(2)};
    for (World* pair : {alone, together}) {
        pair[0].GenerateTestWorld(CHUNK_FLAT, 0, 0);
        pair[1].GenerateTestWorld(CHUNK_DEFAULT, 5, 5);
    }
    edit(alone[0], 1);
    edit(alone[1], 2);
    std::latch start(2);
    std::thread other([&] {
        start.arrive_and_wait();
        edit(together[1], 2);
    });
    start.arrive_and_wait();
    edit(together[0], 1);
    other.join();
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(SameCells(alone[k], together[k])) << k;
        EXPECT_TRUE(SameMeshes(alone[k], together[k])) << k;
    }
}

TEST(ForEachChunk, RunsEveryItemOnceAndCounts) {
    for (unsigned threads : {1u, 2u, 5u, 64u}) {
        SCOPED_TRACE(threads);
        std::vector<std::atomic<int>> runs(37);
        CreationProgress progress;
        progress.Begin(CreationStage::Meshing, 37);
        EXPECT_TRUE(ForEachChunk(
            37, threads, [&](int i) { runs[static_cast<size_t>(i)].fetch_add(1); }, &progress));
        for (const std::atomic<int>& count : runs) EXPECT_EQ(count.load(), 1);
        EXPECT_EQ(progress.done.load(), 37);
        EXPECT_FLOAT_EQ(progress.Fraction(), 1.0f);
    }
}

TEST(ForEachChunk, CancelStopsTheHandOut) {
    CreationProgress progress;
    std::atomic<int> ran{0};
    const bool all = ForEachChunk(
        1000, 3,
        [&](int i) {
            ran.fetch_add(1);
            if (i == 10) progress.cancel.store(true);
            // Later items take a moment, so the other workers cannot finish them all before the
            // cancel is seen however the threads are scheduled.
            if (i > 10) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        &progress);
    EXPECT_FALSE(all);
    EXPECT_LT(ran.load(), 1000);
}

TEST(ForEachChunk, AnItemsExceptionReachesTheCaller) {
    std::atomic<int> ran{0};
    EXPECT_THROW(ForEachChunk(
                     500, 3,
                     [&](int i) {
                         ran.fetch_add(1);
                         if (i == 3) throw std::runtime_error("item failed");
                         if (i > 3) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                     },
                     nullptr),
                 std::runtime_error);
    EXPECT_LT(ran.load(), 500);
}

std::unique_ptr<World> waitFor(WorldCreationJob& job) {
    // A creation of a few chunks takes milliseconds; the deadline is only against a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!job.Finished() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return job.TakeWorld();
}

TEST_F(ParallelCreation, BackgroundJobHandsOverTheSameWorld) {
    World single(5);
    CreationOptions one;
    one.threads = 1;
    ASSERT_TRUE(CreateWorld(single, CHUNK_ISLAND, 31, 31, one));
    WorldCreationJob job(5, CHUNK_ISLAND, 31, 31, 2);
    std::unique_ptr<World> world = waitFor(job);
    ASSERT_NE(world, nullptr);
    EXPECT_FALSE(job.RanOutOfMemory());
    EXPECT_EQ(job.Stage(), CreationStage::Complete);
    EXPECT_FLOAT_EQ(job.Fraction(), 1.0f);  // the bar's last frame shows it full, not empty
    EXPECT_TRUE(SameCells(single, *world));
    EXPECT_EQ(single.dirtyChunks, world->dirtyChunks);
    EXPECT_TRUE(SameMeshes(single, *world));
    for (const WorldChunk& chunk : world->chunks) EXPECT_EQ(chunk.world, world.get());
}

// Dropped at every moment of a creation (at once, in the light stage, while meshing, after it
// ended): the destructor cancels, joins and frees, with nothing left running.
TEST_F(ParallelCreation, DestroyingAJobAtAnyMomentIsClean) {
    for (int until : {-1, static_cast<int>(CreationStage::Lighting), static_cast<int>(CreationStage::Meshing),
                      static_cast<int>(CreationStage::Complete)}) {
        SCOPED_TRACE(until);
        auto job = std::make_unique<WorldCreationJob>(12, CHUNK_DEFAULT, 1, 1, 2);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (until >= 0 && static_cast<int>(job->Stage()) < until && !job->Finished() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        job.reset();
    }
}
}  // namespace
