#pragma once
// What a player asks of the game, as data: the movement command of one frame, and the edits.
// A player's own game turns the keys and the mouse into these; the rules (player/player_move.h,
// player/block_edits.h, inventory/slot_click.h) turn them into state, the same on a server.
// Contract: plain data, no references into a game. Angles in degrees, times in seconds,
// positions in world units.
#include <cstdint>

#include "engine/math.h"

// One frame of movement: the keys held, the view it moves along and the frame's time.
struct MoveCommand {
    bool forward = false, back = false, left = false, right = false;
    bool jump = false, sprint = false, crouch = false;
    // The inventory or a furnace screen holds the controls: the keys are not read (gravity,
    // collision and the eye still move).
    bool blocked = false;
    float yawDegrees = 0.0f;  // the view the move walks along (the camera before this frame's look)
    float pitchDegrees = 0.0f;
    float seconds = 0.0f;  // the frame's time
    bool operator==(const MoveCommand&) const = default;
};

// Button 0 broke what lies at `point`: the first probe of the break ray inside a solid cell.
struct BreakCommand {
    vec3 point{0.0f};
};

// Button 1 builds the item of hotbar slot `slot` (which the player says holds `item`) into the
// empty cell at `point`: the last probe of the place ray before the block it met. With `plant`
// (the planting comfort), the slot's sapling is planted there instead.
struct PlaceCommand {
    vec3 point{0.0f};
    int32_t slot = 0;
    int32_t item = -1;
    bool plant = false;
};
