#pragma once
// GameSession: one game, from the menu's Create to the return to the title (or the end of the
// run). The frame loop owns it (game/frame_rules.h); nothing of a game lives anywhere else.
// Contract:
//  - Owns the game world (GLOBAL_WORLD), the seed, type and rules it was made with and its own day,
//    the player's
//    inventory (globalPlayerInventory), the furnaces (FurnaceHandler), the dropped items
//    (DroppedItemHander), the eye of the last player update (vpCameraPosition, vpCameraFront),
//    the player and the HUD with its crafting grid and the stack on the pointer.
//  - Built in the order the members are declared: the inventory starts empty, the player and the
//    HUD are given the parts they act on (which outlive them), and the HUD writes the inventory's
//    slot anchors. The player's view is 75 degrees wide and reaches 1250 units.
//  - The player starts at `start`: 640.2 units up, above the world's centre, or above the nearest
//    column with a block when nothing stands under the centre (world/world_start.h).
//  - Destroying it releases all of it; a new session starts from nothing the last one left, so a
//    process may make and destroy any number of them, one at a time. Needs no GL context: the
//    engine objects it holds do nothing without one.
//  - Neither copied nor moved: its parts refer to one another.
#include <cstdint>
#include <memory>

#include "engine/input.h"
#include "engine/virtual_keys.h"
#include "game/day_night.h"
#include "game/game_sounds.h"
#include "game/saved_game.h"
#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "player/dropped_item.h"
#include "player/eye_view.h"
#include "player/player.h"
#include "ui/settings.h"
#include "ui/user_interface.h"
#include "world/chunk.h"
#include "world/world.h"
#include "world/world_rules.h"

class OpenGLShader;

class GameSession {
public:
    // `shader` is what the player's camera sets its matrices on (null in tests).
    GameSession(World&& world, int64_t seed, ChunkType type, OpenGLShader* shader);
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    World world;
    int64_t seed;
    ChunkType type;
    UserInventory inventory;
    FurnaceHandler furnaces;
    DroppedItemHander droppedItems;
    EyeView eye;
    Player player;
    UserInterface ui;
    vec3 start;                 // where the player started; a saved position refused goes back here
    WorldRules rules;  // the world's, as it was created
    // The world's own day: from the world's start (or the time it was saved at) while the game
    // runs; the frame shows it in place of the window's day when the player's settings say so.
    DayClock worldDay = DayClock::OfWorld();
    Settings settings;  // the player's settings in effect (ApplySettings)
    GameSounds sounds;  // digging, building, steps and the music, as the settings have them
    float drawDistance = 0.0f;  // world units across the ground; 0 draws the whole world
    // The frame loop's own keys as the player has bound them (the player's are in its controls).
    PhysicalInput respawnKey{PhysicalInput::Kind::VirtualKey, VirtualKey::kR};
    PhysicalInput inventoryKey{PhysicalInput::Kind::VirtualKey, VirtualKey::kE};
    // The world's save (null in tests that play without one); destroyed first, waiting for the
    // disk, while everything it might still read is alive.
    std::unique_ptr<SavedGame> saved;

    ~GameSession();
};
