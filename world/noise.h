#pragma once
// Seeded two-dimensional gradient noise over one process-wide permutation table.
// Contract:
//  - perlinInit(seed) shuffles 0..255 with a 32-bit LCG (state*1664525 + 1013904223, draw =
//    (state >> 16) & 0x7fff) in a Fisher-Yates pass from 255 down to 1, then repeats the table.
//  - perlinNoise(x, y) lies in [0, 1], is exactly 0.5 at whole-number points and repeats every
//    256 units on both axes. All arithmetic is single-precision.
//  - The table starts zeroed; every world creation calls perlinInit before sampling.
#include <cstdint>

extern int32_t permutation[512];

void perlinInit(int seed);
float fade(float t);
float lerp(float t, float a, float b);
float grad(int hash, float x, float y);
float perlinNoise(float x, float y);
