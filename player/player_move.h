#pragma once
// The movement rule: a pure function of a player's body, one frame's movement command and the
// world, reached through a callback, so that a player's own game, a guest predicting itself and
// a server run the same code.
// Contract:
//  - MovePlayer(body, command, world) is BeginPlayerMove then FinishPlayerMove. The split lets a
//    player's own game act between the two as it always has: the keys (speed, crouch, jump) are
//    taken first, then break and build along the view, then the eye and the physics.
//  - Begin: unless the command is blocked, the speed follows the sprint key, the crouch rule runs
//    (Ctrl crouches at once; without it the body stands up only when the standing box is free)
//    and a jump starts from the ground, once per landing. The movement keys then move the body
//    at the speed chosen in the previous frame.
//  - Flying, in a world with the Creative rule only: two presses of the jump key (each the first
//    command holding it after one that did not) at most kDoubleTapSeconds apart, by the commands'
//    own times, turn it on or off. While flying there is no gravity and no jump: the jump key
//    climbs and the crouch key descends at kFlyClimbSpeed (no higher than
//    Gameplay::kHighestFlight), the body stands (where it has room), and it moves across at
//    kFlySpeed, kFlySprintSpeed with the sprint key. Flying ends with a double tap, or at once in
//    a world without the rule.
//  - Finish: the eye eases toward its height, then the keys, gravity and collision run in the
//    sub-steps of player/physics_step.h. Collision is tested one axis at a time (x, then z, then
//    y) with the box bodySize whose bottom centre is `position`; a blocked axis keeps its old
//    coordinate (no snapping).
//  - The world is asked only whether a box collides (MoveWorld), and knows its rules: with the
//    edge wall, a box inside the world's columns and above its bottom (y 0) is stopped on any axis
//    that would take it out of them, at any height; a box already outside moves as it would
//    without the wall. Classic rules (WorldRules{}) leave every move as it was before rules.
//    Nothing else is read: no clock, no input, no global.
//  - GroundUnder answers where a body let fall into a column from above the world comes to rest
//    (the top of the highest cell under its footprint that stops it, or the world's bottom when
//    the edge wall closes it), or nothing when it would fall for ever. PutOnGround puts a body
//    there, standing on the ground (no fall, not jumping), or, when nothing would stop it, at the
//    spawn height above the column. RespawnBody is the respawn key: with the world's start rule
//    the body is put on the ground at the start column, else at kRespawnPoint with its speeds and
//    flags as they were.
#include <optional>

#include "player/commands.h"
#include "player/movement.h"
#include "player/player_state.h"
#include "world/world_rules.h"

class World;

// The world as the movement sees it: its cells, through a callback, and its rules.
struct MoveWorld {
    const void* context = nullptr;
    bool (*collides)(const void* context, const vec3& position, const vec3& size) = nullptr;
    WorldRules rules;
    // The world's columns span [edgeLow, edgeHigh) on x and on z: the edge wall's outline.
    float edgeLow = 0.0f, edgeHigh = 0.0f;

    bool check(const vec3& position, const vec3& size) const { return collides(context, position, size); }
    // Whether a box moving from `from` to `to` is stopped: by a cell, or by the edge wall.
    bool stops(const vec3& from, const vec3& to, const vec3& size) const;
    static MoveWorld Of(const World& world, const WorldRules& rules = {});
};

// What Begin decided for the rest of the frame.
struct MovePlan {
    PlayerMovement::MoveKeys keys;
    float moveSpeed = 0.0f;  // the previous frame's speed, which this frame moves at
    float eyeTarget = 0.0f;
    vec2 forward{0.0f};
    float yawRadians = 0.0f;
    float climb = 0.0f;  // flying: +1 up, -1 down, 0 level
};

MovePlan BeginPlayerMove(PlayerState& body, const MoveCommand& command, const MoveWorld& world);
void FinishPlayerMove(PlayerState& body, const MovePlan& plan, float seconds, const MoveWorld& world);
void MovePlayer(PlayerState& body, const MoveCommand& command, const MoveWorld& world);

std::optional<float> GroundUnder(const MoveWorld& world, vec2 column, vec3 size);
void PutOnGround(PlayerState& body, const MoveWorld& world, vec2 column);
void RespawnBody(PlayerState& body, const MoveWorld& world, vec2 startColumn);
