#pragma once
// The player: a first-person body that walks, sprints, crouches, jumps and falls through the
// block world, colliding box against cells, and breaks and builds along its line of sight.
// Contract:
//  - update() runs once per game frame, after blockControlActions() and before
//    setSelectedBlock(). It reads the keys, mouse buttons 0 (break) and 1 (build / open a
//    furnace), DeltaTime::getDelta() and the parts of the game given to the constructor (which
//    must outlive the player), and ends by publishing the eye position and view direction in
//    the game's EyeView.
//  - Collision is tested one axis at a time (x, then z, then y) with the box bodySize whose
//    bottom centre is `position`; a blocked axis keeps its old coordinate (no snapping).
//  - Keys, buttons, crouch, jump and the eye are handled once per frame; the move and the fall
//    run in the sub-steps of player/physics_step.h, so a long frame cannot carry the player
//    through a floor or a ceiling. A frame of at most 1/40 s is a single step.
//  - Every key is read through `controls` (the player's bindings; the built-in keys W S A D,
//    Space, Shift, Ctrl and C by default), so a rebound action answers to its new key only.
//  - While controls are blocked, movement, crouch, jump, break and build are ignored; gravity,
//    collision, the eye height, the zoom key (C) and mouse look still run. The view is normalFov
//    degrees wide, kZoomFov while the zoom key is held.
//  - Rays probe from the previous update's eye along its view direction, 120 probes 0.1 apart.
//    One block is broken per press of button 0; a press of button 1 builds the selected hotbar
//    item against the block in view (never into the player's own box) or opens the furnace in
//    view unless the crouch key (Ctrl) is held.
#include "engine/first_person.h"
#include "engine/input.h"
#include "engine/math.h"
#include "player/eye_view.h"
#include "player/movement.h"
#include "world/gameplay_constants.h"

class DroppedItemHander;
class FurnaceHandler;
class OpenGLShader;
class World;
struct UserInventory;

// What the player acts on: the parts of one game, each owned by the game session.
struct PlayerParts {
    World& world;                     // collision, breaking and building
    UserInventory& inventory;         // building spends from the selected hotbar slot
    FurnaceHandler& furnaces;         // placed, opened and destroyed furnaces
    DroppedItemHander& droppedItems;  // what breaking lets fall
    EyeView& eye;                     // published at the end of every update, read by the rays
};

// The keys (or buttons) the player's actions answer to.
struct PlayerControls {
    static constexpr PhysicalInput key(int virtualKey) { return {PhysicalInput::Kind::VirtualKey, virtualKey}; }
    PhysicalInput forward = key(PlayerMovement::kKeyForward);
    PhysicalInput back = key(PlayerMovement::kKeyBack);
    PhysicalInput left = key(PlayerMovement::kKeyLeft);
    PhysicalInput right = key(PlayerMovement::kKeyRight);
    PhysicalInput jump = key(PlayerMovement::kKeyJump);
    PhysicalInput sprint = key(PlayerMovement::kKeySprint);
    PhysicalInput crouch = key(PlayerMovement::kKeyCrouch);
    PhysicalInput zoom = key(PlayerMovement::kKeyZoom);
};

class Player : public FirstPersonPlayerProcessor {
public:
    Player(OpenGLShader* shader, const PlayerParts& parts);
    ~Player() override;

    void update() override;
    // Index 0-8 of the hotbar slot that building spends from.
    void setSelectedBlock(int index);
    void blockControlActions(bool blocked);
    // Moves the feet; speeds and flags are left as they are.
    void SetPosition(const vec3& p);

    // The player's state, public so the frame loop and the tests can read it.
    vec3 position{0.0f, Gameplay::kSpawnHeight, 0.0f};  // bottom centre of the collision box (the feet)
    float speed = PlayerMovement::kWalkSpeed;
    bool isCrouching = false;
    float eyeHeight = Gameplay::kStandEyeHeight;
    float standEyeHeight = Gameplay::kStandEyeHeight;
    float crouchEyeHeight = Gameplay::kCrouchEyeHeight;
    float eyeHeightRate = 10.0f;  // the eye covers min(1, rate * dt) of the way each frame
    float verticalSpeed = -12.0f;  // positive downwards: the player rises briefly at the start
    bool onGround = false;
    vec3 bodySize{1.6f, 3.6f, 1.6f};
    float jumpSpeed = Gameplay::kJumpSpeed;
    bool isJumping = false;
    int selectedBlock = 0;
    bool controlsBlocked = false;
    float normalFov = PlayerMovement::kNormalFov;  // degrees, without the zoom key (the player's setting)
    PlayerControls controls;
    // Blocks broken and built since the player was made, for what answers them (their sounds).
    int blocksBroken = 0;
    int blocksBuilt = 0;

private:
    // Crouch rule: Ctrl crouches at once; without it the player stands up only when the
    // standing box is free. Returns the eye-height target.
    float updateCrouch(bool crouchKey);
    // One physics step of h seconds: the held movement keys at `moveSpeed`, gravity, then the
    // collision of moveAndCollide.
    void fallAndMove(const PlayerMovement::MoveKeys& keys, vec2 forward, float yawRadians, float moveSpeed, float h);
    // Moves `position` towards n one axis at a time and settles ground contact.
    void moveAndCollide(const vec3& n);
    // Button 0: break the first solid cell along the view (one block per press).
    void breakBlockInView(bool breakDown);
    // A fresh press of button 1: build against the block in view, or open a furnace.
    void buildInView(bool placePressEdge);

    World& world;
    UserInventory& inventory;
    FurnaceHandler& furnaces;
    DroppedItemHander& droppedItems;
    EyeView& eye;
    // Gates both rays. Any probe that breaks nothing disarms it, so holding button 0 breaks one
    // block per press; releasing button 0 re-arms it.
    bool interactionArmed = true;
    // Button 1 as the last update read it, for its press edge.
    bool lastPlacePressed = false;
};
