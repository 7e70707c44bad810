#pragma once
// The cell the player aims at: what the break and place rays of breaking and building meet.
// Contract:
//  - The rays probe points from the eye along the view direction (normalised), kReachProbes
//    probes kReachStep apart (t up to 11.9 units, about six blocks). FindAimTarget reports the
//    first probe whose cell is not AIR (outside the world is AIR): the cell breaking would break
//    and building would build against, as they read the world now.
//  - hasFace: a probe in the open came before that cell, so a build goes against it; `face` is
//    the side of the cell the ray came in through (FaceDirection order). When the last open probe
//    lies diagonally off the cell (the ray crossed an edge between two probes), it is the side of
//    the boundary the ray crossed last.
//  - Nothing in reach, or the eye inside a solid cell: hit false, or hasFace false.
#include "engine/math.h"
#include "world/block.h"
#include "world/faces.h"

class World;

constexpr int kReachProbes = 120;
constexpr float kReachStep = 0.1f;

struct AimTarget {
    bool hit = false;
    vec3 cell{0.0f};  // the centre of the cell met
    BLOCK_TYPE type = AIR;
    bool hasFace = false;
    FaceDirection face = FACE_POS_Y;
};

AimTarget FindAimTarget(const World& world, vec3 eye, vec3 front);
