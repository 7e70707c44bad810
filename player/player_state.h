#pragma once
// The body of one player: where it stands and how it moves, the state the movement rule
// (player/player_move.h) turns commands into. A server keeps one per player; a player's own game
// keeps its own (and, as a guest, predicts it with the same rule).
// Contract: plain data; lengths are world units, speeds units per second. `position` is the
// bottom centre of the collision box (the feet); the eye stands eyeHeight above it.
#include "engine/math.h"
#include "player/movement.h"
#include "world/gameplay_constants.h"

// Where the respawn key (R) puts a player.
inline const vec3 kRespawnPoint{1000.0f, 200.0f, 40.0f};

struct PlayerState {
    vec3 position{0.0f, Gameplay::kSpawnHeight, 0.0f};
    float speed = PlayerMovement::kWalkSpeed;
    bool isCrouching = false;
    float eyeHeight = Gameplay::kStandEyeHeight;
    float standEyeHeight = Gameplay::kStandEyeHeight;
    float crouchEyeHeight = Gameplay::kCrouchEyeHeight;
    float eyeHeightRate = 10.0f;   // the eye covers min(1, rate * dt) of the way each frame
    float verticalSpeed = -12.0f;  // positive downwards: the player rises briefly at the start
    bool onGround = false;
    vec3 bodySize{1.6f, 3.6f, 1.6f};
    float jumpSpeed = Gameplay::kJumpSpeed;
    bool isJumping = false;
    // Flying (a world with the Creative rule): a double tap of the jump key turns it on and off.
    bool flying = false;
    bool jumpHeld = false;                                // the jump key in the last command that read the keys
    float sinceJumpTap = PlayerMovement::kTapClockLimit;  // seconds since the jump key's last press

    vec3 eye() const { return vec3(position.x, position.y + eyeHeight, position.z); }
};
