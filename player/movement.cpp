/*
 * Turns view angles, held keys and frame time into directions, positions and speeds. It keeps no
 * state, so the caller stores each result and passes it back in the next frame.
 */
#include "player/movement.h"

#include <algorithm>
#include <cmath>

namespace PlayerMovement {

vec3 lookDirection(float yawDegrees, float pitchDegrees) {
    const float yaw = glm::radians(yawDegrees), pitch = glm::radians(pitchDegrees);
    return vec3(std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch));
}

vec2 horizontalForward(const vec3& look) {
    vec2 f(look.x, look.z);
    const float length = std::sqrt(f.x * f.x + f.y * f.y);
    // The horizontal length shrinks with pitch, to 0.5 at 60 degrees; scaling it back to 1 keeps
    // walking speed independent of looking up or down.
    if (length > kMinForwardLength) f /= length;
    return f;
}

vec3 applyMoveKeys(vec3 n, const MoveKeys& keys, vec2 forward, float yawRadians, float speed, float dt) {
    const float s = speed;
    if (keys.forward) {
        n.x += forward.x * s * dt;
        n.z += forward.y * s * dt;
    }
    if (keys.back) {
        n.x -= forward.x * s * dt;
        n.z -= forward.y * s * dt;
    }
    if (keys.left) {
        // At yaw 0 forward is +x, so left is -z and right is +z.
        n.x += std::sin(yawRadians) * s * dt;
        n.z -= std::cos(yawRadians) * s * dt;
    }
    if (keys.right) {
        n.x -= std::sin(yawRadians) * s * dt;
        n.z += std::cos(yawRadians) * s * dt;
    }
    return n;
}

float easeEyeHeight(float eyeHeight, float target, float rate, float dt) {
    // Without the cap a long frame would overshoot: rate 10 and dt 0.2 give 2, cut to 1, which
    // lands exactly on the target.
    const float a = std::min(dt * rate, 1.0f);
    return eyeHeight + a * (target - eyeHeight);
}

float fallSpeedAfter(float verticalSpeed, float dt) {
    return std::min(verticalSpeed + kGravity * dt, kTerminalFallSpeed);
}

}  // namespace PlayerMovement
