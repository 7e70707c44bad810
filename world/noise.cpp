// Seeded two-dimensional gradient noise.
#include "world/noise.h"

#include <cmath>

// Seeding shuffles a table once; each sample then hashes the four corners of its unit cell through
// it, takes a diagonal gradient's contribution from each and blends them with smoothed weights.
NoiseTable::NoiseTable(int seed) { perlinInit(*this, seed); }

void perlinInit(NoiseTable& table, int seed) {
    int32_t* permutation = table.permutation;
    for (int i = 0; i < 256; ++i) permutation[i] = i;
    uint32_t state = static_cast<uint32_t>(seed);
    for (int i = 255; i >= 1; --i) {
        state = state * 1664525u + 1013904223u;
        const uint32_t draw = (state >> 16) & 0x7fffu;
        const int j = static_cast<int>(draw % static_cast<uint32_t>(i + 1));
        const int32_t swapped = permutation[i];
        permutation[i] = permutation[j];
        permutation[j] = swapped;
    }
    // Lookups reach 255 + 255 + 1 = 511, so this copy, made after the shuffle, spares them a wrap.
    for (int i = 0; i < 256; ++i) permutation[256 + i] = permutation[i];
}

// The slope is zero at t = 0 and 1, so neighbouring cells join without a crease.
float fade(float t) { return t * t * t * ((6.0f * t - 15.0f) * t + 10.0f); }

float lerp(float t, float a, float b) { return (b - a) * t + a; }

float grad(int hash, float x, float y) {
    // Bit 4 swaps which sign bit serves which axis: hash 1 gives y - x, hash 5 gives x - y.
    if (hash & 4) return ((hash & 1) ? -y : y) + ((hash & 2) ? -x : x);
    return ((hash & 1) ? -x : x) + ((hash & 2) ? -y : y);
}

float perlinNoise(const NoiseTable& table, float x, float y) {
    const int32_t* permutation = table.permutation;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Flooring before the mask keeps negatives continuous: x = -0.25 gives cell 255 and xf 0.75.
    const int X = static_cast<int>(fx) & 255;
    const int Y = static_cast<int>(fy) & 255;
    const float xf = x - fx;
    const float yf = y - fy;
    const float u = fade(xf);
    const float v = fade(yf);
    const int A = permutation[X] + Y;
    const int AA = permutation[A];
    const int AB = permutation[A + 1];
    const int B = permutation[X + 1] + Y;
    const int BA = permutation[B];
    const int BB = permutation[B + 1];
    const float x1 = lerp(u, grad(AA, xf, yf), grad(BA, xf - 1.0f, yf));
    const float x2 = lerp(u, grad(AB, xf, yf - 1.0f), grad(BB, xf - 1.0f, yf - 1.0f));
    return (lerp(v, x1, x2) + 1.0f) * 0.5f;
}
