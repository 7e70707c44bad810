#include "player/player.h"

#include <algorithm>

#include "engine/input.h"
#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "player/block_edits.h"
#include "player/player_actions.h"

using namespace PlayerMovement;

Player::Player(OpenGLShader* shader, const PlayerParts& parts)
    : FirstPersonPlayerProcessor(shader),
      body(parts.body),
      world(parts.world),
      inventory(parts.inventory),
      furnaces(parts.furnaces),
      eye(parts.eye),
      actions(parts.actions) {}

Player::~Player() = default;

void Player::setSelectedBlock(int index) { selectedBlock = index; }

void Player::blockControlActions(bool blocked) { controlsBlocked = blocked; }

void Player::SetPosition(const vec3& p) { body.position = p; }

PlayerInput Player::readInput() {
    PlayerInput in;
    MoveCommand& move = in.move;
    move.seconds = DeltaTime::getDelta();
    // The move walks along the view as the camera stood after the previous frame's look.
    move.yawDegrees = camera.getYaw();
    move.pitchDegrees = camera.getPitch();
    move.blocked = controlsBlocked;
    if (!controlsBlocked) {
        move.forward = isInputDown(controls.forward);
        move.back = isInputDown(controls.back);
        move.left = isInputDown(controls.left);
        move.right = isInputDown(controls.right);
        move.sprint = isInputDown(controls.sprint);
        move.crouch = isInputDown(controls.crouch);
        move.jump = isInputDown(controls.jump);
        // Both buttons are read before either acts.
        in.breakDown = Win32_Mouse::isMouseButtonPressed(MOUSE_LEFT);
        in.placeDown = Win32_Mouse::isMouseButtonPressed(MOUSE_RIGHT);
        in.crouchDown = move.crouch;
    }
    // Zoom works even with controls blocked; the look turns the camera for this frame's view.
    camera.setFov(Trygonometry::radians(isInputDown(controls.zoom) ? kZoomFov : normalFov));
    camera.turn(Win32_Mouse::getMouseDelta());
    return in;
}

void Player::simulate(const PlayerInput& in) {
    actions.beginMove(in.move);
    if (!in.move.blocked) {
        breakBlockInView(in.breakDown, in.move.seconds);
        buildInView(in.placeDown, in.placeDown && !lastPlacePressed, in.crouchDown, in.move.seconds);
        lastPlacePressed = in.placeDown;
    }
    actions.finishMove(in.move);
    // Published for the next frame's rays, the dropped items and the title.
    const vec3 eyePosition = body.eye();
    camera.setPosition(eyePosition);
    eye.position = eyePosition;
    eye.front = getCameraLookPosition();
}

void Player::update() {
    simulate(readInput());
    updateView();
}

void Player::breakBlockInView(bool breakDown, float seconds) {
    if (!breakDown) {
        interactionArmed = true;
        breakHeldSeconds = 0.0f;
        return;
    }
    if (!interactionArmed) {
        // Held digging: the button still down breaks again once it has been held long enough, on
        // the first block in view from then on.
        if (!heldDigging) return;
        breakHeldSeconds = std::min(breakHeldSeconds + seconds, kHeldEditSeconds);
        if (breakHeldSeconds < kHeldEditSeconds) return;
        const BreakTarget target = FindBreakTarget(world, eye.position, eye.front);
        if (target.probe < 0) return;
        breakHeldSeconds = 0.0f;
        if (actions.breakBlock(BreakCommand{target.point})) ++blocksBroken;
        return;
    }
    const BreakTarget target = FindBreakTarget(world, eye.position, eye.front);
    // Any probe that broke nothing disarms the rays: only a block at the eye itself breaks again.
    if (target.probe != 0) interactionArmed = false;
    breakHeldSeconds = 0.0f;
    if (target.probe >= 0 && actions.breakBlock(BreakCommand{target.point})) ++blocksBroken;
}

void Player::buildInView(bool placeDown, bool placePressEdge, bool crouchDown, float seconds) {
    if (!placeDown) placeHeldSeconds = 0.0f;
    if (placeDown && !placePressEdge) {
        // Held digging builds again against whatever block is in view, but opens no furnace.
        if (!heldDigging) return;
        placeHeldSeconds = std::min(placeHeldSeconds + seconds, kHeldEditSeconds);
        if (placeHeldSeconds < kHeldEditSeconds || !interactionArmed) return;
        interactionArmed = false;
        const PlaceTarget target = FindPlaceTarget(world, eye.position, eye.front);
        // Not into the player's own place, where a block is only taken back again.
        if (target.kind != PlaceTarget::Kind::Build || CellOverlapsBody(target.point, body)) return;
        placeHeldSeconds = 0.0f;
        buildAt(target.point);
        return;
    }
    if (!placePressEdge || !interactionArmed) return;
    interactionArmed = false;
    placeHeldSeconds = 0.0f;
    const PlaceTarget target = FindPlaceTarget(world, eye.position, eye.front);
    if (target.kind == PlaceTarget::Kind::Furnace) {
        // Crouch-clicking (Ctrl) a furnace neither opens it nor builds against it.
        if (!crouchDown) {
            if (Furnace* furnace = furnaces.get(target.point)) {
                furnace->setState(true);
                controlsBlocked = true;
            }
        }
        return;
    }
    if (target.kind != PlaceTarget::Kind::Build) return;
    buildAt(target.point);
}

void Player::buildAt(const vec3& point) {
    const bool validSlot = selectedBlock >= 0 && selectedBlock < INVENTORY_HOTBAR_SLOTS;
    const int item = validSlot ? inventory.slots[selectedBlock].id : -1;
    if (item == -1) return;
    PlaceCommand command{point, selectedBlock, item};
    if (planting && !Gameplay::IsBlockKind(item)) {
        // Planting: a sapling goes into the ground; an ingot is never built.
        if (item != TREE_SAPLING || !CanPlantAt(world, point)) return;
        command.plant = true;
    }
    if (actions.placeBlock(command)) ++blocksBuilt;
}
