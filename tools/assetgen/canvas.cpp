/*
 * Pixel compositing, colour arithmetic and seeded noise for generated images. The blending methods
 * all go through blend, which clips to the image, and then through over, so callers may pass
 * shapes that hang off an edge. The noise functions build on one another, tileNoise on hashUnit
 * and hashUnit on hash, and keep no state. Rng alone carries state from call to call, so its
 * results depend on call order.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Rgba over(Rgba d, Rgba c) {
    if (c.a == 0) return d;
    // After these returns c.a is at least 1, so oa below is never zero as a divisor.
    if (c.a == 255 || d.a == 0) return c;
    // Integer source-over, so the result never depends on float rounding.
    const int sa = c.a, da = d.a * (255 - sa) / 255, oa = sa + da;
    // Adding oa / 2 rounds to nearest: white at alpha 128 over opaque black gives sa 128, da 127,
    // oa 255, and (255 * 128 + 127) / 255 = 128.
    auto ch = [&](int s, int t) { return uint8_t((s * sa + t * da + oa / 2) / oa); };
    return Rgba{ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), uint8_t(oa)};
}

void Image::blend(int x, int y, Rgba c) {
    if (inside(x, y)) at(x, y) = over(at(x, y), c);
}

void Image::fillRect(int x0, int y0, int rw, int rh, Rgba c) {
    for (int y = y0; y < y0 + rh; ++y)
        for (int x = x0; x < x0 + rw; ++x) set(x, y, c);
}

void Image::blendRect(int x0, int y0, int rw, int rh, Rgba c) {
    for (int y = y0; y < y0 + rh; ++y)
        for (int x = x0; x < x0 + rw; ++x) blend(x, y, c);
}

void Image::paste(const Image& src, int x0, int y0) {
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) blend(x0 + x, y0 + y, src.at(x, y));
}

static uint8_t clampByte(float v) { return uint8_t(std::clamp(std::lround(v), 0l, 255l)); }

Rgba shade(Rgba c, float f) { return Rgba{clampByte(c.r * f), clampByte(c.g * f), clampByte(c.b * f), c.a}; }

Rgba mix(Rgba a, Rgba b, float t) {
    auto m = [t](uint8_t p, uint8_t q) { return clampByte(p + (q - p) * t); };
    return Rgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Image upscale(const Image& src, int k) {
    Image out(src.w * k, src.h * k);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.at(x, y) = src.at(x / k, y / k);
    return out;
}

uint32_t hash(uint32_t seed, int x, int y, int z) {
    // lowbias32-style avalanche over the packed inputs.
    uint32_t h = seed ^ 0x9E3779B9u;
    for (uint32_t v : {uint32_t(x), uint32_t(y), uint32_t(z)}) {
        h ^= v + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h ^= h >> 16;
        h *= 0x7FEB352Du;
        h ^= h >> 15;
        h *= 0x846CA68Bu;
        h ^= h >> 16;
    }
    return h;
}

// Keeping 24 bits makes the integer exact in a float, so the largest result stays just below 1.
float hashUnit(uint32_t seed, int x, int y, int z) { return float(hash(seed, x, y, z) >> 8) * (1.0f / 16777216.0f); }

float tileNoise(uint32_t seed, int x, int y, int cell, int period) {
    const int cells = period / cell;
    // The double modulo wraps negative indices too. With period 16 and cell 4, the right neighbour
    // of cell 3 is cell 4, which wraps to 0 and closes the seam.
    auto lattice = [&](int cx, int cy) {
        return hashUnit(seed, ((cx % cells) + cells) % cells, ((cy % cells) + cells) % cells);
    };
    const int cx = x / cell, cy = y / cell;
    float fx = float(x % cell) / float(cell), fy = float(y % cell) / float(cell);
    // Smoothstep flattens the slope at lattice lines, hiding creases between cells.
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float top = lattice(cx, cy) + (lattice(cx + 1, cy) - lattice(cx, cy)) * fx;
    const float bottom = lattice(cx, cy + 1) + (lattice(cx + 1, cy + 1) - lattice(cx, cy + 1)) * fx;
    return std::min(top + (bottom - top) * fy, 0.99999f);
}

uint32_t Rng::next() {
    // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t((z ^ (z >> 31)) >> 32);
}

// The palette must not be empty. Four colours and t = 0.8 give int(3.2), index 3; the clamp keeps
// t = 1 on the last colour.
Rgba pick(const std::vector<Rgba>& palette, float t) {
    const int i = std::clamp(int(t * float(palette.size())), 0, int(palette.size()) - 1);
    return palette[size_t(i)];
}

}  // namespace assetgen
