// Dropped items: falling, the pickup delay and box, where picked items go, their light, and the
// end of items lost below the world.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/vorrel_content.h"
#include "engine/input.h"
#include "flat_world.h"
#include "inventory/inventory.h"
#include "player/dropped_item.h"
#include "world/block.h"
#include "world/world.h"

namespace {
// The flat world's grass top: layer 24 spans y 48 to 50.
constexpr float kGround = 50.0f;
const vec3 kRestingSpot(1.0f, kGround, 1.0f);
const vec3 kFarAway(-1000.0f, -1000.0f, -1000.0f);

// Each test has its own world, items and inventory, and an eye far from everything.
class DroppedItemTest : public ::testing::Test {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) droppedItems.globalUpdate(world, inventory, eye, dt);
    }
    // Frames of 0.1 s, enough for the 0.2 s pickup delay to pass.
    void pickupFrames(int n) {
        dt = 0.1f;
        frames(n);
    }
    void put(int slot, int id, int count) {
        inventory.slots[slot].id = id;
        inventory.slots[slot].count = count;
    }

    World world = makeFlatWorld();
    DroppedItemHander droppedItems;
    UserInventory inventory;
    vec3 eye = kFarAway;
    float dt = 0.025f;
};
}  // namespace

TEST_F(DroppedItemTest, SpeedGrowsBy58PerSecondUpTo35) {
    // Outside the grid nothing collides, so the item falls freely; 1/40 s is one physics step.
    droppedItems.push(vec3(1000.0f, 60.0f, 1000.0f), STONE);
    float y = 60.0f;
    for (int k = 1; k <= 30; ++k) {
        frames(1);
        const DroppedItem& item = droppedItems.droppedItems[0];
        float expected = std::min(1.45f * static_cast<float>(k), 35.0f);
        EXPECT_NEAR(item.getFallSpeed(), expected, 1e-4f) << k;
        EXPECT_LE(item.getFallSpeed(), 35.0f);
        EXPECT_NEAR(item.getPosition().y, y - item.getFallSpeed() * 0.025f, 1e-4f) << k;
        y = item.getPosition().y;
        EXPECT_FALSE(item.isOnGround());
    }
    EXPECT_EQ(droppedItems.droppedItems[0].getFallSpeed(), 35.0f);
}

TEST_F(DroppedItemTest, ComesToRestOnTheGround) {
    dt = 1.0f / 60.0f;
    droppedItems.push(vec3(1.0f, 60.0f, 1.0f), DIRT);
    float lowest = 60.0f;
    for (int i = 0; i < 180; ++i) {
        frames(1);
        lowest = std::min(lowest, droppedItems.droppedItems[0].getPosition().y);
    }
    const DroppedItem& item = droppedItems.droppedItems[0];
    EXPECT_GE(lowest, kGround);
    EXPECT_LT(item.getPosition().y, kGround + 35.0f / 60.0f);
    // At rest it alternates between a blocked step and a zero-length one, without moving.
    float rest = item.getPosition().y;
    bool grounded = item.isOnGround();
    for (int i = 0; i < 6; ++i) {
        frames(1);
        EXPECT_EQ(item.getPosition().y, rest);
        EXPECT_NE(item.isOnGround(), grounded);
        grounded = item.isOnGround();
    }
}

TEST_F(DroppedItemTest, CollectedOnlyAfterTheDelay) {
    eye = kRestingSpot + vec3(0.0f, 1.0f, 0.0f);
    droppedItems.push(kRestingSpot, LOG);
    pickupFrames(2);  // 0.2 s of age
    ASSERT_EQ(droppedItems.droppedItems.size(), 1u);
    EXPECT_EQ(droppedItems.droppedItems[0].getId(), LOG);
    EXPECT_TRUE(inventory.slots[0].isEmpty());
    frames(1);
    ASSERT_EQ(droppedItems.droppedItems.size(), 1u);
    EXPECT_EQ(droppedItems.droppedItems[0].getId(), -1);
    EXPECT_EQ(inventory.slots[0].id, LOG);
    EXPECT_EQ(inventory.slots[0].count, 1);
    frames(1);  // erased by the next update, and not stored twice
    EXPECT_TRUE(droppedItems.droppedItems.empty());
    EXPECT_EQ(inventory.slots[0].count, 1);
}

namespace {
struct PickupCase {
    vec3 cameraOffset;
    bool picked;
};
class DroppedItemPickupBox : public DroppedItemTest, public ::testing::WithParamInterface<PickupCase> {};
}  // namespace

TEST_P(DroppedItemPickupBox, PicksUpOnlyInsideTheBox) {
    const PickupCase& c = GetParam();
    eye = kRestingSpot + c.cameraOffset;
    droppedItems.push(kRestingSpot, STONE);
    pickupFrames(3);
    ASSERT_EQ(droppedItems.droppedItems[0].getPosition(), kRestingSpot);
    EXPECT_EQ(droppedItems.droppedItems[0].getId() == -1, c.picked);
    EXPECT_EQ(inventory.slots[0].id == STONE, c.picked);
}

