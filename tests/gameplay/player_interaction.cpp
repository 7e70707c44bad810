// Breaking, building and opening furnaces along the line of sight.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "player/dropped_item.h"
#include "player_fixture.h"

using namespace PlayerMovement;

namespace {

// Every solid cell near the player's spot, as centres, to see exactly what an action changed.
std::vector<vec3> solidCellsAbove(float groundY) {
    std::vector<vec3> cells;
    for (float x = -15.0f; x <= 15.0f; x += 2.0f)
        for (float y = groundY - 3.0f; y <= groundY + 11.0f; y += 2.0f)
            for (float z = -15.0f; z <= 15.0f; z += 2.0f)
                if (GLOBAL_WORLD.GetBlockTypeAt(vec3(x, y, z)) != AIR) cells.push_back(vec3(x, y, z));
    return cells;
}

class PlayerInteraction : public PlayerWorldTest {
protected:
    void SetUp() override {
        PlayerWorldTest::SetUp();
        UserInventoryHandler::clearInventory();
        FurnaceHandler::furnaces.clear();
        DroppedItemHander::droppedItems.clear();
        standAt(1.0f, 1.0f);  // eye at about (1, 53.6, 1)
        player.setSelectedBlock(0);
    }
    void TearDown() override {
        FurnaceHandler::furnaces.clear();
        DroppedItemHander::droppedItems.clear();
        UserInventoryHandler::clearInventory();
        PlayerWorldTest::TearDown();
    }
    void holdButton(int b, int frames) {
        button(b);
        step(frames);
        button(b, false);
        step();
    }
    // A furnace in the cell x 4-6, layer 25, in front of the player at yaw 0.
    Furnace* placeFurnace() {
        EXPECT_TRUE(GLOBAL_WORLD.AddBlockAt(kFurnaceCentre, FURNACE));
        FurnaceHandler::push(kFurnaceCentre);
        return FurnaceHandler::get(kFurnaceCentre);
    }
    UserInventorySlot& slot(int index) { return globalPlayerInventory.slots[index]; }

