// Dropped items: falling, the pickup delay and box, where picked items go, and their light.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "content/vorrel_content.h"
#include "engine/input.h"
#include "game/day_night.h"
#include "inventory/inventory.h"
#include "player/camera_globals.h"
#include "player/dropped_item.h"
#include "world/block.h"
#include "world/faces.h"
#include "world/world.h"
#include "world/world_creation.h"
#include "flat_world.h"

namespace {
// The flat world's grass top: layer 24 spans y 48 to 50.
constexpr float kGround = 50.0f;
const vec3 kRestingSpot(1.0f, kGround, 1.0f);
const vec3 kFarAway(-1000.0f, -1000.0f, -1000.0f);

class DroppedItemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        makeFlatGameWorld();
    }
    void SetUp() override {
        DroppedItemHander::droppedItems.clear();
        UserInventoryHandler::clearInventory();
        vpCameraPosition = kFarAway;
        DeltaTime::setDelta(0.1f);
    }
    void TearDown() override {
        DroppedItemHander::droppedItems.clear();
        UserInventoryHandler::clearInventory();
        vpCameraPosition = vec3(0.0f);
        DeltaTime::clearOverride();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) DroppedItemHander::globalUpdate();
    }
    static void put(int slot, int id, int count) {
        globalPlayerInventory.slots[slot].id = id;
        globalPlayerInventory.slots[slot].count = count;
    }
};
}  // namespace

TEST_F(DroppedItemTest, SpeedGrowsBy58PerSecondUpTo35) {
    // Outside the grid nothing collides, so the item falls freely.
    DroppedItemHander::push(vec3(1000.0f, 60.0f, 1000.0f), STONE);
    float y = 60.0f;
    for (int k = 1; k <= 10; ++k) {
        frames(1);
        const DroppedItem& item = DroppedItemHander::droppedItems[0];
        float expected = k <= 6 ? 5.8f * static_cast<float>(k) : 35.0f;
        EXPECT_NEAR(item.getFallSpeed(), expected, 1e-4f) << k;
        EXPECT_LE(item.getFallSpeed(), 35.0f);
        EXPECT_NEAR(item.getPosition().y, y - item.getFallSpeed() * 0.1f, 1e-4f) << k;
        y = item.getPosition().y;
        EXPECT_FALSE(item.isOnGround());
    }
}

TEST_F(DroppedItemTest, ComesToRestOnTheGround) {
    DeltaTime::setDelta(1.0f / 60.0f);
    DroppedItemHander::push(vec3(1.0f, 60.0f, 1.0f), DIRT);
    float lowest = 60.0f;
    for (int i = 0; i < 180; ++i) {
        frames(1);
        lowest = std::min(lowest, DroppedItemHander::droppedItems[0].getPosition().y);
    }
    const DroppedItem& item = DroppedItemHander::droppedItems[0];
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
    vpCameraPosition = kRestingSpot + vec3(0.0f, 1.0f, 0.0f);
    DroppedItemHander::push(kRestingSpot, LOG);
    frames(2);  // 0.2 s of age
    ASSERT_EQ(DroppedItemHander::droppedItems.size(), 1u);
    EXPECT_EQ(DroppedItemHander::droppedItems[0].getId(), LOG);
    EXPECT_TRUE(globalPlayerInventory.slots[0].isEmpty());
    frames(1);
    ASSERT_EQ(DroppedItemHander::droppedItems.size(), 1u);
    EXPECT_EQ(DroppedItemHander::droppedItems[0].getId(), -1);
    EXPECT_EQ(globalPlayerInventory.slots[0].id, LOG);
    EXPECT_EQ(globalPlayerInventory.slots[0].count, 1);
    frames(1);  // erased by the next update, and not stored twice
    EXPECT_TRUE(DroppedItemHander::droppedItems.empty());
    EXPECT_EQ(globalPlayerInventory.slots[0].count, 1);
}

