/*
 * Samples points along the view ray until one lies in a cell that is not AIR, then derives the
 * side entered from that sample and the open one before it.
 */
#include "world/aim.h"

#include <cmath>

#include "world/world.h"

namespace {
// The side of `cell` (centre) a ray going from `from` to `to` (inside the cell) came in through.
FaceDirection entryFace(vec3 cell, vec3 from, vec3 to) {
    const vec3 fromCell = World::CellCentreAt(from);
    FaceDirection face = FACE_POS_Y;
    float last = -1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float side = fromCell[axis] - cell[axis];
        if (side == 0.0f) continue;
        const float plane = cell[axis] + (side > 0.0f ? 1.0f : -1.0f);
        const float span = to[axis] - from[axis];
        // Fraction of the step at which the ray meets this boundary: from 2.05 to 1.95 into the
        // cell centred on 1, the plane is 2 and the result 0.5.
        const float crossing = span != 0.0f ? (plane - from[axis]) / span : 0.0f;
        // The strict comparison lets the earlier axis win a tie, x before y before z.
        if (crossing > last) {
            last = crossing;
            face = static_cast<FaceDirection>(axis * 2 + (side > 0.0f ? 0 : 1));
        }
    }
    return face;
}
}  // namespace

AimTarget FindAimTarget(const World& world, vec3 eye, vec3 front) {
    AimTarget target;
    const vec3 dir = Math::normalize(front);
    float t = 0.0f;
    bool open = false;
    vec3 previous(0.0f);
    for (int probe = 0; probe < kReachProbes; ++probe) {
        const vec3 p = eye + dir * t;
        const BLOCK_TYPE type = world.GetBlockTypeAt(p);
        if (type != AIR) {
            target.hit = true;
            target.cell = World::CellCentreAt(p);
            target.type = type;
            target.hasFace = open;
            // With the eye inside a solid cell, the first probe hits and previous holds no sample
            // yet.
            if (open) target.face = entryFace(target.cell, previous, p);
            return target;
        }
        previous = p;
        open = true;
        t += kReachStep;
    }
    return target;
}