    static constexpr vec3 kFurnaceCentre{5.0f, 51.0f, 1.0f};
    // Pitches, at yaw 0, whose ray first meets the grass at x 4-6 / the furnace's front face.
    static constexpr float kAtGroundAhead = -45.0f;
    static constexpr float kAtFurnace = -30.0f;
};

TEST_F(PlayerInteraction, HoldingButtonZeroBreaksOneBlockPerPress) {
    aim(0.0f, kAtGroundAhead);
    const std::vector<vec3> before = solidCellsAbove(kGroundY);
    holdButton(MOUSE_LEFT, 20);
    EXPECT_EQ(solidCellsAbove(kGroundY).size(), before.size() - 1);
    EXPECT_EQ(GLOBAL_WORLD.GetBlockTypeAt(vec3(5.0f, 49.0f, 1.0f)), AIR);
    ASSERT_EQ(DroppedItemHander::droppedItems.size(), 1u);
    EXPECT_EQ(DroppedItemHander::droppedItems[0].getId(), GRASS);
    // The item appears at the probe point inside the broken cell.
    const vec3 at = DroppedItemHander::droppedItems[0].getPosition();
    EXPECT_GE(at.x, 4.0f);
    EXPECT_LE(at.x, 6.0f);
    EXPECT_LE(at.y, 50.0f);
    // A new press breaks the next block along the ray.
    holdButton(MOUSE_LEFT, 20);
    EXPECT_EQ(solidCellsAbove(kGroundY).size(), before.size() - 2);
    EXPECT_EQ(DroppedItemHander::droppedItems.size(), 2u);
}

TEST_F(PlayerInteraction, AMissDisarmsUntilTheButtonIsReleased) {
    aim(0.0f, 45.0f);  // the sky: nothing within reach
    const std::vector<vec3> before = solidCellsAbove(kGroundY);
    button(MOUSE_LEFT);
    step();
    // Still holding: turning onto the ground breaks nothing.
    player.getCamera().setYawPitch(0.0f, kAtGroundAhead);
    step(10);
    EXPECT_EQ(solidCellsAbove(kGroundY), before);
    // Holding button 0 also keeps a fresh button 1 press from building.
    slot(0) = UserInventorySlot{STONE, 5, {}};
    button(MOUSE_RIGHT);
    step(3);
    button(MOUSE_RIGHT, false);
    EXPECT_EQ(slot(0).count, 5);
    button(MOUSE_LEFT, false);
    step();
    holdButton(MOUSE_LEFT, 2);
    EXPECT_EQ(solidCellsAbove(kGroundY).size(), before.size() - 1);
}

TEST_F(PlayerInteraction, BuildingSpendsOnePerPressAndTheLastItemEmptiesTheSlot) {
    slot(0) = UserInventorySlot{STONE, 2, {}};
    aim(0.0f, kAtGroundAhead);
    holdButton(MOUSE_RIGHT, 20);
    // Built on top of the grass the ray hit, in the last free cell before it.
    EXPECT_EQ(GLOBAL_WORLD.GetBlockTypeAt(vec3(5.0f, 51.0f, 1.0f)), STONE);
    EXPECT_EQ(slot(0).id, STONE);
    EXPECT_EQ(slot(0).count, 1);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_EQ(slot(0).id, -1);
    EXPECT_EQ(slot(0).count, -1);
    // With the slot empty a press builds nothing.
    const std::vector<vec3> before = solidCellsAbove(kGroundY);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_EQ(solidCellsAbove(kGroundY), before);
}

TEST_F(PlayerInteraction, BuildsFromTheSelectedHotbarSlot) {
    slot(0) = UserInventorySlot{STONE, 3, {}};
    slot(4) = UserInventorySlot{PLANKS, 3, {}};
    player.setSelectedBlock(4);
    aim(0.0f, kAtGroundAhead);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_EQ(GLOBAL_WORLD.GetBlockTypeAt(vec3(5.0f, 51.0f, 1.0f)), PLANKS);
    EXPECT_EQ(slot(4).count, 2);
    EXPECT_EQ(slot(0).count, 3);
}

TEST_F(PlayerInteraction, NeverBuildsInsideThePlayer) {
    slot(0) = UserInventorySlot{STONE, 3, {}};
    aim(0.0f, -89.0f);  // straight down through the player's own cell
    const std::vector<vec3> before = solidCellsAbove(kGroundY);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_EQ(solidCellsAbove(kGroundY), before);
    EXPECT_EQ(slot(0).count, 3);
}

TEST_F(PlayerInteraction, ButtonOneOpensAFurnaceAndBuildsNothing) {
    Furnace* furnace = placeFurnace();
    ASSERT_NE(furnace, nullptr);
    slot(0) = UserInventorySlot{STONE, 3, {}};
    aim(0.0f, kAtFurnace);
    const std::vector<vec3> before = solidCellsAbove(kGroundY);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_TRUE(FurnaceHandler::get(kFurnaceCentre)->getState());
    EXPECT_TRUE(player.controlsBlocked);
    EXPECT_EQ(solidCellsAbove(kGroundY), before);
    EXPECT_EQ(slot(0).count, 3);
}

TEST_F(PlayerInteraction, CtrlClickOnAFurnaceDoesNothing) {
    placeFurnace();
    slot(0) = UserInventorySlot{STONE, 3, {}};
    aim(0.0f, kAtFurnace);
    const std::vector<vec3> before = solidCellsAbove(kGroundY);
    // Ctrl and the click in the same frame: the ray still starts from the standing eye.
    press(kKeyCrouch);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_FALSE(FurnaceHandler::get(kFurnaceCentre)->getState());
    EXPECT_FALSE(player.controlsBlocked);
    EXPECT_EQ(solidCellsAbove(kGroundY), before);
    EXPECT_EQ(slot(0).count, 3);
}

TEST_F(PlayerInteraction, BuildingAFurnaceRegistersIt) {
    slot(0) = UserInventorySlot{FURNACE, 1, {}};
    aim(0.0f, kAtGroundAhead);
    holdButton(MOUSE_RIGHT, 1);
    EXPECT_EQ(GLOBAL_WORLD.GetBlockTypeAt(kFurnaceCentre), FURNACE);
    EXPECT_EQ(FurnaceHandler::getSize(), 1);
    EXPECT_NE(FurnaceHandler::get(kFurnaceCentre), nullptr);
    EXPECT_EQ(slot(0).id, -1);
}

TEST_F(PlayerInteraction, BreakingAFurnaceDropsItsContentsThenTheFurnace) {
    Furnace* furnace = placeFurnace();
    ASSERT_NE(furnace, nullptr);
    *furnace->getFuelSlot() = UserInventorySlot{LOG, 2, {}};
    *furnace->getResourceSlot() = UserInventorySlot{IRON_ORE, 1, {}};
    aim(0.0f, kAtFurnace);
    holdButton(MOUSE_LEFT, 1);
    EXPECT_EQ(GLOBAL_WORLD.GetBlockTypeAt(kFurnaceCentre), AIR);
    EXPECT_EQ(FurnaceHandler::getSize(), 0);
    std::vector<int> ids;
    for (const DroppedItem& item : DroppedItemHander::droppedItems) ids.push_back(item.getId());
    EXPECT_EQ(ids, (std::vector<int>{LOG, LOG, IRON_ORE, FURNACE}));
}

TEST_F(PlayerInteraction, BlockedControlsLeaveTheWorldAlone) {
    slot(0) = UserInventorySlot{STONE, 3, {}};
    aim(0.0f, kAtGroundAhead);
    const std::vector<vec3> before = solidCellsAbove(kGroundY);
    player.blockControlActions(true);
    holdButton(MOUSE_LEFT, 3);
    holdButton(MOUSE_RIGHT, 3);
    EXPECT_EQ(solidCellsAbove(kGroundY), before);
    EXPECT_EQ(slot(0).count, 3);
    EXPECT_TRUE(DroppedItemHander::droppedItems.empty());
}

}  // namespace