TEST_F(DroppedItemTest, PickupBoxLimits) {
    struct Case {
        vec3 cameraOffset;
        bool picked;
    };
    // Vertically the camera may be from 2.3 below to 5.3 above; horizontally within 2.8.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, true},      {{0.0f, -2.29f, 0.0f}, true},  {{0.0f, -2.31f, 0.0f}, false},
        {{0.0f, 5.29f, 0.0f}, true},     {{0.0f, 5.31f, 0.0f}, false},  {{2.79f, 0.0f, 0.0f}, true},
        {{2.81f, 0.0f, 0.0f}, false},    {{-2.79f, 0.0f, 0.0f}, true},  {{-2.81f, 0.0f, 0.0f}, false},
        {{0.0f, 0.0f, 2.79f}, true},     {{0.0f, 0.0f, -2.81f}, false}, {{2.79f, 5.29f, -2.79f}, true},
        {{2.79f, -2.31f, -2.79f}, false},
    };
    for (const Case& c : cases) {
        SetUp();
        vpCameraPosition = kRestingSpot + c.cameraOffset;
        DroppedItemHander::push(kRestingSpot, STONE);
        frames(3);
        ASSERT_EQ(DroppedItemHander::droppedItems[0].getPosition(), kRestingSpot);
        EXPECT_EQ(DroppedItemHander::droppedItems[0].getId() == -1, c.picked)
            << c.cameraOffset.x << "," << c.cameraOffset.y << "," << c.cameraOffset.z;
        EXPECT_EQ(globalPlayerInventory.slots[0].id == STONE, c.picked);
    }
}

TEST_F(DroppedItemTest, StorageOrder) {
    struct Case {
        const char* name;
        int fill;          // slots 0..fill-1 hold other ids
        int sameIdSlots[2];  // -1 for none
        int expectedSlot;
        int expectedCount;
    };
    const Case cases[] = {
        {"hotbar same id beats storage same id", 0, {4, 10}, 4, 6},
        {"storage same id beats empty hotbar", 0, {9, -1}, 9, 6},
        {"first empty hotbar", 3, {-1, -1}, 3, 1},
        {"first empty storage", 12, {-1, -1}, 12, 1},
        {"same id behind other ids", 16, {16, -1}, 16, 6},
    };
    for (const Case& c : cases) {
        SetUp();
        for (int k = 0; k < c.fill; ++k) put(k, DIRT, 1);
        for (int slot : c.sameIdSlots)
            if (slot >= 0) put(slot, PLANKS, 5);
        vpCameraPosition = kRestingSpot;
        DroppedItemHander::push(kRestingSpot, PLANKS);
        frames(3);
        EXPECT_EQ(globalPlayerInventory.slots[c.expectedSlot].id, PLANKS) << c.name;
        EXPECT_EQ(globalPlayerInventory.slots[c.expectedSlot].count, c.expectedCount) << c.name;
        int changed = 0;
        for (int k = 0; k < INVENTORY_SLOT_COUNT; ++k)
            if (globalPlayerInventory.slots[k].id == PLANKS) changed += globalPlayerInventory.slots[k].count;
        int before = 0;
        for (int slot : c.sameIdSlots)
            if (slot >= 0) before += 5;
        EXPECT_EQ(changed, before + 1) << c.name;
    }
}

TEST_F(DroppedItemTest, FullInventoryLeavesTheItemUntilASlotFrees) {
    for (int k = 0; k < INVENTORY_SLOT_COUNT; ++k) put(k, DIRT, 1);
    vpCameraPosition = kRestingSpot;
    DroppedItemHander::push(kRestingSpot, GLASS);
    frames(10);
    ASSERT_EQ(DroppedItemHander::droppedItems.size(), 1u);
    EXPECT_EQ(DroppedItemHander::droppedItems[0].getId(), GLASS);
    globalPlayerInventory.slots[13].clear();
    frames(1);
    EXPECT_EQ(globalPlayerInventory.slots[13].id, GLASS);
    EXPECT_EQ(globalPlayerInventory.slots[13].count, 1);
}

