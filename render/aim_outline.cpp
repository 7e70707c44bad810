/*
 * Builds the triangles that mark the aimed cell and hands them to WorldMarks. The three free
 * functions are pure geometry around a cell's centre; draw() picks the bar width from the eye's
 * distance and the grey from the sky factor, then draws the optional face veil before the edges.
 */
#include "render/aim_outline.h"

#include <algorithm>

namespace {
const vec4 kFaceColour(1.0f, 1.0f, 1.0f, 0.22f);
constexpr float kHalfCell = 1.0f;

void quad(std::vector<vec3>& out, vec3 a, vec3 b, vec3 c, vec3 d) { out.insert(out.end(), {a, b, c, a, c, d}); }
}  // namespace

// The width grows in proportion to distance, with a floor for near cells: at 10 units it is 0.042,
// and below about 1.9 units it stays 0.008.
float OutlineWidth(float distance) { return std::max(0.008f, 0.0042f * distance); }

std::vector<vec3> OutlineEdges(vec3 cell, float width) {
    std::vector<vec3> out;
    out.reserve(288);
    const float h = kHalfCell + kOutlineGap, w = width / 2.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // i and j are the other two axes in cyclic order; the four sign pairs of si and sj give
        // the four parallel edges.
        const int i = (axis + 1) % 3, j = (axis + 2) % 3;
        for (float si : {-h, h}) {
            for (float sj : {-h, h}) {
                // The bar along `axis` at (si, sj) across the other two, its four long sides.
                vec3 lo(0.0f), hi(0.0f);
                // The bars run half a width past the corners, so the three that meet there close
                // it without a notch.
                lo[axis] = -h - w;
                hi[axis] = h + w;
                lo[i] = si - w;
                hi[i] = si + w;
                lo[j] = sj - w;
                hi[j] = sj + w;
                lo += cell;
                hi += cell;
                const auto at = [&](bool iHigh, bool jHigh, bool along) {
                    vec3 p = lo;
                    if (iHigh) p[i] = hi[i];
                    if (jHigh) p[j] = hi[j];
                    if (along) p[axis] = hi[axis];
                    return p;
                };
                for (bool high : {false, true}) {
                    // Two sides at a fixed j, then two at a fixed i. The ends are left open, since
                    // the sides of the crossing bars cover them.
                    quad(out, at(false, high, false), at(false, high, true), at(true, high, true),
                         at(true, high, false));
                    quad(out, at(high, false, false), at(high, false, true), at(high, true, true),
                         at(high, true, false));
                }
            }
        }
    }
    return out;
}

std::vector<vec3> OutlineFace(vec3 cell, FaceDirection face) {
    // Faces come in pairs by axis, the even one on the positive side: face 3 gives axis 1 and the
    // negative direction.
    const int axis = static_cast<int>(face) / 2;
    const float out = (static_cast<int>(face) % 2 == 0 ? 1.0f : -1.0f) * (kHalfCell + 2.0f * kOutlineGap);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const auto corner = [&](float a, float b) {
        vec3 p = cell;
        p[axis] += out;
        p[i] += a;
        p[j] += b;
        return p;
    };
    std::vector<vec3> triangles;
    quad(triangles, corner(-kHalfCell, -kHalfCell), corner(kHalfCell, -kHalfCell), corner(kHalfCell, kHalfCell),
         corner(-kHalfCell, kHalfCell));
    return triangles;
}

void AimOutline::draw(const ViewCamera& camera, const AimTarget& target, bool showFace) {
    if (!target.hit) return;
    const float distance = glm::length(target.cell - camera.eye);
    if (showFace && target.hasFace)
        marks_.draw(camera.view, camera.projection, OutlineFace(target.cell, target.face), kFaceColour);
    // Dark on the day's blocks; pale once the world's light is low, where dark would not show.
    const float grey = 0.05f + 0.55f * (1.0f - std::clamp(camera.skyFactor * 2.0f, 0.0f, 1.0f));
    // From a sky factor of 0.5 up the grey is 0.05; at 0.25 it is 0.325 and at 0 it reaches 0.6.
    marks_.draw(camera.view, camera.projection, OutlineEdges(target.cell, OutlineWidth(distance)),
                vec4(grey, grey, grey, 0.8f));
}
