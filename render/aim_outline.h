#pragma once
// The aim outline (a comfort): a thin outline round the cell the player aims at (dark by day, pale
// in a dim world's light, the camera's sky factor) and, when a build would go against it, a light
// veil over that side of the cell.
// Contract:
//  - OutlineEdges(cell, width): the cell's twelve edges as square bars `width` thick, centred on
//    the edges of the cell grown by kOutlineGap, so the block's own faces never hide them: 12 bars
//    of 4 sides of 2 triangles, three points each (288 points).
//  - OutlineFace(cell, face): that side of the cell, a hair further out, as 2 triangles.
//  - OutlineWidth(distance): a bar width that stays about two pixels wide on screen at any
//    distance from the eye (with the game's field of view).
//  - AimOutline::draw() draws them through engine/world_marks.h over the world the frame drew.
#include <vector>

#include "engine/math.h"
#include "engine/view_camera.h"
#include "engine/world_marks.h"
#include "world/aim.h"

constexpr float kOutlineGap = 0.01f;

std::vector<vec3> OutlineEdges(vec3 cell, float width);
std::vector<vec3> OutlineFace(vec3 cell, FaceDirection face);
float OutlineWidth(float distance);

class AimOutline {
public:
    // Nothing when `target` hit nothing; the side only when `showFace`.
    void draw(const ViewCamera& camera, const AimTarget& target, bool showFace);

private:
    WorldMarks marks_;
};
