// Breaking, building and opening furnaces along the line of sight.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "player/dropped_item.h"
#include "player_fixture.h"
#include "world/aim.h"

using namespace PlayerMovement;

namespace {

// Every solid cell near the player's spot, as centres, to see exactly what an action changed.
std::vector<vec3> solidCellsAbove(const World& world, float groundY) {
    std::vector<vec3> cells;
    for (float x = -15.0f; x <= 15.0f; x += 2.0f)
        for (float y = groundY - 3.0f; y <= groundY + 11.0f; y += 2.0f)
            for (float z = -15.0f; z <= 15.0f; z += 2.0f)
                if (world.GetBlockTypeAt(vec3(x, y, z)) != AIR) cells.push_back(vec3(x, y, z));
    return cells;
}

class PlayerInteraction : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        standAt(1.0f, 1.0f);  // eye at about (1, 53.6, 1)
        player.setSelectedBlock(0);
    }
    void holdButton(int b, int frames) {
        button(b);
        step(frames);
        button(b, false);
        step();
    }
    // A furnace in the cell x 4-6, layer 25, in front of the player at yaw 0.
    Furnace* placeFurnace() {
        EXPECT_TRUE(world.AddBlockAt(kFurnaceCentre, FURNACE));
        furnaces.push(kFurnaceCentre);
        return furnaces.get(kFurnaceCentre);
    }
    UserInventorySlot& slot(int index) { return inventory.slots[index]; }

    static constexpr vec3 kFurnaceCentre{5.0f, 51.0f, 1.0f};
    // Pitches, at yaw 0, whose ray first meets the grass at x 4-6 / the furnace's front face.
    static constexpr float kAtGroundAhead = -45.0f;
    static constexpr float kAtFurnace = -30.0f;
};

TEST_F(PlayerInteraction, HoldingButtonZeroBreaksOneBlockPerPress) {
    aim(0.0f, kAtGroundAhead);
    const std::vector<vec3> before = solidCellsAbove(world, kGroundY);
    // The aim outline shows the cell the press then breaks: the same ray.
    const AimTarget aimed = FindAimTarget(world, eye.position, eye.front);
    ASSERT_TRUE(aimed.hit);
    EXPECT_EQ(aimed.cell, vec3(5.0f, 49.0f, 1.0f));
    EXPECT_TRUE(aimed.hasFace);
    EXPECT_EQ(aimed.face, FACE_POS_Y);
    holdButton(MOUSE_LEFT, 20);
    EXPECT_EQ(solidCellsAbove(world, kGroundY).size(), before.size() - 1);
    EXPECT_EQ(world.GetBlockTypeAt(vec3(5.0f, 49.0f, 1.0f)), AIR);
    ASSERT_EQ(droppedItems.droppedItems.size(), 1u);
    EXPECT_EQ(droppedItems.droppedItems[0].getId(), GRASS);
    // The item appears at the probe point inside the broken cell.
    const vec3 at = droppedItems.droppedItems[0].getPosition();
    EXPECT_GE(at.x, 4.0f);
    EXPECT_LE(at.x, 6.0f);
    EXPECT_LE(at.y, 50.0f);
    // A new press breaks the next block along the ray.
    holdButton(MOUSE_LEFT, 20);
    EXPECT_EQ(solidCellsAbove(world, kGroundY).size(), before.size() - 2);
    EXPECT_EQ(droppedItems.droppedItems.size(), 2u);
    EXPECT_EQ(player.blocksBroken, 2) << "each break counted, for its sound";
    EXPECT_EQ(player.blocksBuilt, 0);
}

TEST_F(PlayerInteraction, AMissDisarmsUntilTheButtonIsReleased) {
    aim(0.0f, 45.0f);  // the sky: nothing within reach
    const std::vector<vec3> before = solidCellsAbove(world, kGroundY);
    button(MOUSE_LEFT);
    step();
    // Still holding: turning onto the ground breaks nothing.
    player.getCamera().setYawPitch(0.0f, kAtGroundAhead);
    step(10);
    EXPECT_EQ(solidCellsAbove(world, kGroundY), before);
    // Holding button 0 also keeps a fresh button 1 press from building.
    slot(0) = UserInventorySlot{STONE, 5, {}};
    button(MOUSE_RIGHT);
    step(3);
    button(MOUSE_RIGHT, false);
    EXPECT_EQ(slot(0).count, 5);
    button(MOUSE_LEFT, false);
    step();
    holdButton(MOUSE_LEFT, 2);
    EXPECT_EQ(solidCellsAbove(world, kGroundY).size(), before.size() - 1);
}

