#pragma once
// The player's own controller: the first-person camera, the keys as the player has bound them,
// and the frame's input turned into commands (player/commands.h) for whatever applies them
// (player/player_actions.h). The rules themselves are player/player_move.h and
// player/block_edits.h; this class holds only what belongs to the player's own game.
// Contract:
//  - Per game frame: readInput() in the input phase, simulate() in the simulation phase,
//    updateView() in the draw phase (update() runs the three, for tests and tools).
//  - readInput() reads the keys and buttons through `controls` (the player's bindings; the
//    built-in keys W S A D, Space, Shift, Ctrl and C by default) and DeltaTime::getDelta(), and
//    makes the frame's movement command with the view as the camera stood after the previous
//    frame's look; then this frame's mouse look turns the camera. The zoom key (C) narrows the
//    view to kZoomFov degrees, else normalFov.
//  - simulate(): the move begins; unless the controls are blocked, button 0 breaks the first
//    solid cell along the previous frame's eye (one block per press) and a fresh press of button
//    1 builds the selected hotbar item against the block in view, or opens the furnace in view
//    unless the crouch key is held; the move finishes; the eye (EyeView) is published at the
//    body's eye height with the new view direction.
//  - The player's comforts (its settings): with heldDigging, a button that stays down edits again
//    every kHeldEditSeconds of frame time after the last edit (button 0 breaks whatever block is
//    then in view, as soon as there is one; button 1 builds against the block in view, never
//    opening a furnace), so a click shorter than that is still one edit. With planting, an item
//    that is not a block is never built: a sapling is planted where CanPlantAt allows it (the
//    command says so: player/commands.h), an ingot does nothing.
//  - While controls are blocked, movement, crouch, jump, break and build are ignored; gravity,
//    collision, the eye height, zoom and mouse look still run.
//  - A frame of at most 1/40 s is a single physics step (player/physics_step.h).
#include "engine/first_person.h"
#include "engine/input.h"
#include "engine/math.h"
#include "player/commands.h"
#include "player/eye_view.h"
#include "player/movement.h"
#include "player/player_state.h"
#include "world/gameplay_constants.h"

class FurnaceHandler;
class OpenGLShader;
class PlayerActions;
class World;
struct UserInventory;

// What the player's controller reads and drives: the parts of one game, owned by its session.
struct PlayerParts {
    const World& world;        // the rays
    UserInventory& inventory;  // the item of the selected hotbar slot
    FurnaceHandler& furnaces;  // furnace screens opened from the world
    EyeView& eye;              // published at the end of every frame, read by the rays
    PlayerState& body;         // the body the actions move
    PlayerActions& actions;    // where the commands go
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

// One frame of the player's input, as readInput() found it.
struct PlayerInput {
    MoveCommand move;
    bool breakDown = false;
    bool placeDown = false;
    bool crouchDown = false;
};

class Player : public FirstPersonPlayerProcessor {
public:
    Player(OpenGLShader* shader, const PlayerParts& parts);
    ~Player() override;

    PlayerInput readInput();
    void simulate(const PlayerInput& input);
    void updateView() { camera.updateView(); }
    void update() override;

    // Index 0-8 of the hotbar slot that building spends from.
    void setSelectedBlock(int index);
    void blockControlActions(bool blocked);
    // Moves the feet; speeds and flags are left as they are.
    void SetPosition(const vec3& p);

    PlayerState& body;
    int selectedBlock = 0;
    bool controlsBlocked = false;
    float normalFov = PlayerMovement::kNormalFov;  // degrees, without the zoom key (the player's setting)
    PlayerControls controls;
    static constexpr float kHeldEditSeconds = 0.25f;
    bool heldDigging = false;  // the player's comforts
    bool planting = false;
    // Blocks broken and built since the player was made, for what answers them (their sounds): a
    // game of one's own counts what its rules applied, a guest what it asked the server for.
    int blocksBroken = 0;
    int blocksBuilt = 0;

private:
    // Button 0: break the first solid cell along the view (one block per press, or again while
    // held with heldDigging).
    void breakBlockInView(bool breakDown, float seconds);
    // A fresh press of button 1: build against the block in view, or open a furnace (or build
    // again while held with heldDigging).
    void buildInView(bool placeDown, bool placePressEdge, bool crouchDown, float seconds);
    // Builds the selected item at the place ray's target, as the comforts have it.
    void buildAt(const vec3& point);

    const World& world;
    UserInventory& inventory;
    FurnaceHandler& furnaces;
    EyeView& eye;
    PlayerActions& actions;
    // Gates both rays. Any probe that breaks nothing disarms it, so holding button 0 breaks one
    // block per press; releasing button 0 re-arms it.
    bool interactionArmed = true;
    // Button 1 as the last frame read it, for its press edge.
    bool lastPlacePressed = false;
    // Frame time each button has been held since its last edit (held digging).
    float breakHeldSeconds = 0.0f;
    float placeHeldSeconds = 0.0f;
};
