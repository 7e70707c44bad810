#pragma once
// A player in a small flat world, driven by the input tables and a fixed frame time. Each test
// builds its own game: the world, the inventory, the furnaces, the dropped items, the eye and the
// body the player acts on are the fixture's, and its commands are applied to them at once.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "flat_world.h"
#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "player/dropped_item.h"
#include "player/eye_view.h"
#include "player/player.h"
#include "player/player_actions.h"
#include "player/player_state.h"
#include "player/saplings.h"
#include "world/world.h"

// The flat world's grass top: layer 24 spans y 48 to 50.
inline constexpr float kGroundY = 50.0f;

class PlayerWorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `frames` updates at the fixed frame time.
    void step(int frames = 1);
    // Puts the player at (x, ground, z) and runs frames until it has been stopped by the ground.
    void standAt(float x, float z);
    void press(int key, bool down = true) { Win32_Keys::setKeyPressed(key, down); }
    void button(int b, bool down = true) { Win32_Mouse::setMouseButtonPressed(b, down); }
    // Turns the view and runs one update with the buttons up, so the rays see the new aim.
    void aim(float yawDegrees, float pitchDegrees);
    void setDt(float seconds) {
        dt = seconds;
        DeltaTime::setDelta(seconds);
    }

    World world = makeFlatWorld();
    UserInventory inventory;
    FurnaceHandler furnaces;
    DroppedItemHander droppedItems;
    Saplings saplings;
    EyeView eye;
    PlayerState body;
    LocalPlayerActions actions{GameParts{world, furnaces, droppedItems, saplings, WorldRules{}}, inventory, body};
    Player player{nullptr, {world, inventory, furnaces, eye, body, actions}};
    float dt = 1.0f / 120.0f;
};