// Vertically the camera may be from 2.3 below to 5.3 above; horizontally within 2.8.
INSTANTIATE_TEST_SUITE_P(
    Limits, DroppedItemPickupBox,
    ::testing::Values(PickupCase{{0.0f, 0.0f, 0.0f}, true}, PickupCase{{0.0f, -2.29f, 0.0f}, true},
                      PickupCase{{0.0f, -2.31f, 0.0f}, false}, PickupCase{{0.0f, 5.29f, 0.0f}, true},
                      PickupCase{{0.0f, 5.31f, 0.0f}, false}, PickupCase{{2.79f, 0.0f, 0.0f}, true},
                      PickupCase{{2.81f, 0.0f, 0.0f}, false}, PickupCase{{-2.79f, 0.0f, 0.0f}, true},
                      PickupCase{{-2.81f, 0.0f, 0.0f}, false}, PickupCase{{0.0f, 0.0f, 2.79f}, true},
                      PickupCase{{0.0f, 0.0f, -2.81f}, false}, PickupCase{{2.79f, 5.29f, -2.79f}, true},
                      PickupCase{{2.79f, -2.31f, -2.79f}, false}));

namespace {
struct StorageCase {
    const char* name;
    int fill;            // slots 0..fill-1 hold other ids
    int sameIdSlots[2];  // -1 for none
    int expectedSlot;
    int expectedCount;
};
class DroppedItemStorage : public DroppedItemTest, public ::testing::WithParamInterface<StorageCase> {};
}  // namespace

TEST_P(DroppedItemStorage, GoesToTheRightSlot) {
    const StorageCase& c = GetParam();
    for (int k = 0; k < c.fill; ++k) put(k, DIRT, 1);
    for (int slot : c.sameIdSlots)
        if (slot >= 0) put(slot, PLANKS, 5);
    eye = kRestingSpot;
    droppedItems.push(kRestingSpot, PLANKS);
    pickupFrames(3);
    EXPECT_EQ(inventory.slots[c.expectedSlot].id, PLANKS);
    EXPECT_EQ(inventory.slots[c.expectedSlot].count, c.expectedCount);
    int changed = 0;
    for (int k = 0; k < INVENTORY_SLOT_COUNT; ++k)
        if (inventory.slots[k].id == PLANKS) changed += inventory.slots[k].count;
    int before = 0;
    for (int slot : c.sameIdSlots)
        if (slot >= 0) before += 5;
    EXPECT_EQ(changed, before + 1);
}

