#pragma once
// Pixel plumbing shared by every asset family: an RGBA image, colour helpers, and a
// hash-based noise source. Every pixel the generator makes is a pure function of a seed and
// its coordinates, so the same build always writes the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB, opaque unless told.
constexpr Rgba hex(uint32_t rgb, uint8_t alpha = 255) {
    return Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), alpha};
}

constexpr Rgba kClear{0, 0, 0, 0};

struct Image {
    int w = 0, h = 0;
    std::vector<Rgba> px;

    Image() = default;
    Image(int width, int height, Rgba fill = kClear) : w(width), h(height), px(size_t(width) * height, fill) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Rgba& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Rgba& at(int x, int y) const { return px[size_t(y) * w + x]; }
    // Wrapping access, for textures that must tile.
    Rgba& wrap(int x, int y) { return at(((x % w) + w) % w, ((y % h) + h) % h); }
    void set(int x, int y, Rgba c) {
        if (inside(x, y)) at(x, y) = c;
    }
    // Source-over compositing; pixels outside are ignored.
    void blend(int x, int y, Rgba c);
    void fillRect(int x0, int y0, int w, int h, Rgba c);
    void blendRect(int x0, int y0, int w, int h, Rgba c);
    // Draws `src` with its top-left corner at (x, y), alpha-blended.
    void paste(const Image& src, int x, int y);
};

// `above` composited source-over onto `below`.
Rgba over(Rgba below, Rgba above);
// Brightness factor: < 1 darkens, > 1 lightens (clamped).
Rgba shade(Rgba c, float factor);
Rgba mix(Rgba a, Rgba b, float t);
Image upscale(const Image& src, int factor);

// --- deterministic noise ---------------------------------------------------------------
uint32_t hash(uint32_t seed, int x, int y = 0, int z = 0);
// Uniform in [0, 1).
float hashUnit(uint32_t seed, int x, int y = 0, int z = 0);
// Smooth value noise in [0, 1) on a lattice of `cell` pixels, repeating every `period` pixels
// (period a multiple of cell), so block textures tile without seams.
float tileNoise(uint32_t seed, int x, int y, int cell, int period);

// A small sequential generator for choices made in order (crack walks, melodies, speckles).
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint32_t next();
    float unit() { return float(next() >> 8) * (1.0f / 16777216.0f); }
    // Integer in [lo, hi].
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }

private:
    uint64_t state_;
};

// Picks palette[i] from a value t in [0, 1).
Rgba pick(const std::vector<Rgba>& palette, float t);

}  // namespace assetgen
