#pragma once
// Seeded two-dimensional gradient noise.
// Contract:
//  - A NoiseTable is one noise field, owned by whoever samples it: world creation seeds one of
//    its own and hands it to the chunk generators, so creations running at the same time on
//    several threads never share a field. Nothing here is process-wide.
//  - perlinInit(table, seed) shuffles 0..255 with a 32-bit LCG (state*1664525 + 1013904223, draw
//    = (state >> 16) & 0x7fff) in a Fisher-Yates pass from 255 down to 1, then repeats the table.
//    NoiseTable(seed) is a table so seeded; a default-constructed table is zeroed.
//  - perlinNoise(table, x, y) lies in [0, 1], is exactly 0.5 at whole-number points and repeats
//    every 256 units on both axes. It only reads the table. All arithmetic is single-precision.
#include <cstdint>

struct NoiseTable {
    NoiseTable() = default;
    explicit NoiseTable(int seed);

    int32_t permutation[512] = {};
};

void perlinInit(NoiseTable& table, int seed);
float fade(float t);
float lerp(float t, float a, float b);
float grad(int hash, float x, float y);
float perlinNoise(const NoiseTable& table, float x, float y);