INSTANTIATE_TEST_SUITE_P(Order, DroppedItemStorage,
                         ::testing::Values(StorageCase{"hotbar same id beats storage same id", 0, {4, 10}, 4, 6},
                                           StorageCase{"storage same id beats empty hotbar", 0, {9, -1}, 9, 6},
                                           StorageCase{"first empty hotbar", 3, {-1, -1}, 3, 1},
                                           StorageCase{"first empty storage", 12, {-1, -1}, 12, 1},
                                           StorageCase{"same id behind other ids", 16, {16, -1}, 16, 6}),
                         [](const ::testing::TestParamInfo<StorageCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(DroppedItemTest, FullInventoryLeavesTheItemUntilASlotFrees) {
    for (int k = 0; k < INVENTORY_SLOT_COUNT; ++k) put(k, DIRT, 1);
    eye = kRestingSpot;
    droppedItems.push(kRestingSpot, GLASS);
    pickupFrames(10);
    ASSERT_EQ(droppedItems.droppedItems.size(), 1u);
    EXPECT_EQ(droppedItems.droppedItems[0].getId(), GLASS);
    inventory.slots[13].clear();
    frames(1);
    EXPECT_EQ(inventory.slots[13].id, GLASS);
    EXPECT_EQ(inventory.slots[13].count, 1);
}

TEST_F(DroppedItemTest, TwoItemsAtOnePlaceArePickedInOneFrame) {
    PreparedSound sounds[8] = {};  // no device: playing is a no-op, but the path is taken
    VorrelContent::sounds = sounds;
    eye = kRestingSpot;
    droppedItems.push(kRestingSpot, LEAVES);
    droppedItems.push(kRestingSpot, LEAVES);
    pickupFrames(3);
    EXPECT_EQ(droppedItems.droppedItems[0].getId(), -1);
    EXPECT_EQ(droppedItems.droppedItems[1].getId(), -1);
    EXPECT_EQ(inventory.slots[0].count, 2);
    EXPECT_TRUE(inventory.slots[1].isEmpty());
    frames(1);
    EXPECT_TRUE(droppedItems.droppedItems.empty());
    VorrelContent::sounds = nullptr;
}

TEST_F(DroppedItemTest, ErasingKeepsTheOrderAndOwnership) {
    // Items far from the camera stay; picked ones in between are erased, the rest keep order.
    for (int i = 0; i < 40; ++i) {
        vec3 spot = i % 3 == 0 ? kRestingSpot : vec3(21.0f, kGround, 21.0f + static_cast<float>(i % 5));
        droppedItems.push(spot, i % 3 == 0 ? STONE : i % 23);
    }
    eye = kRestingSpot;
    pickupFrames(4);
    ASSERT_EQ(droppedItems.droppedItems.size(), 26u);
    int expected = 1;
    for (const DroppedItem& item : droppedItems.droppedItems) {
        while (expected % 3 == 0) ++expected;
        EXPECT_EQ(item.getId(), expected % 23);
        ++expected;
    }
    EXPECT_EQ(inventory.slots[0].count, 14);
}

TEST_F(DroppedItemTest, LightFollowsTheCellAndTheSkyFactor) {
    DroppedItem item;
    item.setPosition(vec3(1000.0f, 60.0f, 1000.0f));
    EXPECT_EQ(item.getLightOverride(world, 1.0f), 1.0f);  // outside the world

    const vec3 spot(3.0f, 61.0f, 3.0f);
    WorldBlock* cell = world.GetBlockAt(spot);
    ASSERT_NE(cell, nullptr);
    item.setPosition(spot);
    struct Case {
        uint8_t sky, block;
        float skyFactor;  // full day 1, full night 0
        float expected;
    };
    const Case cases[] = {
        {15, 0, 1.0f, 1.0f},         {0, 0, 1.0f, 0.05f},  {0, 7, 1.0f, 7.0f / 15.0f}, {9, 3, 1.0f, 9.0f / 15.0f},
        {15, 3, 0.0f, 3.0f / 15.0f}, {15, 0, 0.0f, 0.05f}, {15, 0, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        cell->skyLight = c.sky;
        cell->blockLight = c.block;
        EXPECT_NEAR(item.getLightOverride(world, c.skyFactor), c.expected, 1e-6f)
            << int(c.sky) << " " << int(c.block) << " " << c.skyFactor;
    }
}

TEST_F(DroppedItemTest, AnItemLostBelowTheWorldIsRemoved) {
    // Outside the grid, or under the world's bottom (a hole under a floating island), nothing
    // ever stops a falling item.
    droppedItems.push(vec3(1000.0f, 60.0f, 1000.0f), STONE);
    droppedItems.push(vec3(-1.0f, -10.0f, 1.0f), DIRT);
    droppedItems.push(kRestingSpot, LOG);  // lying on the ground: stays
    dt = 0.1f;
    float lowest[2] = {0.0f, 0.0f};
    for (int frame = 0; frame < 100; ++frame) {
        frames(1);
        for (const DroppedItem& item : droppedItems.droppedItems)
            if (item.getId() != LOG) {
                float& y = lowest[item.getId() == STONE ? 0 : 1];
                y = std::min(y, item.getPosition().y);
            }
    }
    ASSERT_EQ(droppedItems.droppedItems.size(), 1u);
    EXPECT_EQ(droppedItems.droppedItems[0].getId(), LOG);
    EXPECT_EQ(droppedItems.droppedItems[0].getPosition(), kRestingSpot);
    // Each crossed the line in one frame's fall (3.5 units) and was gone by the next frame.
    for (float y : lowest) {
        EXPECT_LT(y, DroppedItemHander::LOST_BELOW_Y);
        EXPECT_GT(y, DroppedItemHander::LOST_BELOW_Y - 3.5f);
    }
}

TEST_F(DroppedItemTest, AnItemJustAboveTheLineIsKept) {
    droppedItems.push(vec3(1000.0f, DroppedItemHander::LOST_BELOW_Y + 0.5f, 1000.0f), STONE);
    dt = 0.001f;
    frames(5);  // about 0.4 mm lower
    ASSERT_EQ(droppedItems.droppedItems.size(), 1u);
    EXPECT_GE(droppedItems.droppedItems[0].getPosition().y, DroppedItemHander::LOST_BELOW_Y);
}

TEST_F(DroppedItemTest, NoFrameTimeDropsAnItemThroughAThinFloor) {
    // A single stone in the air, layer 40 (y 80 to 82), under an item let go at y 100.
    ASSERT_TRUE(world.AddBlockAt(vec3(1.0f, 81.0f, 1.0f), STONE));
    for (float frameTime : {0.001f, 1.0f / 60.0f, 0.05f, 0.1f, 0.25f, 0.5f, 1.0f, 2.0f, 10.0f}) {
        SCOPED_TRACE(frameTime);
        droppedItems.droppedItems.clear();
        droppedItems.push(vec3(1.0f, 100.0f, 1.0f), GLASS);
        dt = frameTime;
        float lowest = 100.0f;
        for (float t = 0.0f; t < 10.0f; t += dt) {
            frames(1);
            ASSERT_EQ(droppedItems.droppedItems.size(), 1u);
            lowest = std::min(lowest, droppedItems.droppedItems[0].getPosition().y);
        }
        // On the stone, at most one physics step (35 units/s for 1/40 s) above it.
        EXPECT_GE(lowest, 82.0f);
        EXPECT_LT(droppedItems.droppedItems[0].getPosition().y, 82.0f + 35.0f / 40.0f);
    }
}
