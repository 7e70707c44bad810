#include "player.h"

#include <cstdio>

namespace assetgen {
namespace {

constexpr int kSkinSize = 64;
constexpr float kUnitsPerTexel = 0.1f;  // the head's 8 texels are 0.8 units, the figure 3.6 tall

// A box of w x h x d texels (x, y, z) whose lowest corner lies at `low` texels from its pivot, and
// where its strip starts in the skin.
struct Part {
    const char* name;
    int w, h, d;
    int lowX, lowY, lowZ;
    int u0, v0;
};
constexpr Part kParts[] = {
    {"head", 8, 8, 8, -4, 0, -4, 0, 0},      // pivot: the neck
    {"body", 8, 14, 4, -4, 0, -2, 32, 0},    // the hips
    {"arm", 4, 12, 4, -2, -12, -2, 0, 18},   // the shoulder, hanging down
    {"leg", 4, 14, 4, -2, -14, -2, 16, 18},  // the hip, hanging down
};

enum Face { kTop, kBottom, kRight, kFront, kLeft, kBack };  // kRight: -x, kLeft: +x (the figure's own)

struct Region {
    int x, y, w, h;
};

// Where a face lies in the skin: top and bottom in the strip's first row, the sides below.
Region regionOf(const Part& p, Face face) {
    switch (face) {
    case kTop: return {p.u0 + p.d, p.v0, p.w, p.d};
    case kBottom: return {p.u0 + p.d + p.w, p.v0, p.w, p.d};
    case kRight: return {p.u0, p.v0 + p.d, p.d, p.h};
    case kFront: return {p.u0 + p.d, p.v0 + p.d, p.w, p.h};
    case kLeft: return {p.u0 + p.d + p.w, p.v0 + p.d, p.d, p.h};
    case kBack: return {p.u0 + 2 * p.d + p.w, p.v0 + p.d, p.w, p.h};
    }
    return {};
}

// The light each face is painted in, like the world's own faces: the top brightest, the bottom darkest.
float faceShade(Face face) {
    switch (face) {
    case kTop: return 1.0f;
    case kBottom: return 0.6f;
    case kFront:
    case kBack: return 0.9f;
    default: return 0.8f;
    }
}

constexpr Rgba kSkin = hex(0xd8a37a), kHair = hex(0x4a2f1b), kShirt = hex(0x2f8f83), kBelt = hex(0x3b2a1a),
               kTrousers = hex(0x2c3e6b), kShoe = hex(0x35302c), kEyeWhite = hex(0xf2efe8), kEye = hex(0x27324a),
               kMouth = hex(0xa8674d);

// The colour of texel (x, y) of a face, counted from the face's top left as it is seen.
Rgba paint(const Part& p, Face face, int x, int y) {
    const std::string name = p.name;
    if (name == "head") {
        if (face == kTop || face == kBack) return kHair;
        if (face == kBottom) return kSkin;
        if (face == kFront) {
            if (y < 2) return kHair;
            if (y == 4 && (x == 1 || x == 5)) return kEyeWhite;
            if (y == 4 && (x == 2 || x == 6)) return kEye;
            if (y == 6 && (x == 3 || x == 4)) return kMouth;
            return kSkin;
        }
        return y < 3 ? kHair : kSkin;
    }
    if (name == "body") {
        if (face == kTop || face == kBottom) return kShirt;
        if (y >= p.h - 2) return kBelt;
        if (face == kFront && y == 0 && x >= 2 && x < p.w - 2) return kSkin;  // the collar's opening
        return kShirt;
    }
    if (name == "arm") {
        if (face == kTop) return kShirt;
        if (face == kBottom) return kSkin;
        return y < 5 ? kShirt : kSkin;
    }
    // The leg.
    if (face == kTop) return kTrousers;
    if (face == kBottom) return kShoe;
    return y >= p.h - 2 ? kShoe : kTrousers;
}

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

}  // namespace

Image playerSkin() {
    Image skin(kSkinSize, kSkinSize);
    for (const Part& p : kParts)
        for (Face face : {kTop, kBottom, kRight, kFront, kLeft, kBack}) {
            const Region r = regionOf(p, face);
            for (int y = 0; y < r.h; ++y)
                for (int x = 0; x < r.w; ++x) {
                    // A little cloth and skin grain, the same on every run.
                    const float grain = 0.94f + 0.12f * hashUnit(303, r.x + x, r.y + y);
                    skin.at(r.x + x, r.y + y) = shade(paint(p, face, x, y), faceShade(face) * grain);
                }
        }
    return skin;
}

std::string playerFigureObj() {
    std::string s = "# the figure of another player: four boxes, each around its pivot, facing +z\n";
    int vertexBase = 0, normalBase = 0;
    for (const Part& p : kParts) {
        s += std::string("o ") + p.name + "\n";
        const float x0 = p.lowX * kUnitsPerTexel, x1 = (p.lowX + p.w) * kUnitsPerTexel;
        const float y0 = p.lowY * kUnitsPerTexel, y1 = (p.lowY + p.h) * kUnitsPerTexel;
        const float z0 = p.lowZ * kUnitsPerTexel, z1 = (p.lowZ + p.d) * kUnitsPerTexel;
        struct Quad {
            Face face;
            float corners[4][3];  // bottom left, bottom right, top right, top left, seen from outside
            int normal[3];
        };
        const Quad quads[] = {
            {kFront, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}, {0, 0, 1}},
            {kBack, {{x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}}, {0, 0, -1}},
            {kLeft, {{x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}}, {1, 0, 0}},
            {kRight, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}, {-1, 0, 0}},
            {kTop, {{x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}}, {0, 1, 0}},
            {kBottom, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}, {0, -1, 0}},
        };
        for (const Quad& q : quads)
            for (const auto& c : q.corners) s += "v " + number(c[0]) + " " + number(c[1]) + " " + number(c[2]) + "\n";
        for (const Quad& q : quads) {
            // The face's region, v counted upwards from the image's bottom as OBJ files do.
            const Region r = regionOf(p, q.face);
            const auto u = [](int px) { return number(static_cast<float>(px) / kSkinSize); };
            const auto v = [](int py) { return number(1.0f - static_cast<float>(py) / kSkinSize); };
            s += "vt " + u(r.x) + " " + v(r.y + r.h) + "\n";
            s += "vt " + u(r.x + r.w) + " " + v(r.y + r.h) + "\n";
            s += "vt " + u(r.x + r.w) + " " + v(r.y) + "\n";
            s += "vt " + u(r.x) + " " + v(r.y) + "\n";
        }
        for (const Quad& q : quads)
            s += "vn " + std::to_string(q.normal[0]) + " " + std::to_string(q.normal[1]) + " " +
                 std::to_string(q.normal[2]) + "\n";
        for (int f = 0; f < 6; ++f) {
            const auto corner = [&](int k) {
                const std::string i = std::to_string(vertexBase + f * 4 + k + 1);
                return i + "/" + i + "/" + std::to_string(normalBase + f + 1);
            };
            s += "f " + corner(0) + " " + corner(1) + " " + corner(2) + "\n";
            s += "f " + corner(0) + " " + corner(2) + " " + corner(3) + "\n";
        }
        vertexBase += 24;
        normalBase += 6;
    }
    return s;
}

void writePlayerFigure(Output& out) {
    out.text("vorrel/models/player.obj", playerFigureObj());
    out.png("vorrel/textures/player.png", playerSkin());
}

}  // namespace assetgen
