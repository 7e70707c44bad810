// The seeded noise: the shuffled table, the building blocks and the field's properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "world/noise.h"

namespace {
// Checks the noise from its seeded table up to the finished field. perlinInit fills the global
// permutation table that perlinNoise reads, so a test that depends on the table seeds it first,
// whatever ran before.
TEST(Noise, PermutationTablesOfKnownSeeds) {
    perlinInit(0);
    const int seed0[16] = {198, 65, 52, 49, 82, 66, 252, 211, 102, 174, 87, 229, 10, 76, 126, 105};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(permutation[i], seed0[i]) << i;

    perlinInit(13738);
    const int menu[8] = {92, 200, 99, 249, 101, 158, 163, 230};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(permutation[i], menu[i]) << i;
}

TEST(Noise, TableIsAPermutationRepeatedOnce) {
    for (int seed : {0, 1, -1, 13738, 2147483647}) {
        SCOPED_TRACE(seed);
        perlinInit(seed);
        int sorted[256];
        std::copy(permutation, permutation + 256, sorted);
        std::sort(sorted, sorted + 256);
        for (int i = 0; i < 256; ++i) ASSERT_EQ(sorted[i], i);
        // The second half repeats the first, so an index that runs past 255 reads the same value
        // as its wrapped one.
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
    perlinInit(0);
    EXPECT_EQ(perlinNoise(0.5f, 0.5f), 0.375f);
    // At whole coordinates the offset to the corner is zero, so its gradient adds nothing and the
    // result is the middle of 0..1.
    for (float x : {0.0f, 1.0f, -1.0f, 17.0f, -300.0f})
        for (float y : {0.0f, 3.0f, -2.0f, 255.0f}) EXPECT_EQ(perlinNoise(x, y), 0.5f) << x << ", " << y;
    // The field repeats every 256 units on both axes.
    EXPECT_EQ(perlinNoise(257.5f, 2.5f), perlinNoise(1.5f, 2.5f));
    EXPECT_EQ(perlinNoise(1.5f, 258.25f), perlinNoise(1.5f, 2.25f));
    // x = -0.5 lies in cell 255 with xf = 0.5.
    EXPECT_EQ(perlinNoise(-0.5f, 3.25f), perlinNoise(255.5f, 3.25f));
    // The uneven steps land at varying offsets within the cells, on both sides of zero.
    for (float x = -20.0f; x < 20.0f; x += 0.37f)
        for (float y = -20.0f; y < 20.0f; y += 0.41f) {
            const float value = perlinNoise(x, y);
            ASSERT_GE(value, 0.0f);
            ASSERT_LE(value, 1.0f);
        }
}
}  // namespace
