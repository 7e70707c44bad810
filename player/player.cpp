#include "player/player.h"

#include "engine/input.h"
#include "player/physics_step.h"
#include "world/world.h"

using namespace PlayerMovement;

Player::Player(OpenGLShader* shader, const PlayerParts& parts)
    : FirstPersonPlayerProcessor(shader),
      world(parts.world),
      inventory(parts.inventory),
      furnaces(parts.furnaces),
      droppedItems(parts.droppedItems),
      eye(parts.eye) {}

Player::~Player() = default;

void Player::setSelectedBlock(int index) { selectedBlock = index; }

void Player::blockControlActions(bool blocked) { controlsBlocked = blocked; }

void Player::SetPosition(const vec3& p) { position = p; }

float Player::updateCrouch(bool crouchKey) {
    bool stayDown = crouchKey;
    if (!crouchKey && isCrouching) {
        // Standing up needs the full standing box free where the player is now.
        stayDown = world.CheckCollision(position, vec3(bodySize.x, standEyeHeight, bodySize.z));
        if (!stayDown) {
            isCrouching = false;
            bodySize.y = standEyeHeight;
        }
    }
    if (!stayDown) return standEyeHeight;
    isCrouching = true;
    speed = kCrouchSpeed;
    bodySize.y = crouchEyeHeight;
    return crouchEyeHeight;
}

void Player::moveAndCollide(const vec3& n) {
    if (!world.CheckCollision(vec3(n.x, position.y, position.z), bodySize)) position.x = n.x;
    if (!world.CheckCollision(vec3(position.x, position.y, n.z), bodySize)) position.z = n.z;
    if (!world.CheckCollision(vec3(position.x, n.y, position.z), bodySize)) {
        onGround = false;
        position.y = n.y;
    } else if (position.y > n.y) {
        onGround = true;
        isJumping = false;
        verticalSpeed = 0.0f;
    } else {
        // Head against a ceiling: keep the upward speed until gravity turns it.
        onGround = false;
    }
}

void Player::fallAndMove(const MoveKeys& keys, vec2 forward, float yawRadians, float moveSpeed, float h) {
    // 4. Movement keys at the speed chosen in the previous frame.
    vec3 n = applyMoveKeys(position, keys, forward, yawRadians, moveSpeed, h);

    // 13. Gravity.
    float fall = 0.0f;
    if (onGround) {
        verticalSpeed = 0.0f;
        isJumping = false;
    } else {
        fall = fallSpeedAfter(verticalSpeed, h);
        verticalSpeed = fall;
    }
    n.y = position.y - h * fall;

    // 14. Collision, x then z then y.
    moveAndCollide(n);
}

void Player::update() {
    const float dt = DeltaTime::getDelta();

    // 1. Orientation, as the camera stood after the previous update.
    const float yaw = camera.getYaw();
    const vec2 forward = horizontalForward(camera.getLookPosition());
    const float yawRadians = yaw * kStrafeDegreesToRadians;

    // 2. Eye target; the keys move the player in the physics steps below, at the speed chosen
    // last frame.
    float target = isCrouching ? crouchEyeHeight : standEyeHeight;
    MoveKeys keys;
    const float moveSpeed = speed;

    // 3. Input, unless the inventory or a furnace screen holds it.
    if (!controlsBlocked) {
        // 4. The movement keys held this frame.
        keys.forward = isInputDown(controls.forward);
        keys.back = isInputDown(controls.back);
        keys.left = isInputDown(controls.left);
        keys.right = isInputDown(controls.right);

        // 5. Sprint or walk.
        speed = speedFor(isInputDown(controls.sprint));

        // 6. Crouch, or stand up when there is room.
        target = updateCrouch(isInputDown(controls.crouch));

        // 7. Jump from the ground only, once per landing.
        if (isInputDown(controls.jump) && onGround && !isJumping) {
            onGround = false;
            isJumping = true;
            verticalSpeed = -jumpSpeed;
        }

        // 8. Both buttons are read before either acts.
        const bool breakDown = Win32_Mouse::isMouseButtonPressed(MOUSE_LEFT);
        const bool placeDown = Win32_Mouse::isMouseButtonPressed(MOUSE_RIGHT);
        // 9. Break.
        breakBlockInView(breakDown);
        // 10. Build or open a furnace, on a fresh press only.
        buildInView(placeDown && !lastPlacePressed);
        // 11.
        lastPlacePressed = placeDown;
    }

    // 12. Eye height.
    eyeHeight = easeEyeHeight(eyeHeight, target, eyeHeightRate, dt);

    // 4, 13 and 14 in steps short enough that no move skips a cell.
    const PhysicsStep::Steps steps = PhysicsStep::stepsFor(dt);
    for (int step = 0; step < steps.count; ++step) fallAndMove(keys, forward, yawRadians, moveSpeed, steps.seconds);

    // 15. Zoom works even with controls blocked.
    camera.setFov(Trygonometry::radians(isInputDown(controls.zoom) ? kZoomFov : normalFov));

    // 16. Camera at the eye; mouse look and matrices.
    const vec3 eyePosition(position.x, position.y + eyeHeight, position.z);
    camera.setPosition(eyePosition);
    camera.update();

    // 17. Publish for the next update's rays, the dropped items and the title.
    eye.position = eyePosition;
    eye.front = getCameraLookPosition();
}
