// The dialog's creation on background threads, without a display: one creation at a time, only a
// complete world handed over, and a cancelled creation leaving no trace.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "ui/world_creation_flow.h"
#include "world/faces.h"
#include "world/world.h"
#include "world/world_creation.h"
#include "world/world_size_rule.h"

namespace {
// Room for a 32 x 32 world under the size rule.
constexpr uint64_t kRoom = kWorldMemoryShare * (kWorldFixedBytes + 1024 * kWorldBytesPerChunk);

// Compares the cells of all chunks as one run. The chunk counts must agree first, or the loop
// could read past the smaller world. Comparing type and both lights by field keeps any padding
// bytes out of it.
bool sameCells(const World& a, const World& b) {
    if (a.chunkCount != b.chunkCount) return false;
    const WorldBlock* x = a.CellData();
    const WorldBlock* y = b.CellData();
    for (size_t i = 0; i < static_cast<size_t>(a.chunkCount) * WorldChunk::kCellCount; ++i)
        if (x[i].type != y[i].type || x[i].skyLight != y[i].skyLight || x[i].blockLight != y[i].blockLight)
            return false;
    return true;
}

class GameWorldCreationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitBlockFaces(); }
    // The seed is global. Starting from 0 lets a test tell a restored seed from the one its
    // creation set.
    void SetUp() override { CurrentGlobalWorld::SetGlobalWorldSeed(0); }
};

TEST_F(GameWorldCreationTest, HandsOverTheWorldOneThreadMakesAndRefusesASecondStart) {
    GameWorldCreation creation(2);
    const Status started = creation.Start(-7, 6, CHUNK_ISLAND, kRoom);
    ASSERT_TRUE(started.ok()) << started.message();
    std::string refusal = "stale";
    EXPECT_TRUE(creation.Running());
    // Only one at a time, and nothing is handed over until the new world is complete.
    EXPECT_FALSE(creation.Start(3, 2, CHUNK_FLAT, kRoom).ok());
    EXPECT_EQ(creation.TakeCreated().world, nullptr);
    creation.Wait();
    // Created is reported once and the next call says Idle, yet the world keeps waiting for
    // TakeCreated().
    EXPECT_EQ(creation.Update(refusal), GameWorldCreation::State::Created);
    EXPECT_FALSE(creation.Running());
    EXPECT_EQ(creation.Update(refusal), GameWorldCreation::State::Idle);
    EXPECT_EQ(GLOBAL_WORLD_SEED, int64_t{-7});
    const CreatedWorld created = creation.TakeCreated();
    ASSERT_NE(created.world, nullptr);
    EXPECT_EQ(created.seed, int64_t{-7});
    EXPECT_EQ(created.type, CHUNK_ISLAND);
    EXPECT_EQ(creation.TakeCreated().world, nullptr);  // handed over once
    const World& world = *created.world;

    // The same seed and type made on a single thread must give identical cells: the number of
    // threads may not influence the world. The seed is also passed as unsigned, where -7 wraps
    // around.
    World single(6);
    CreationOptions one;
    one.threads = 1;
    ASSERT_TRUE(CreateWorld(single, CHUNK_ISLAND, static_cast<unsigned>(-7), -7, one));
    EXPECT_EQ(world.size, 6);
    EXPECT_TRUE(sameCells(world, single));
    EXPECT_EQ(world.dirtyChunks, single.dirtyChunks);
    // Chunks point back to their world, so the handover must leave those pointers on the object
    // the caller receives.
    for (const WorldChunk& chunk : world.chunks) EXPECT_EQ(chunk.world, &world);
}

