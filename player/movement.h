#pragma once
// The pure parts of the player's movement: what the keys, the frame time and the view
// direction make of the player's speeds and candidate position, before the world is asked.
// Contract: every function here is a plain function of its arguments (no globals, no world,
// no input reads), so each rule can be checked on its own. Lengths are world units (a block is
// 2 units), speeds units per second, dt seconds.
#include "engine/math.h"
#include "engine/virtual_keys.h"
#include "world/gameplay_constants.h"

namespace PlayerMovement {

inline constexpr float kWalkSpeed = 7.5f;
inline constexpr float kSprintSpeed = 10.0f;
inline constexpr float kCrouchSpeed = 4.0f;
inline constexpr float kGravity = 58.0f;                                   // units per second squared
inline constexpr float kTerminalFallSpeed = Gameplay::kTerminalFallSpeed;  // verticalSpeed is positive downwards
// Degrees to radians as the strafing keys have always used it (a hair below pi / 180).
inline constexpr float kStrafeDegreesToRadians = 0.017452778f;
// Below this horizontal length the view points (nearly) straight up or down and the forward
// vector is left as it is rather than blown up to unit length.
inline constexpr float kMinForwardLength = 0.0001f;
// Flying (the Creative rule): two presses of the jump key at most kDoubleTapSeconds apart turn it
// on or off; the clock of the last press stops at kTapClockLimit.
inline constexpr float kDoubleTapSeconds = 0.3f;
inline constexpr float kTapClockLimit = 10.0f;
inline constexpr float kFlySpeed = 10.0f;  // across, and twice that with the sprint key
inline constexpr float kFlySprintSpeed = 20.0f;
inline constexpr float kFlyClimbSpeed = 8.0f;  // up with the jump key, down with the crouch key
inline constexpr float kNormalFov = 75.0f;     // degrees
inline constexpr float kZoomFov = 12.0f;       // degrees

// Virtual-key codes of the player's keys.
inline constexpr int kKeyForward = VirtualKey::kW;
inline constexpr int kKeyBack = VirtualKey::kS;
inline constexpr int kKeyLeft = VirtualKey::kA;
inline constexpr int kKeyRight = VirtualKey::kD;
inline constexpr int kKeySprint = VirtualKey::kShift;
inline constexpr int kKeyCrouch = VirtualKey::kControl;
inline constexpr int kKeyJump = VirtualKey::kSpace;
inline constexpr int kKeyZoom = VirtualKey::kC;

// The movement keys held down this frame.
struct MoveKeys {
    bool forward = false, back = false, left = false, right = false;
};

// The view direction of a yaw and pitch in degrees, as the first-person camera computes it
// (engine/first_person.h): its horizontal part is (cos yaw, sin yaw).
vec3 lookDirection(float yawDegrees, float pitchDegrees);

// Horizontal forward direction (x, z) of a view direction: unit length unless the view is
// (nearly) vertical, where it is left unnormalised.
vec2 horizontalForward(const vec3& look);

// Candidate position after the movement keys: forward/back along `forward`, left/right at right
// angles to it from the yaw; opposite keys cancel, perpendicular keys add (diagonals are
// sqrt(2) faster). `speed` is the speed chosen in the previous frame.
vec3 applyMoveKeys(vec3 n, const MoveKeys& keys, vec2 forward, float yawRadians, float speed, float dt);

// Walking speed from the sprint key (crouching overrides it afterwards).
inline float speedFor(bool sprinting) { return sprinting ? kSprintSpeed : kWalkSpeed; }

// The eye eases towards its target: the fraction min(1, rate * dt) of the remaining distance.
float easeEyeHeight(float eyeHeight, float target, float rate, float dt);

// Falling speed after one frame of gravity, limited to the terminal speed.
float fallSpeedAfter(float verticalSpeed, float dt);

}  // namespace PlayerMovement