TEST_F(PlayerInteraction, BuildingSpendsOnePerPressAndTheLastItemEmptiesTheSlot) {
    slot(0) = UserInventorySlot{STONE, 2, {}};
    aim(0.0f, kAtGroundAhead);
    holdButton(MOUSE_RIGHT, 20);
    // Built on top of the grass the ray hit, in the last free cell before it.
    EXPECT_EQ(world.GetBlockTypeAt(vec3(5.0f, 51.0f, 1.0f)), STONE);
    EXPECT_EQ(slot(0).id, STONE);
    EXPECT_EQ(slot(0).count, 1);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_EQ(slot(0).id, -1);
    EXPECT_EQ(slot(0).count, -1);
    // With the slot empty a press builds nothing.
    const std::vector<vec3> before = solidCellsAbove(world, kGroundY);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_EQ(solidCellsAbove(world, kGroundY), before);
    EXPECT_EQ(player.blocksBuilt, 2);
}

TEST_F(PlayerInteraction, BuildsFromTheSelectedHotbarSlot) {
    slot(0) = UserInventorySlot{STONE, 3, {}};
    slot(4) = UserInventorySlot{PLANKS, 3, {}};
    player.setSelectedBlock(4);
    aim(0.0f, kAtGroundAhead);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_EQ(world.GetBlockTypeAt(vec3(5.0f, 51.0f, 1.0f)), PLANKS);
    EXPECT_EQ(slot(4).count, 2);
    EXPECT_EQ(slot(0).count, 3);
}

TEST_F(PlayerInteraction, NeverBuildsInsideThePlayer) {
    slot(0) = UserInventorySlot{STONE, 3, {}};
    aim(0.0f, -89.0f);  // straight down through the player's own cell
    const std::vector<vec3> before = solidCellsAbove(world, kGroundY);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_EQ(solidCellsAbove(world, kGroundY), before);
    EXPECT_EQ(slot(0).count, 3);
    EXPECT_EQ(player.blocksBuilt, 0) << "a block taken back is no build";
}

TEST_F(PlayerInteraction, ButtonOneOpensAFurnaceAndBuildsNothing) {
    Furnace* furnace = placeFurnace();
    ASSERT_NE(furnace, nullptr);
    slot(0) = UserInventorySlot{STONE, 3, {}};
    aim(0.0f, kAtFurnace);
    const std::vector<vec3> before = solidCellsAbove(world, kGroundY);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_TRUE(furnaces.get(kFurnaceCentre)->getState());
    EXPECT_TRUE(player.controlsBlocked);
    EXPECT_EQ(solidCellsAbove(world, kGroundY), before);
    EXPECT_EQ(slot(0).count, 3);
}

TEST_F(PlayerInteraction, CtrlClickOnAFurnaceDoesNothing) {
    placeFurnace();
    slot(0) = UserInventorySlot{STONE, 3, {}};
    aim(0.0f, kAtFurnace);
    const std::vector<vec3> before = solidCellsAbove(world, kGroundY);
    // Ctrl and the click in the same frame: the ray still starts from the standing eye.
    press(kKeyCrouch);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_FALSE(furnaces.get(kFurnaceCentre)->getState());
    EXPECT_FALSE(player.controlsBlocked);
    EXPECT_EQ(solidCellsAbove(world, kGroundY), before);
    EXPECT_EQ(slot(0).count, 3);
}

TEST_F(PlayerInteraction, BuildingAFurnaceRegistersIt) {
    slot(0) = UserInventorySlot{FURNACE, 1, {}};
    aim(0.0f, kAtGroundAhead);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_EQ(world.GetBlockTypeAt(kFurnaceCentre), FURNACE);
    EXPECT_EQ(furnaces.getSize(), 1);
    EXPECT_NE(furnaces.get(kFurnaceCentre), nullptr);
    EXPECT_EQ(slot(0).id, -1);
}