TEST_F(GameWorldCreationTest, CancelHandsOverNothingAndKeepsTheSeed) {
    // A creation can end early through Cancel() or by being destroyed while it runs; both must put
    // the seed back.
    for (bool viaDestructor : {false, true}) {
        SCOPED_TRACE(viaDestructor);
        {
            GameWorldCreation creation(2);
            std::string refusal;
            ASSERT_TRUE(creation.Start(1234, 24, CHUNK_DEFAULT, kRoom).ok());
            // Start() sets the global seed at once, before any world is complete, which is why
            // cancelling has to restore it.
            EXPECT_EQ(GLOBAL_WORLD_SEED, 1234);
            if (!viaDestructor) {
                creation.Cancel();
                EXPECT_FALSE(creation.Running());
                EXPECT_EQ(creation.Update(refusal), GameWorldCreation::State::Idle);
                EXPECT_EQ(creation.TakeCreated().world, nullptr);
            }
        }
        // Checked outside the inner block, after the destructor has run.
        EXPECT_EQ(GLOBAL_WORLD_SEED, 0);
    }
}

// The end-to-end tests' shortest creation: a complete world waits for it, and closing the dialog
// meanwhile still hands over nothing.
TEST_F(GameWorldCreationTest, AShortestTimeHoldsTheCompleteWorldBackAndCancelStillHandsOverNothing) {
    std::string refusal;
    GameWorldCreation held(2, std::chrono::hours(1));
    ASSERT_TRUE(held.Start(99, 2, CHUNK_FLAT, kRoom).ok());
    // Waits for the threads only, not for the hour: the world is complete, yet Update() still says
    // Running.
    held.Wait();
    EXPECT_EQ(held.Update(refusal), GameWorldCreation::State::Running);
    EXPECT_EQ(held.TakeCreated().world, nullptr);
    held.Cancel();
    EXPECT_EQ(held.Update(refusal), GameWorldCreation::State::Idle);
    EXPECT_EQ(held.TakeCreated().world, nullptr);
    EXPECT_EQ(GLOBAL_WORLD_SEED, 0);

    GameWorldCreation brief(2, std::chrono::milliseconds(50));
    ASSERT_TRUE(brief.Start(99, 2, CHUNK_FLAT, kRoom).ok());
    const auto started = std::chrono::steady_clock::now();
    GameWorldCreation::State state = GameWorldCreation::State::Running;
    // Polls as a frame loop would. The limit of 60 seconds turns a creation that never completes
    // into a failure instead of a hang.
    while (state == GameWorldCreation::State::Running &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(60)) {
        state = brief.Update(refusal);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(state, GameWorldCreation::State::Created);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50));
    EXPECT_NE(brief.TakeCreated().world, nullptr);
}

TEST_F(GameWorldCreationTest, RefusedAndOutOfMemoryCreationsChangeNothing) {
    GameWorldCreation creation(2);
    std::string refusal;
    // A size of 0 is refused by Start() itself, with a message and without anything left running.
    const Status refused = creation.Start(5, 0, CHUNK_DEFAULT, kRoom);
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.message().empty());
    EXPECT_FALSE(creation.Running());
    // Accepted because the memory is said to be unlimited; the allocation then fails.
    ASSERT_TRUE(creation.Start(5, kWorldSizeHardLimit, CHUNK_DEFAULT, std::numeric_limits<uint64_t>::max()).ok());
    creation.Wait();
    EXPECT_EQ(creation.Update(refusal), GameWorldCreation::State::Failed);
    // rfind with position 0 looks only at the start, so the message must begin with this text and
    // may go on after it.
    EXPECT_EQ(refusal.rfind("A world of size 46340 ran out of memory", 0), 0u) << refusal;
    // Start() had accepted this creation, so its later failure has to restore the seed just as
    // cancelling does.
    EXPECT_EQ(GLOBAL_WORLD_SEED, 0);
    EXPECT_EQ(creation.TakeCreated().world, nullptr);
}

TEST(CreationStageLabel, NamesEachStage) {
    // Compares the characters; comparing the pointers would depend on where the literals are
    // stored.
    EXPECT_STREQ(CreationStageLabel(CreationStage::Generating), "Generating");
    EXPECT_STREQ(CreationStageLabel(CreationStage::Lighting), "Lighting");
    EXPECT_STREQ(CreationStageLabel(CreationStage::Meshing), "Meshing");
}
}  // namespace