TEST_F(DroppedItemTest, TwoItemsAtOnePlaceArePickedInOneFrame) {
    PreparedSound sounds[8] = {};  // no device: playing is a no-op, but the path is taken
    VorrelContent::sounds = sounds;
    vpCameraPosition = kRestingSpot;
    DroppedItemHander::push(kRestingSpot, LEAVES);
    DroppedItemHander::push(kRestingSpot, LEAVES);
    frames(3);
    EXPECT_EQ(DroppedItemHander::droppedItems[0].getId(), -1);
    EXPECT_EQ(DroppedItemHander::droppedItems[1].getId(), -1);
    EXPECT_EQ(globalPlayerInventory.slots[0].count, 2);
    EXPECT_TRUE(globalPlayerInventory.slots[1].isEmpty());
    frames(1);
    EXPECT_TRUE(DroppedItemHander::droppedItems.empty());
    VorrelContent::sounds = nullptr;
}

TEST_F(DroppedItemTest, ErasingKeepsTheOrderAndOwnership) {
    // Items far from the camera stay; picked ones in between are erased, the rest keep order.
    for (int i = 0; i < 40; ++i) {
        vec3 spot = i % 3 == 0 ? kRestingSpot : vec3(21.0f, kGround, 21.0f + static_cast<float>(i % 5));
        DroppedItemHander::push(spot, i % 3 == 0 ? STONE : i % 23);
    }
    vpCameraPosition = kRestingSpot;
    frames(4);
    ASSERT_EQ(DroppedItemHander::droppedItems.size(), 26u);
    int expected = 1;
    for (const DroppedItem& item : DroppedItemHander::droppedItems) {
        while (expected % 3 == 0) ++expected;
        EXPECT_EQ(item.getId(), expected % 23);
        ++expected;
    }
    EXPECT_EQ(globalPlayerInventory.slots[0].count, 14);
    DroppedItemHander::draw();  // no content loaded: advances the bobbing only
}

namespace {
std::time_t fakeNow = 1000000;
std::time_t fakeClock() { return fakeNow; }
}  // namespace

TEST_F(DroppedItemTest, LightFollowsTheCellAndTheDay) {
    setSkyClockSource(&fakeClock);
    resetSkyClock();
    fakeNow = 1000000;
    ASSERT_EQ(getSkyFactor(600), 1.0f);

    DroppedItem item;
    item.setPosition(vec3(1000.0f, 60.0f, 1000.0f));
    EXPECT_EQ(item.getLightOverride(), 1.0f);  // outside the world

    const vec3 spot(3.0f, 61.0f, 3.0f);
    WorldBlock* cell = GLOBAL_WORLD.GetBlockAt(spot);
    ASSERT_NE(cell, nullptr);
    const uint8_t savedSky = cell->skyLight, savedBlock = cell->blockLight;
    item.setPosition(spot);
    struct Case {
        uint8_t sky, block;
        std::time_t elapsed;
        float expected;
    };
    const Case cases[] = {
        {15, 0, 0, 1.0f},   {0, 0, 0, 0.05f},       {0, 7, 0, 7.0f / 15.0f}, {9, 3, 0, 9.0f / 15.0f},
        {15, 3, 300, 3.0f / 15.0f}, {15, 0, 300, 0.05f}, {15, 0, 150, 0.5f},
    };
    for (const Case& c : cases) {
        cell->skyLight = c.sky;
        cell->blockLight = c.block;
        fakeNow = 1000000 + c.elapsed;
        EXPECT_NEAR(item.getLightOverride(), c.expected, 1e-6f) << int(c.sky) << " " << int(c.block) << " " << c.elapsed;
    }
    cell->skyLight = savedSky;
    cell->blockLight = savedBlock;
    resetSkyClock();
    setSkyClockSource(nullptr);
}
