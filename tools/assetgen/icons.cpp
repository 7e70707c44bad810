/*
 * Draws blocks as small cubes seen from above a corner, by sampling and not by rasterising
 * polygons. For each output pixel renderCube takes one or more points, shadePoint layers the six
 * faces covering each point from back to front, and Face::map turns the point into a texture
 * position. Back faces are drawn too, so they show through transparent texels of the near ones.
 */
#include "icons.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

// The cube lives in a 64-unit square: the top face is the rhombus with corners back (32, 0),
// left (0, 16), right (64, 16) and front (32, 32); the vertical edges are 32 units long.
// Each face maps a point to face coordinates (s, t) in [0, 1)^2, t running down the texture.
struct Face {
    enum Kind { Bottom, BackLeft, BackRight, Left, Right, Top } kind;
    // Returns whether the face covers the point; s and t are written either way. The half-open
    // range gives a shared edge to one face: at x = 32 Left gets s = 1 and refuses, while Right
    // gets s = 0 and accepts.
    bool map(float x, float y, float& s, float& t) const {
        switch (kind) {
        case Top:
        case Bottom: {
            // The top's middle, (32, 16), gives dx = 0 and dy = 1, so s = t = 0.5. The bottom is
            // the same rhombus 32 units lower.
            const float dx = (x - 32.0f) / 32.0f, dy = (kind == Top ? y : y - 32.0f) / 16.0f;
            s = (dx + dy) * 0.5f;
            t = (dy - dx) * 0.5f;
            break;
        }
        case Left:
            s = x / 32.0f;
            // The 16 * s term follows the slanted upper edge, which drops from y = 16 to y = 32.
            // Point (16, 40) gives s = 0.5 and t = (40 - 16 - 8) / 32 = 0.5.
            t = (y - 16.0f - 16.0f * s) / 32.0f;
            break;
        case Right:
            s = (x - 32.0f) / 32.0f;
            t = (y - 32.0f + 16.0f * s) / 32.0f;
            break;
        case BackLeft:
            s = x / 32.0f;
            t = (y - 16.0f + 16.0f * s) / 32.0f;
            break;
        case BackRight:
            s = (x - 32.0f) / 32.0f;
            t = (y - 16.0f * s) / 32.0f;
            break;
        }
        return s >= 0.0f && s < 1.0f && t >= 0.0f && t < 1.0f;
    }
};

Rgba sample(const Image& tex, float s, float t, float light) {
    // Takes the nearest texel, keeping pixel edges hard. The min guards against a product that
    // rounds up to the full width or height.
    const int x = std::min(int(s * float(tex.w)), tex.w - 1), y = std::min(int(t * float(tex.h)), tex.h - 1);
    return shade(tex.at(x, y), light);
}

// Composites every face covering one point, far faces first.
Rgba shadePoint(const CubeLook& look, float x, float y) {
    Rgba out = kClear;
    // The array order is the drawing order, so a near face must come after those behind it.
    // Opposite sides share a texture, which is why BackLeft uses the right one.
    const struct {
        Face face;
        const Image* tex;
        float light;
    } layers[] = {
        {{Face::Bottom}, look.top, 0.45f},
        {{Face::BackLeft}, look.right, 0.5f},
        {{Face::BackRight}, look.left, 0.55f},
        {{Face::Left}, look.left, look.leftShade},
        {{Face::Right}, look.right, look.rightShade},
        {{Face::Top}, look.top, 1.0f},
    };
    for (const auto& layer : layers) {
        float s = 0.0f, t = 0.0f;
        if (layer.face.map(x, y, s, t)) out = over(out, sample(*layer.tex, s, t, layer.light));
    }
    return out;
}

}  // namespace

Image renderCube(const CubeLook& look, int size) {
    // Small icons average 4 x 4 points a pixel to smooth slanted edges; from 64 pixels up one
    // point is taken.
    const int ss = size < 64 ? 4 : 1;
    const float unit = 64.0f / float(size * ss);
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Average premultiplied samples so transparent ones add no dark fringe.
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    const Rgba c = shadePoint(look, (float(x * ss + i) + 0.5f) * unit,
                                              (float(y * ss + j) + 0.5f) * unit);
                    const float w = float(c.a) / 255.0f;
                    r += float(c.r) * w, g += float(c.g) * w, b += float(c.b) * w, a += w;
                }
            // No sample hit anything: the pixel stays clear and the division by a is avoided.
            if (a <= 0.0f) continue;
            auto byte = [](float v) { return uint8_t(std::clamp(std::lround(v), 0l, 255l)); };
            // Colour is divided by the summed alpha, but alpha by the number of samples. With 8 of
            // 16 samples opaque at red 200, red stays 200 and alpha becomes 127.5, rounded to 128.
            img.at(x, y) = Rgba{byte(r / a), byte(g / a), byte(b / a), byte(a * 255.0f / float(ss * ss))};
        }
    return img;
}

void writeBlockIcons(Output& out, const BlockTextures& t) {
    // check.cpp expects these same twelve names at 64 x 64, so a renamed entry must change there
    // too.
    const std::pair<const char*, CubeLook> icons[] = {
        {"grass", {&t.grassUp, &t.grass, &t.grass}},
        {"dirt", {&t.dirt, &t.dirt, &t.dirt}},
        {"stone", {&t.stone, &t.stone, &t.stone}},
        {"log", {&t.logUp, &t.log, &t.log}},
        {"planks", {&t.planks, &t.planks, &t.planks}},
        {"leaves", {&t.leaves, &t.leaves, &t.leaves}},
        {"glass", {&t.glass, &t.glass, &t.glass}},
        {"furnace", {&t.furnaceUp, &t.furnace, &t.furnaceUp}},
        {"gold_ore", {&t.goldOre, &t.goldOre, &t.goldOre}},
        {"iron_ore", {&t.ironOre, &t.ironOre, &t.ironOre}},
        {"tin_ore", {&t.tinOre, &t.tinOre, &t.tinOre}},
        // The lamp glows, so its sides barely darken.
        {"yellow_lamp", {&t.yellowLamp, &t.yellowLamp, &t.yellowLamp, 0.93f, 0.85f}},
    };
    for (const auto& [name, look] : icons)
        out.png(std::string("vorrel/textures/ui/sides/") + name + "_side.png", renderCube(look, 64));
}

}  // namespace assetgen
