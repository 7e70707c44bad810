// The world-size rule: the largest size for the memory available and the refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "ui/world_size_rule.h"

namespace {
constexpr uint64_t kChunk = kWorldBytesPerChunk;
constexpr uint64_t kKiB = 1024ull;
constexpr uint64_t kGiB = 1024ull * 1024ull * kKiB;
// The memory in which exactly the default 16 x 16 world is accepted.
constexpr uint64_t kRoomFor16 = kWorldMemoryShare * 256 * kChunk;

TEST(WorldSizeRule, LargestSizeIsTheSquareRootOfTheChunksThatFitInTheShare) {
    static_assert(kWorldMemoryShare >= 2, "a world may take at most half the memory available");
    struct Case {
        uint64_t available;
        int expected;
    } cases[] = {
        {0, 0},
        {2 * kChunk - 1, 0},
        {2 * kChunk, 1},
        {8 * kChunk - 1, 1},
        {8 * kChunk, 2},
        {kRoomFor16, 16},
        {kRoomFor16 - 1, 15},
        {std::numeric_limits<uint64_t>::max(), kWorldSizeHardLimit},
    };
    for (const Case& c : cases) EXPECT_EQ(maxWorldSize(c.available), c.expected) << c.available;
}

TEST(WorldSizeRule, CostPerChunkCoversTheMeasuredWorlds) {
    // Peak resident memory measured with a default world (README, "World size limit"): the
    // game's above its menu once the world is drawn, and the world tool's growth between sizes.
    struct Measured {
        const char* what;
        uint64_t chunks;
        uint64_t bytes;
    } measured[] = {
        {"game, size 16", 256, 163464 * kKiB},
        {"game, size 32", 1024, 640776 * kKiB},
        {"game, size 64", 4096, 2155440 * kKiB},
        {"tool, 16 to 32", 1024 - 256, (874232 - 348908) * kKiB},
        {"tool, 32 to 64", 4096 - 1024, (2930008 - 874232) * kKiB},
    };
    for (const Measured& m : measured) EXPECT_GE(kChunk * m.chunks, m.bytes) << m.what;
    // The size once accepted in a 4 GiB group, and ended by the out-of-memory killer.
    EXPECT_LT(maxWorldSize(4 * kGiB), 100);
}

TEST(WorldSizeRule, AcceptsOnlyFromOneToTheLargestThatFits) {
    struct Case {
        int64_t size;
        bool accepted;
    } cases[] = {
        {std::numeric_limits<int64_t>::min(), false},
        {std::numeric_limits<int>::min(), false},
        {-1, false},
        {0, false},
        {1, true},
        {16, true},
        {17, false},
        {100000, false},
        {std::numeric_limits<int>::max(), false},
        {4294967297, false},  // would wrap to 1 in 32 bits
        {std::numeric_limits<int64_t>::max(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(acceptWorldSize(c.size, kRoomFor16), c.accepted) << c.size;
        EXPECT_EQ(worldSizeRefusal(c.size, kRoomFor16).empty(), c.accepted) << c.size;
    }
}

TEST(WorldSizeRule, RefusalNamesTheRangeAndTheReason) {
    const std::string tooSmall = "World size must be from 1 to 16 chunks: a world needs at least 1 chunk per side";
    const std::string tooLarge =
        "World size must be from 1 to 16 chunks: larger worlds do not fit in the memory available";
    EXPECT_EQ(worldSizeRefusal(0, kRoomFor16), tooSmall);
    EXPECT_EQ(worldSizeRefusal(-7, kRoomFor16), tooSmall);
    EXPECT_EQ(worldSizeRefusal(17, kRoomFor16), tooLarge);
    // With no room for any world there is no range to offer.
    EXPECT_EQ(worldSizeRefusal(1, 2 * kChunk - 1),
              "Not even a 1 chunk world fits in the memory available: close other programs and try again");
    EXPECT_EQ(worldCreationOutOfMemoryMessage(40, 8 * kChunk),
              "A world of size 40 ran out of memory while it was created: world size must be from 1 to 2 chunks with "
              "the memory available now");

    // The field's text: numbers beyond 32 bits get the same refusal as any size out of range.
    struct Case {
        const char* text;
        std::string refusal;
    } texts[] = {
        {"16", ""},
        {" +16 ", ""},
        {"4294967297", tooLarge},
        {"99999999999", tooLarge},
        {"2147483648", tooLarge},
        {"99999999999999999999999", tooLarge},
        {"-4294967295", tooSmall},
        {"-99999999999999999999999", tooSmall},
        {"", "World size must be from 1 to 16 chunks: type a whole number"},
        {"1.5", "World size must be from 1 to 16 chunks: type a whole number"},
        {"4*4", "World size must be from 1 to 16 chunks: type a whole number"},
    };
    for (const Case& c : texts) EXPECT_EQ(worldSizeTextRefusal(c.text, kRoomFor16), c.refusal) << c.text;
}

}  // namespace
