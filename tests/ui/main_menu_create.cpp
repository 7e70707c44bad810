// What the dialog's Create button does to the game world, without a display.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "ui/main_menu.h"
#include "world/faces.h"
#include "world/world.h"
#include "world/world_creation.h"
#include "world/world_size_rule.h"

namespace {

// Creates worlds from numbers with CreateGameWorld and from typed texts with
// CreateGameWorldFromFields, then checks the returned Result together with the global seed. The
// seed may change just when a world is made, so it is set to 0 before each test and a refusal must
// leave it there. The memory available is passed in as an argument, which keeps the size limit the
// same on every machine. The block faces are set up once, before the first test makes a world.
class CreateGameWorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitBlockFaces(); }
    void SetUp() override { CurrentGlobalWorld::SetGlobalWorldSeed(0); }
    // Dividing by the share and taking off the fixed bytes leaves room for 256 chunks, which is 16
    // x 16. Size 17 would need 289.
    static constexpr uint64_t kRoomFor16 = kWorldMemoryShare * (kWorldFixedBytes + 256 * kWorldBytesPerChunk);
};

TEST_F(CreateGameWorldTest, AcceptedSizeMakesTheGameWorldWithTheSeedSignExtended) {
    Result<std::unique_ptr<World>> created = CreateGameWorld(-5, 2, 0, kRoomFor16);
    // An assertion, not an expectation: the value must not be taken out of a Result that failed.
    ASSERT_TRUE(created.ok()) << created.message();
    const std::unique_ptr<World> world = std::move(created).value();
    ASSERT_NE(world, nullptr);
    // The seed is held in 64 bits. Widening -5 without its sign would give 4294967291, a different
    // seed.
    EXPECT_EQ(GLOBAL_WORLD_SEED, int64_t{-5});
    EXPECT_EQ(world->size, 2);
    EXPECT_EQ(world->chunkCount, 4);
    // Generated: the flat world's grass top is in layer 24 everywhere.
    EXPECT_EQ(world->GetBlockTypeAt(vec3(-31.0f, 49.0f, 31.0f)), GRASS);
    // The chunks point back at their world, so this must be the very object handed over and not
    // one used while building it.
    for (const WorldChunk& chunk : world->chunks) EXPECT_EQ(chunk.world, world.get());
}

TEST_F(CreateGameWorldTest, RefusedSizesMakeNoWorldAndLeaveTheSeedAlone) {
    struct Case {
        int32_t size;
        const char* reason;
    } cases[] = {
        {0, "World size must be from 1 to 16 chunks: a world needs at least 1 chunk per side"},
        {-3, "World size must be from 1 to 16 chunks: a world needs at least 1 chunk per side"},
        {17, "World size must be from 1 to 16 chunks: larger worlds do not fit in the memory available"},
        {std::numeric_limits<int32_t>::max(),
         "World size must be from 1 to 16 chunks: larger worlds do not fit in the memory available"},
    };
    for (const Case& c : cases) {
        const Result<std::unique_ptr<World>> created = CreateGameWorld(77, c.size, 1, kRoomFor16);
        EXPECT_FALSE(created.ok()) << c.size;
        EXPECT_EQ(created.message(), c.reason);
        // Seed 77 was passed in, so a 0 here shows that the size is judged before the seed is
        // stored.
        EXPECT_EQ(GLOBAL_WORLD_SEED, 0);
    }
}

TEST_F(CreateGameWorldTest, FieldTextsAreCreatedAsTypedOrRefusedWithoutWrapping) {
    const std::string tooLarge =
        "World size must be from 1 to 16 chunks: larger worlds do not fit in the memory available";
    const std::string badSeed = "Seed must be a whole number from -2147483648 to 2147483647";
    struct Case {
        const char* seed;
        const char* size;
        // Empty marks a row that is accepted, whose message must then be empty too.
        std::string refusal;
        int64_t seedMade;
        int sizeMade;  // 0: no world
    } cases[] = {
        {"-5", "2", "", -5, 2},
        {" 2147483647", "+3 ", "", 2147483647, 3},
        {"0", "4294967297", tooLarge, 0, 0},  // once a 1 x 1 world
        {"0", "99999999999", tooLarge, 0, 0},
        {"0", "-4294967295", "World size must be from 1 to 16 chunks: a world needs at least 1 chunk per side", 0, 0},
        {"0", "", "World size must be from 1 to 16 chunks: type a whole number", 0, 0},
        {"4294967296", "2", badSeed, 0, 0},  // once seed 0
        {"-2147483649", "2", badSeed, 0, 0},
        {"", "2", badSeed, 0, 0},
    };
    // The sizes beyond 32 bits are picked to look valid once wrapped: -4294967295 would become 1,
    // yet must be refused as too small.
    for (const Case& c : cases) {
        // Accepted rows store their seed, so without this reset 2147483647 would still stand when
        // the refused rows expect 0.
        CurrentGlobalWorld::SetGlobalWorldSeed(0);
        Result<std::unique_ptr<World>> created = CreateGameWorldFromFields(c.seed, c.size, 0, kRoomFor16);
        EXPECT_EQ(created.ok(), c.refusal.empty()) << c.size;
        EXPECT_EQ(created.message(), c.refusal) << c.seed << " " << c.size;
        // A refused row gives a null world here, which the last check reads as size 0.
        const std::unique_ptr<World> world = std::move(created).valueOr(nullptr);
        EXPECT_EQ(GLOBAL_WORLD_SEED, c.seedMade) << c.seed;
        EXPECT_EQ(world ? world->size : 0, c.sizeMade) << c.size;
    }
}

TEST_F(CreateGameWorldTest, RunningOutOfMemoryIsReportedAndMakesNoWorld) {
    // Pretend the machine has unlimited memory, so the size is accepted and the allocation fails.
    const Result<std::unique_ptr<World>> created = CreateGameWorld(9, kWorldSizeHardLimit, 1,
                                                                   std::numeric_limits<uint64_t>::max());
    EXPECT_FALSE(created.ok());
    // Searching backwards from position 0 can match at the start alone, so this tests a prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(created.message().rfind("A world of size 46340 ran out of memory while it was created", 0), 0u)
        << created.message();
    // Seed 9 was passed in: a creation that fails after its size was accepted must leave the seed
    // alone as well.
    EXPECT_EQ(GLOBAL_WORLD_SEED, 0);
}

}  // namespace