TEST_F(PlayerInteraction, BreakingAFurnaceDropsItsContentsThenTheFurnace) {
    Furnace* furnace = placeFurnace();
    ASSERT_NE(furnace, nullptr);
    *furnace->getFuelSlot() = UserInventorySlot{LOG, 2, {}};
    *furnace->getResourceSlot() = UserInventorySlot{IRON_ORE, 1, {}};
    aim(0.0f, kAtFurnace);
    holdButton(MOUSE_LEFT, 1);
    EXPECT_EQ(world.GetBlockTypeAt(kFurnaceCentre), AIR);
    EXPECT_EQ(furnaces.getSize(), 0);
    std::vector<int> ids;
    for (const DroppedItem& item : droppedItems.droppedItems) ids.push_back(item.getId());
    EXPECT_EQ(ids, (std::vector<int>{LOG, LOG, IRON_ORE, FURNACE}));
}

TEST_F(PlayerInteraction, BlockedControlsLeaveTheWorldAlone) {
    slot(0) = UserInventorySlot{STONE, 3, {}};
    aim(0.0f, kAtGroundAhead);
    const std::vector<vec3> before = solidCellsAbove(world, kGroundY);
    player.blockControlActions(true);
    holdButton(MOUSE_LEFT, 3);
    holdButton(MOUSE_RIGHT, 3);
    EXPECT_EQ(solidCellsAbove(world, kGroundY), before);
    EXPECT_EQ(slot(0).count, 3);
    EXPECT_TRUE(droppedItems.droppedItems.empty());
}

}  // namespace

namespace {

// Below the middle of layer 0 (-2 < y < 0) the world still reads layer 0, as when building under
// the bottom of a floating island. The player hangs just under the world, its eye at `eyeY`, at
// x -7 looking along +x through two emptied layer-0 cells at the side of the bottom layer.
class BuildingUnderTheWorld : public PlayerInteraction {
protected:
    void SetUp() override {
        PlayerInteraction::SetUp();
        for (float x : {-7.0f, -5.0f, -3.0f}) ASSERT_TRUE(world.RemoveBlockAt(vec3(x, 1.0f, 1.0f)));
    }
    void lookFrom(float eyeY) {
        player.SetPosition(vec3(-7.0f, eyeY - player.eyeHeight, 1.0f));
        player.verticalSpeed = 0.0f;
        player.onGround = false;
        aim(0.0f, 0.0f);
        player.SetPosition(vec3(-7.0f, eyeY - player.eyeHeight, 1.0f));
        player.verticalSpeed = 0.0f;
    }
    static constexpr vec3 kCell{-3.0f, 1.0f, 1.0f};  // the layer-0 cell next to the solid column
};

TEST_F(BuildingUnderTheWorld, AFurnaceBuiltBelowLayerZerosMiddleIsFoundFromAnyHeightInItsCell) {
    slot(0) = UserInventorySlot{FURNACE, 1, {}};
    lookFrom(-0.5f);
    holdButton(MOUSE_RIGHT, 1);
    ASSERT_EQ(world.GetBlockTypeAt(kCell), FURNACE);
    ASSERT_EQ(furnaces.getSize(), 1);
    EXPECT_EQ(furnaces.get(0)->getPosition(), kCell);

    // Opened from the upper half of the same cell.
    lookFrom(0.5f);
    holdButton(MOUSE_RIGHT, 1);
    ASSERT_NE(furnaces.get(kCell), nullptr);
    EXPECT_TRUE(furnaces.get(kCell)->getState());

    // Broken from there too: the record goes and what it held falls out.
    // Closing the screen gives the controls back; a frame with button 0 up re-arms the rays.
    player.blockControlActions(false);
    furnaces.get(kCell)->setState(false);
    step();
    *furnaces.get(kCell)->getFuelSlot() = UserInventorySlot{PLANKS, 2, {}};
    holdButton(MOUSE_LEFT, 1);
    EXPECT_EQ(world.GetBlockTypeAt(kCell), AIR);
    EXPECT_EQ(furnaces.getSize(), 0);
    std::vector<int> ids;
    for (const DroppedItem& item : droppedItems.droppedItems) ids.push_back(item.getId());
    EXPECT_EQ(ids, (std::vector<int>{PLANKS, PLANKS, FURNACE}));
}

}  // namespace
