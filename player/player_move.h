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
//  - Finish: the eye eases toward its height, then the keys, gravity and collision run in the
//    sub-steps of player/physics_step.h. Collision is tested one axis at a time (x, then z, then
//    y) with the box bodySize whose bottom centre is `position`; a blocked axis keeps its old
//    coordinate (no snapping).
//  - The world is asked only whether a box collides (MoveWorld). Nothing else is read: no clock,
//    no input, no global.
#include "player/commands.h"
#include "player/movement.h"
#include "player/player_state.h"

class World;

// The world as the movement sees it.
struct MoveWorld {
    const void* context = nullptr;
    bool (*collides)(const void* context, const vec3& position, const vec3& size) = nullptr;

    bool check(const vec3& position, const vec3& size) const { return collides(context, position, size); }
    static MoveWorld Of(const World& world);
};

// What Begin decided for the rest of the frame.
struct MovePlan {
    PlayerMovement::MoveKeys keys;
    float moveSpeed = 0.0f;  // the previous frame's speed, which this frame moves at
    float eyeTarget = 0.0f;
    vec2 forward{0.0f};
    float yawRadians = 0.0f;
};

MovePlan BeginPlayerMove(PlayerState& body, const MoveCommand& command, const MoveWorld& world);
void FinishPlayerMove(PlayerState& body, const MovePlan& plan, float seconds, const MoveWorld& world);
void MovePlayer(PlayerState& body, const MoveCommand& command, const MoveWorld& world);
