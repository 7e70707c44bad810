// The world-size rule: the largest size for the memory available and the refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/available_memory.h"
#include "world/world_size_rule.h"

namespace {
constexpr uint64_t kChunk = kWorldBytesPerChunk;
constexpr uint64_t kKiB = 1024ull;
constexpr uint64_t kGiB = 1024ull * 1024ull * kKiB;
// The memory in which exactly a world of `chunks` chunks fits.
constexpr uint64_t room(uint64_t chunks) { return kWorldMemoryShare * (kWorldFixedBytes + chunks * kChunk); }
// The memory in which exactly the default 16 x 16 world is accepted.
constexpr uint64_t kRoomFor16 = room(256);

TEST(WorldSizeRule, LargestSizeIsTheSquareRootOfTheChunksThatFitInTheShare) {
    static_assert(kWorldMemoryShare >= 2, "a world may take at most half the memory available");
    struct Case {
        uint64_t available;
        int expected;
    } cases[] = {
        {0, 0},
        {kWorldMemoryShare * kWorldFixedBytes, 0},  // the part every world needs, and no chunk
        {room(1) - 1, 0},
        {room(1), 1},
        {room(4) - 1, 1},
        {room(4), 2},
        {kRoomFor16, 16},
        {kRoomFor16 - 1, 15},
        {std::numeric_limits<uint64_t>::max(), kWorldSizeHardLimit},
    };
    for (const Case& c : cases) EXPECT_EQ(maxWorldSize(c.available), c.expected) << c.available;
}

TEST(WorldSizeRule, CostCoversTheMeasuredWorlds) {
    // Peak resident memory measured with a default world (docs/performance.md, "World size limit"): the
    // game's above its menu (145,260 KiB) once the world is created and drawn, and the world tool's.
    struct Measured {
        const char* what;
        uint64_t chunks;
        uint64_t bytes;
    } measured[] = {
        {"game, size 16", 256, (206016 - 145260) * kKiB},
        {"game, size 32", 1024, (384080 - 145260) * kKiB},
        {"game, size 64", 4096, (1186804 - 145260) * kKiB},
        {"tool, size 16", 256, 69300 * kKiB},
        {"tool, size 32", 1024, 221644 * kKiB},
        {"tool, size 64", 4096, 804608 * kKiB},
    };
    for (const Measured& m : measured) EXPECT_GE(kWorldFixedBytes + kChunk * m.chunks, m.bytes) << m.what;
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
    EXPECT_EQ(worldSizeRefusal(1, room(1) - 1),
              "Not even a 1 chunk world fits in the memory available: close other programs and try again");
    EXPECT_EQ(worldCreationOutOfMemoryMessage(40, room(4)),
              "A world of size 40 ran out of memory while it was created: world size must be from 1 to 2 chunks with "
              "the memory available now");
    // What is not a whole number gets the range too, or the same answer when nothing fits.
    EXPECT_EQ(worldSizeNotANumberRefusal(kRoomFor16), "World size must be from 1 to 16 chunks: type a whole number");
    EXPECT_EQ(worldSizeNotANumberRefusal(room(1) - 1), worldSizeRefusal(1, room(1) - 1));
}

TEST(WorldSizeRule, ThisMachineHasRoomForAChunk) {
    std::optional<uint64_t> bytes = availableMemory();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GT(*bytes, kWorldBytesPerChunk);
}

}  // namespace
