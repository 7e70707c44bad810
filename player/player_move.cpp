#include "player/player_move.h"

#include <algorithm>

#include "player/physics_step.h"
#include "world/world.h"
#include "world/world_units.h"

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
    const vec3 from = b.position;
    if (!world.stops(from, vec3(n.x, from.y, from.z), b.bodySize)) b.position.x = n.x;
    if (!world.stops(b.position, vec3(b.position.x, b.position.y, n.z), b.bodySize)) b.position.z = n.z;
    if (!world.stops(b.position, vec3(b.position.x, n.y, b.position.z), b.bodySize)) {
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

// One physics step of h seconds: the held movement keys at the plan's speed, gravity (or, flying,
// the climb), then the collision of moveAndCollide.
void fallAndMove(PlayerState& b, const MovePlan& plan, float h, const MoveWorld& world) {
    vec3 n = applyMoveKeys(b.position, plan.keys, plan.forward, plan.yawRadians, plan.moveSpeed, h);
    if (b.flying) {
        b.verticalSpeed = 0.0f;
        n.y = b.position.y + plan.climb * kFlyClimbSpeed * h;
        // No higher than the highest flight; a body above it already only comes down.
        if (plan.climb > 0.0f) n.y = std::max(b.position.y, std::min(n.y, Gameplay::kHighestFlight));
        moveAndCollide(b, n, world);
        return;
    }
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

// The jump key's presses: a second press soon after the first turns flying on or off.
void takeJumpTap(PlayerState& b, bool jump, float seconds, bool mayFly) {
    b.sinceJumpTap = std::min(b.sinceJumpTap + std::max(seconds, 0.0f), kTapClockLimit);
    const bool tap = jump && !b.jumpHeld;
    b.jumpHeld = jump;
    if (!tap) return;
    if (mayFly && b.sinceJumpTap <= kDoubleTapSeconds) {
        b.flying = !b.flying;
        b.verticalSpeed = 0.0f;
        b.isJumping = false;
        b.sinceJumpTap = kTapClockLimit;  // a third press starts a new pair
        return;
    }
    b.sinceJumpTap = 0.0f;
}
}  // namespace

bool MoveWorld::stops(const vec3& from, const vec3& to, const vec3& size) const {
    if (check(to, size)) return true;
    if (!rules.edgeWall) return false;
    const auto inside = [&](const vec3& p) {
        const float hx = size.x * 0.5f, hz = size.z * 0.5f;
        return p.x - hx >= edgeLow && p.x + hx <= edgeHigh && p.z - hz >= edgeLow && p.z + hz <= edgeHigh &&
               p.y >= 0.0f;
    };
    return inside(from) && !inside(to);
}

MoveWorld MoveWorld::Of(const World& world, const WorldRules& rules) {
    MoveWorld w{&world, &worldCollides, rules};
    w.edgeLow = static_cast<float>(-world.halfSize * WorldUnits::kChunkUnits);
    w.edgeHigh = static_cast<float>((world.size - world.halfSize) * WorldUnits::kChunkUnits);
    return w;
}

MovePlan BeginPlayerMove(PlayerState& b, const MoveCommand& command, const MoveWorld& world) {
    MovePlan plan;
    // Orientation, as the camera stood after the previous frame's look.
    plan.forward = horizontalForward(lookDirection(command.yawDegrees, command.pitchDegrees));
    plan.yawRadians = command.yawDegrees * kStrafeDegreesToRadians;
    plan.eyeTarget = b.isCrouching ? b.crouchEyeHeight : b.standEyeHeight;
    plan.moveSpeed = b.speed;
    if (b.flying && !world.rules.creative) b.flying = false;  // a world without flying
    takeJumpTap(b, !command.blocked && command.jump, command.seconds, world.rules.creative);
    if (command.blocked) return plan;
    plan.keys.forward = command.forward;
    plan.keys.back = command.back;
    plan.keys.left = command.left;
    plan.keys.right = command.right;
    if (b.flying) {
        // The crouch key descends: the body stands where it has room.
        plan.eyeTarget = updateCrouch(b, false, world);
        if (!b.isCrouching) b.speed = command.sprint ? kFlySprintSpeed : kFlySpeed;
        plan.climb = (command.jump ? 1.0f : 0.0f) - (command.crouch ? 1.0f : 0.0f);
        return plan;
    }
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

std::optional<float> GroundUnder(const MoveWorld& world, vec2 column, vec3 size) {
    // Down the layers' tops from the world's top: the first where a body just below it is
    // stopped is where the fall ends (every higher place was free, so the body fits there).
    constexpr float kJustBelow = 0.01f;
    for (int layer = WorldUnits::kLayers; layer >= 0; --layer) {
        const float top = static_cast<float>(layer) * WorldUnits::kBlockSize;
        if (world.stops(vec3(column.x, top, column.y), vec3(column.x, top - kJustBelow, column.y), size)) return top;
    }
    return std::nullopt;
}

void PutOnGround(PlayerState& b, const MoveWorld& world, vec2 column) {
    const std::optional<float> ground = GroundUnder(world, column, vec3(b.bodySize.x, b.standEyeHeight, b.bodySize.z));
    b.position = vec3(column.x, ground.value_or(Gameplay::kSpawnHeight), column.y);
    b.verticalSpeed = 0.0f;
    b.onGround = ground.has_value();
    b.isJumping = false;
}

void RespawnBody(PlayerState& b, const MoveWorld& world, vec2 startColumn) {
    if (world.rules.respawnAtStart)
        PutOnGround(b, world, startColumn);
    else
        b.position = kRespawnPoint;
}
