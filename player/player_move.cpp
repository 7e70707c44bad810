#include "player/player_move.h"

#include "player/physics_step.h"
#include "world/world.h"

using namespace PlayerMovement;

namespace {
bool worldCollides(const void* context, const vec3& position, const vec3& size) {
    return static_cast<const World*>(context)->CheckCollision(position, size);
}

// Crouch rule: Ctrl crouches at once; without it the player stands up only when the standing
// box is free. Returns the eye-height target.
float updateCrouch(PlayerState& b, bool crouchKey, const MoveWorld& world) {
    bool stayDown = crouchKey;
    if (!crouchKey && b.isCrouching) {
        // Standing up needs the full standing box free where the player is now.
        stayDown = world.check(b.position, vec3(b.bodySize.x, b.standEyeHeight, b.bodySize.z));
        if (!stayDown) {
            b.isCrouching = false;
            b.bodySize.y = b.standEyeHeight;
        }
    }
    if (!stayDown) return b.standEyeHeight;
    b.isCrouching = true;
    b.speed = kCrouchSpeed;
    b.bodySize.y = b.crouchEyeHeight;
    return b.crouchEyeHeight;
}

// Moves `position` towards n one axis at a time and settles ground contact.
void moveAndCollide(PlayerState& b, const vec3& n, const MoveWorld& world) {
    if (!world.check(vec3(n.x, b.position.y, b.position.z), b.bodySize)) b.position.x = n.x;
    if (!world.check(vec3(b.position.x, b.position.y, n.z), b.bodySize)) b.position.z = n.z;
    if (!world.check(vec3(b.position.x, n.y, b.position.z), b.bodySize)) {
        b.onGround = false;
        b.position.y = n.y;
    } else if (b.position.y > n.y) {
        b.onGround = true;
        b.isJumping = false;
        b.verticalSpeed = 0.0f;
    } else {
        // Head against a ceiling: keep the upward speed until gravity turns it.
        b.onGround = false;
    }
}

// One physics step of h seconds: the held movement keys at the plan's speed, gravity, then the
// collision of moveAndCollide.
void fallAndMove(PlayerState& b, const MovePlan& plan, float h, const MoveWorld& world) {
    vec3 n = applyMoveKeys(b.position, plan.keys, plan.forward, plan.yawRadians, plan.moveSpeed, h);
    float fall = 0.0f;
    if (b.onGround) {
        b.verticalSpeed = 0.0f;
        b.isJumping = false;
    } else {
        fall = fallSpeedAfter(b.verticalSpeed, h);
        b.verticalSpeed = fall;
    }
    n.y = b.position.y - h * fall;
    moveAndCollide(b, n, world);
}
}  // namespace

MoveWorld MoveWorld::Of(const World& world) { return MoveWorld{&world, &worldCollides}; }

MovePlan BeginPlayerMove(PlayerState& b, const MoveCommand& command, const MoveWorld& world) {
    MovePlan plan;
    // Orientation, as the camera stood after the previous frame's look.
    plan.forward = horizontalForward(lookDirection(command.yawDegrees, command.pitchDegrees));
    plan.yawRadians = command.yawDegrees * kStrafeDegreesToRadians;
    plan.eyeTarget = b.isCrouching ? b.crouchEyeHeight : b.standEyeHeight;
    plan.moveSpeed = b.speed;
    if (command.blocked) return plan;
    plan.keys.forward = command.forward;
    plan.keys.back = command.back;
    plan.keys.left = command.left;
    plan.keys.right = command.right;
    b.speed = speedFor(command.sprint);
    plan.eyeTarget = updateCrouch(b, command.crouch, world);
    // Jump from the ground only, once per landing.
    if (command.jump && b.onGround && !b.isJumping) {
        b.onGround = false;
        b.isJumping = true;
        b.verticalSpeed = -b.jumpSpeed;
    }
    return plan;
}

void FinishPlayerMove(PlayerState& b, const MovePlan& plan, float seconds, const MoveWorld& world) {
    b.eyeHeight = easeEyeHeight(b.eyeHeight, plan.eyeTarget, b.eyeHeightRate, seconds);
    // The keys, gravity and collision in steps short enough that no move skips a cell.
    const PhysicsStep::Steps steps = PhysicsStep::stepsFor(seconds);
    for (int step = 0; step < steps.count; ++step) fallAndMove(b, plan, steps.seconds, world);
}

void MovePlayer(PlayerState& body, const MoveCommand& command, const MoveWorld& world) {
    FinishPlayerMove(body, BeginPlayerMove(body, command, world), command.seconds, world);
}
