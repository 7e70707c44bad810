// The seeded noise: the shuffled table, the building blocks and the field's properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "world/noise.h"

namespace {
TEST(Noise, PermutationTablesOfKnownSeeds) {
    NoiseTable table;
    perlinInit(table, 0);
    const int seed0[16] = {198, 65, 52, 49, 82, 66, 252, 211, 102, 174, 87, 229, 10, 76, 126, 105};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(table.permutation[i], seed0[i]) << i;

    // Seeding again rewrites the whole table; the seeding constructor is the same shuffle.
    perlinInit(table, 13738);
    const int menu[8] = {92, 200, 99, 249, 101, 158, 163, 230};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(table.permutation[i], menu[i]) << i;
    const NoiseTable menuTable(13738);
    EXPECT_TRUE(std::equal(table.permutation, table.permutation + 512, menuTable.permutation));
}

// Two fields side by side keep their own tables: seeding one leaves the other as it was.
TEST(Noise, TablesAreIndependent) {
    const NoiseTable first(0);
    NoiseTable second(0);
    const float before = perlinNoise(first, 0.5f, 0.5f);
    perlinInit(second, 13738);
    EXPECT_EQ(first.permutation[0], 198);
    EXPECT_EQ(perlinNoise(first, 0.5f, 0.5f), before);
    EXPECT_NE(perlinNoise(second, 3.3f, 7.7f), perlinNoise(first, 3.3f, 7.7f));
    const NoiseTable unseeded;
    for (int32_t entry : unseeded.permutation) ASSERT_EQ(entry, 0);
}

TEST(Noise, TableIsAPermutationRepeatedOnce) {
    for (int seed : {0, 1, -1, 13738, 2147483647}) {
        SCOPED_TRACE(seed);
        const NoiseTable table(seed);
        const int32_t* permutation = table.permutation;
        int sorted[256];
        std::copy(permutation, permutation + 256, sorted);
        std::sort(sorted, sorted + 256);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(sorted[i], i);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(permutation[256 + i], permutation[i]);
    }
}

TEST(Noise, BuildingBlocks) {
    EXPECT_EQ(fade(0.0f), 0.0f);
    EXPECT_EQ(fade(1.0f), 1.0f);
    EXPECT_EQ(fade(0.5f), 0.5f);
    EXPECT_EQ(lerp(0.25f, 2.0f, 6.0f), 3.0f);
    EXPECT_EQ(lerp(0.0f, 2.0f, 6.0f), 2.0f);
    // grad: hash bits choose signs of x and y; bit 2 swaps which bit signs which coordinate.
    const float x = 0.25f, y = 2.0f;
    // Hash 1 negates x, but hash 5, with bit 2 set, negates y: -2 + 0.25 = -1.75.
    const float expected[8] = {x + y, -x + y, x - y, -x - y, y + x, -y + x, y - x, -y - x};
    for (int hash = 0; hash < 8; ++hash) EXPECT_EQ(grad(hash, x, y), expected[hash]) << hash;
    // Bit 3 is ignored: 13 is 8 + 5.
    EXPECT_EQ(grad(13, x, y), grad(5, x, y));
}

TEST(Noise, FieldProperties) {
    const NoiseTable table(0);
    const auto perlinNoise = [&table](float x, float y) { return ::perlinNoise(table, x, y); };
    EXPECT_EQ(perlinNoise(0.5f, 0.5f), 0.375f);
    for (float x : {0.0f, 1.0f, -1.0f, 17.0f, -300.0f})
        for (float y : {0.0f, 3.0f, -2.0f, 255.0f}) EXPECT_EQ(perlinNoise(x, y), 0.5f) << x << ", " << y;
    EXPECT_EQ(perlinNoise(257.5f, 2.5f), perlinNoise(1.5f, 2.5f));
    EXPECT_EQ(perlinNoise(1.5f, 258.25f), perlinNoise(1.5f, 2.25f));
    // x = -0.5 lies in cell 255 with xf = 0.5.
    EXPECT_EQ(perlinNoise(-0.5f, 3.25f), perlinNoise(255.5f, 3.25f));
    for (float x = -20.0f; x < 20.0f; x += 0.37f)
        for (float y = -20.0f; y < 20.0f; y += 0.41f) {
            const float value = perlinNoise(x, y);
            ASSERT_GE(value, 0.0f);
            ASSERT_LE(value, 1.0f);
        }
}
}  // namespace
