#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "ui/world_size_rule.h"

namespace {
constexpr uint64_t kChunk = kWorldBytesPerChunk;
constexpr uint64_t kGiB = 1024ull * 1024ull * 1024ull;

TEST(WorldSizeRule, LargestSizeIsTheSquareRootOfTheChunksThatFit) {
    struct Case {
        uint64_t available;
        int expected;
    } cases[] = {
        {0, 0},
        {kChunk - 1, 0},
        {kChunk, 1},
        {4 * kChunk - 1, 1},
        {4 * kChunk, 2},
        {256 * kChunk, 16},
        {256 * kChunk - 1, 15},
        {1 * kGiB, 40},   // 1 GiB / 640 KiB = 1638.4 chunks
        {16 * kGiB, 161},  // 26214.4 chunks
        {std::numeric_limits<uint64_t>::max(), kWorldSizeHardLimit},
    };
    for (const Case& c : cases) EXPECT_EQ(maxWorldSize(c.available), c.expected) << c.available;
}

TEST(WorldSizeRule, AcceptsOnlyFromOneToTheLargestThatFits) {
    const uint64_t room = 256 * kChunk;  // exactly the default 16 x 16 world
    struct Case {
        int size;
        bool accepted;
    } cases[] = {
        {std::numeric_limits<int>::min(), false}, {-1, false}, {0, false}, {1, true},
        {16, true}, {17, false}, {100000, false}, {std::numeric_limits<int>::max(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(acceptWorldSize(c.size, room), c.accepted) << c.size;
        EXPECT_EQ(worldSizeRefusal(c.size, room).empty(), c.accepted) << c.size;
    }
}

TEST(WorldSizeRule, RefusalNamesTheRangeAndTheReason) {
    const uint64_t room = 256 * kChunk;
    EXPECT_EQ(worldSizeRefusal(0, room), "World size must be from 1 to 16 chunks: a world needs at least 1 chunk per side");
    EXPECT_EQ(worldSizeRefusal(-7, room), "World size must be from 1 to 16 chunks: a world needs at least 1 chunk per side");
    EXPECT_EQ(worldSizeRefusal(17, room),
              "World size must be from 1 to 16 chunks: larger worlds do not fit in the memory available");
    // With no room for any world there is no range to offer.
    EXPECT_EQ(worldSizeRefusal(1, kChunk - 1),
              "Not even a 1 chunk world fits in the memory available: close other programs and try again");
    EXPECT_EQ(worldCreationOutOfMemoryMessage(40, 4 * kChunk),
              "A world of size 40 ran out of memory while it was created: world size must be from 1 to 2 chunks with "
              "the memory available now");
}

TEST(WorldSizeRule, ReadsMemAvailableFromMeminfo) {
    struct Case {
        const char* text;
        std::optional<uint64_t> bytes;
    } cases[] = {
        {"MemTotal:       24000000 kB\nMemFree:        23000000 kB\nMemAvailable:   23500000 kB\nBuffers: 1 kB\n",
         23500000ull * 1024},
        {"MemAvailable: 12 kB", 12ull * 1024},
        {"MemTotal: 5 kB\nMemFree: 4 kB\n", std::nullopt},  // kernels before 3.14 lack the line
        {"XMemAvailable: 9 kB\n", std::nullopt},
        {"MemAvailable: lots kB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseMemAvailable(c.text), c.bytes) << c.text;
}

TEST(WorldSizeRule, MeasuresSomeMemoryOnThisMachine) {
    std::optional<uint64_t> bytes = availablePhysicalMemory();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_GT(*bytes, kChunk);
}
}  // namespace
