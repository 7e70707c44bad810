/*
 * Sends player, inventory, furnace and dropped-item records through their encoders and decoders
 * and compares what comes back. The sample functions build records that load without complaint,
 * and most tests change one value of a sample at a time, so that a refusal can be pinned to that
 * value. The decoders report through a RecordIssues that adds up over calls: refusedValues counts
 * single values or list entries turned down, while refusedWhole marks a blob that could not be
 * read at all. A test that expects an exact count therefore needs a fresh or reset RecordIssues.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "inventory/inventory.h"
#include "player/dropped_item.h"
#include "player/movement.h"
#include "save/records.h"
#include "support.h"
#include "world/gameplay_constants.h"
#include "world/world_units.h"

namespace {

// The lower edge belongs to the world and the upper one does not: the tests load positions at -64
// and 63.99 but expect 64.0 to be refused.
const WorldBounds kBounds = WorldBounds::OfSize(4);  // x and z from -64 to 64
// NaN fails every ordered comparison, so a range check written as "below the minimum or above the
// maximum" would let it through.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The height is the next float above 41, so an encoding that rounds even in the last bit shows up.
// Slot 8 is the last of the hotbar.
PlayerRecord SamplePlayer() {
    PlayerRecord p;
    p.position = vec3(-63.9f, 41.000004f, 12.5f);
    p.yawDegrees = -271.25f;
    p.pitchDegrees = -88.9f;
    p.verticalSpeed = 23.75f;
    p.eyeHeight = 1.9333f;
    p.isCrouching = true;
    p.isJumping = true;
    p.selectedSlot = 8;
    return p;
}

// The count 2147483647 is the largest a signed 32-bit integer holds, so a narrower field would
// lose it. Slots 1 to 5 and craftGrid[0] stay empty because later tests put their own stacks
// there.
InventoryRecord SampleInventory() {
    InventoryRecord inv;
    inv.slots[0] = {2, 64};
    inv.slots[8] = {22, 1};
    inv.slots[17] = {11, 2147483647};
    inv.craftGrid[1] = {3, 2};
    inv.craftGrid[3] = {3, 1};
    inv.craftResult = {4, 4};
    inv.pointer = {9, 7};
    return inv;
}

// The order matters to the tests: the first furnace is the busy one that must survive untouched,
// the second is idle and gets its values spoiled.
std::vector<FurnaceRecord> SampleFurnaces() {
    FurnaceRecord smelting{vec3(-1, 41, 33), {3, 2}, {9, 5}, {19, 1}, 2.4999f, 7.25f};
    FurnaceRecord idle{vec3(63, 127, -63), {}, {}, {}, 0.0f, 0.0f};
    return {smelting, idle};
}

// The second item lies exactly on the lower x edge and just inside the upper z edge.
std::vector<DroppedItemRecord> SampleItems() {
    return {{vec3(3.5f, 90.25f, -7), 2, 31.5f, false, 0.05f, 1.7f},
            {vec3(-64, 41, 63.99f), 18, 0.0f, true, 100.0f, -3.0f}};
}

}  // namespace

TEST(RecordsTest, EveryRecordReadsBackBitForBit) {
    // Shared by all the decodes below, so the single check at the end covers every one of them.
    RecordIssues issues;
    PlayerRecord player;
    DecodePlayer(EncodePlayer(SamplePlayer()), kBounds, player, issues);
    EXPECT_EQ(player, SamplePlayer());
    InventoryRecord inventory;
    DecodeInventory(EncodeInventory(SampleInventory()), inventory, issues);
    EXPECT_EQ(inventory, SampleInventory());
    InventoryRecord empty;
    DecodeInventory(EncodeInventory(InventoryRecord{}), empty, issues);
    EXPECT_EQ(empty, InventoryRecord{});
    std::vector<FurnaceRecord> furnaces;
    DecodeFurnaces(EncodeFurnaces(SampleFurnaces()), kBounds, furnaces, issues);
    EXPECT_EQ(furnaces, SampleFurnaces());
    // Starts with one item, so the empty list that follows proves the decoder clears what its
    // output held before.
    std::vector<DroppedItemRecord> items{{}};
    DecodeDroppedItems(EncodeDroppedItems({}), kBounds, items, issues);
    EXPECT_TRUE(items.empty());
    DecodeDroppedItems(EncodeDroppedItems(SampleItems()), kBounds, items, issues);
    EXPECT_EQ(items, SampleItems());
    // The streamed note is evaluated only when the check fails, so front() is not called on an
    // empty list of notes.
    EXPECT_FALSE(issues.any()) << issues.notes.front();
}

// Checks that a bad value costs only itself or the list entry it sits in, and that the rest of the
// record still loads.
TEST(RecordsTest, ValuesOutOfRangeAreRefusedOneByOne) {
    struct PlayerCase {
        const char* name;
        void (*spoil)(PlayerRecord&);
        // Whether the refusal sends the player back to the default position; other bad values must
        // leave the saved position alone.
        bool atSpawn;
    };
    const PlayerCase players[] = {
        {"NaN position", [](PlayerRecord& p) { p.position.x = kNaN; }, true},
        {"infinite height", [](PlayerRecord& p) { p.position.y = -kInf; }, true},
        {"past the world's edge", [](PlayerRecord& p) { p.position.z = 64.0f; }, true},
        {"far below the world", [](PlayerRecord& p) { p.position.y = -1e6f; }, true},
        {"NaN yaw", [](PlayerRecord& p) { p.yawDegrees = kNaN; }, false},
        {"hotbar slot 9", [](PlayerRecord& p) { p.selectedSlot = 9; }, false},
        {"eye in the feet", [](PlayerRecord& p) { p.eyeHeight = 0.0f; }, false},
    };
    for (const PlayerCase& c : players) {
        SCOPED_TRACE(c.name);
        PlayerRecord spoiled = SamplePlayer();
        c.spoil(spoiled);
        PlayerRecord read;
        RecordIssues issues;
        DecodePlayer(EncodePlayer(spoiled), kBounds, read, issues);
        // A position counts as one value: a NaN in x alone gives one refusal, and all three
        // coordinates fall back to the default together.
        EXPECT_EQ(issues.refusedValues, 1);
        EXPECT_FALSE(issues.refusedWhole);
        // Checks both directions, so a bad yaw, slot or eye height that also moved the player
        // would fail here.
        EXPECT_EQ(read.position == PlayerRecord{}.position, c.atSpawn);
        EXPECT_TRUE(std::isfinite(read.yawDegrees) && read.selectedSlot >= 0 && read.selectedSlot <= 8);
    }

    InventoryRecord inv = SampleInventory();
    inv.slots[2] = {12, 5};  // AIR is no item
    inv.slots[3] = {13, 1};  // no such id
    inv.slots[4] = {2, 0};   // a stack of nothing
    inv.slots[5] = {-1, 3};  // an empty slot with a count
    inv.craftGrid[0] = {2, -7};
    // The lowest 32-bit integer is written as a subtraction because 2147483648 by itself does not
    // fit an int.
    inv.pointer = {-2147483647 - 1, 1};
    InventoryRecord read;
    RecordIssues issues;
    DecodeInventory(EncodeInventory(inv), read, issues);
    // Four inventory slots, one crafting cell and the pointer make six.
    EXPECT_EQ(issues.refusedValues, 6);
    // Refused stacks read back empty. Slots 2 to 5 are already empty in the sample, so of the
    // spoiled places only the pointer loses something; the stacks around them must be unchanged.
    InventoryRecord expected = SampleInventory();
    expected.pointer = SlotRecord{};
    expected.craftGrid[0] = SlotRecord{};
    EXPECT_EQ(read, expected);

    std::vector<FurnaceRecord> furnaces = SampleFurnaces();
    // A furnace without a valid position is dropped from the list, as it has no place to stand in
    // the world.
    furnaces.push_back({vec3(kNaN, 41, 1), {}, {}, {}, 0, 0});
    furnaces.push_back({vec3(1, 129, 1), {}, {}, {}, 0, 0});
    // At a valid position a bad value is replaced alone: the progress becomes 0, the fuel slot
    // empty, and the furnace stays.
    furnaces[1].progressSeconds = kInf;
    furnaces[1].fuel = {77, 1};
    std::vector<FurnaceRecord> readFurnaces;
    issues = RecordIssues{};
    DecodeFurnaces(EncodeFurnaces(furnaces), kBounds, readFurnaces, issues);
    ASSERT_EQ(readFurnaces.size(), 2u);
    EXPECT_EQ(readFurnaces[0], SampleFurnaces()[0]);
    EXPECT_EQ(readFurnaces[1].progressSeconds, 0.0f);
    EXPECT_EQ(readFurnaces[1].fuel, SlotRecord{});
    // Two furnaces dropped and two values replaced in the idle one.
    EXPECT_EQ(issues.refusedValues, 4);

    std::vector<DroppedItemRecord> items = SampleItems();
    // Unlike a furnace, an item is dropped whole for any of these three faults: a NaN position,
    // the id of AIR or a negative number. Each counts once, and the two good items keep their
    // order.
    items.push_back({vec3(1, kNaN, 1), 2, 0, false, 0, 0});
    items.push_back({vec3(1, 41, 1), 12, 0, false, 0, 0});
    items.push_back({vec3(1, 41, 1), 2, 0, false, -1.0f, 0});
    std::vector<DroppedItemRecord> readItems;
    issues = RecordIssues{};
    DecodeDroppedItems(EncodeDroppedItems(items), kBounds, readItems, issues);
    EXPECT_EQ(readItems, SampleItems());
    EXPECT_EQ(issues.refusedValues, 3);
}

// Every blob cut short, grown, of another format or claiming more records than it holds is
// refused whole, and the defaults stand.
TEST(RecordsTest, UnreadableBlobsAreRefusedWhole) {
    // The index in this list is the kind that the switch below decodes, so the two orders must
    // match.
    const std::vector<std::vector<uint8_t>> blobs = {EncodePlayer(SamplePlayer()), EncodeInventory(SampleInventory()),
                                                     EncodeFurnaces(SampleFurnaces()),
                                                     EncodeDroppedItems(SampleItems())};
    // True when the blob was refused and the output holds defaults. The two lists start with one
    // record each, so a decoder that returned early without clearing them would be caught.
    auto refused = [](size_t kind, const std::vector<uint8_t>& bytes) {
        RecordIssues issues;
        PlayerRecord player;
        InventoryRecord inventory;
        std::vector<FurnaceRecord> furnaces{FurnaceRecord{}};
        std::vector<DroppedItemRecord> items{DroppedItemRecord{}};
        switch (kind) {
        case 0: DecodePlayer(bytes, kBounds, player, issues); return issues.refusedWhole && player == PlayerRecord{};
        case 1: DecodeInventory(bytes, inventory, issues); return issues.refusedWhole && inventory == InventoryRecord{};
        case 2: DecodeFurnaces(bytes, kBounds, furnaces, issues); return issues.refusedWhole && furnaces.empty();
        default: DecodeDroppedItems(bytes, kBounds, items, issues); return issues.refusedWhole && items.empty();
        }
    };
    for (size_t kind = 0; kind < blobs.size(); ++kind) {
        const std::vector<uint8_t>& good = blobs[kind];
        // Starts at length 0, so the empty blob is covered, and stops one byte short of the full
        // one.
        for (size_t length = 0; length < good.size(); ++length)
            EXPECT_TRUE(refused(kind, std::vector<uint8_t>(good.begin(), good.begin() + length)))
                << kind << " cut at " << length;
        std::vector<uint8_t> longer = good;
        // The decoder has to notice bytes left over after the last record, not just stop reading
        // there.
        longer.push_back(0);
        EXPECT_TRUE(refused(kind, longer)) << kind << " with a byte more";
        std::vector<uint8_t> otherFormat = good;
        // The first byte carries the format number.
        otherFormat[0] = 2;
        EXPECT_TRUE(refused(kind, otherFormat)) << kind << " of format 2";
    }
    // A count of four billion records in a few bytes allocates nothing and is refused.
    EXPECT_TRUE(refused(2, {1, 0xff, 0xff, 0xff, 0xff}));
    // Two bytes follow the count here, so there is some data to read but nowhere near enough for
    // the claimed number of records.
    EXPECT_TRUE(refused(3, {1, 0xff, 0xff, 0xff, 0xff, 0, 0}));
}

// A load accepts whatever play can make: every record at the very limit of the game's own numbers
// (the constants the player, the inventory, the furnaces and the dropped items play by) loads as
// it was saved, and one step past the limit is refused. Changing one of those numbers moves the
// limit with it, so a save the game wrote is never refused for it.
TEST(RecordsTest, RecordsAtTheGameplayLimitsLoadAndPastThemAreRefused) {
    // Each case starts from fresh samples and changes one value, so the other three records must
    // load cleanly in every case.
    struct Records {
        PlayerRecord player = SamplePlayer();
        InventoryRecord inventory = SampleInventory();
        FurnaceRecord furnace = SampleFurnaces()[0];
        DroppedItemRecord item = SampleItems()[0];
    };
    // Falling speeds are positive and rising ones negative, so one limit on the size has to cover
    // both the terminal fall and the jump, whichever is larger.
    const float fastest = std::max(PlayerMovement::kTerminalFallSpeed, Gameplay::kJumpSpeed);
    const float longestBurn = Gameplay::LongestFuelSeconds();
    const float stand = Gameplay::kStandEyeHeight, crouch = Gameplay::kCrouchEyeHeight;
    const float smelt = Gameplay::kSmeltSeconds, itemFall = Gameplay::kItemTerminalFallSpeed;
    const float lost = DroppedItemHander::LOST_BELOW_Y, spawn = Gameplay::kSpawnHeight;
    // With a longest burn of 0 the limit case would test no more than an unlit furnace.
    ASSERT_GT(longestBurn, 0.0f);
    // Takes the smallest float step from the limit towards away, which only gives the direction:
    // past(75.0f, 1e9f) is about 75.0000076, and past(crouch, 0.0f) lands just below crouch.
    const auto past = [](float limit, float away) { return std::nextafter(limit, away); };
    struct Case {
        std::string name;
        // A std::function rather than a function pointer, because many of these lambdas capture
        // the limits above.
        std::function<void(Records&)> set;
        bool loads;
    };
    const Case cases[] = {
        {"falling at the terminal speed", [&](Records& r) { r.player.verticalSpeed = fastest; }, true},
        {"rising at the jump speed", [&](Records& r) { r.player.verticalSpeed = -Gameplay::kJumpSpeed; }, true},
        {"past the terminal speed", [&](Records& r) { r.player.verticalSpeed = past(fastest, 1e9f); }, false},
        {"standing eye", [&](Records& r) { r.player.eyeHeight = stand; }, true},
        {"crouching eye", [&](Records& r) { r.player.eyeHeight = crouch; }, true},
        {"eye above standing", [&](Records& r) { r.player.eyeHeight = past(stand, 9.0f); }, false},
        {"eye below crouching", [&](Records& r) { r.player.eyeHeight = past(crouch, 0.0f); }, false},
        {"last hotbar slot", [](Records& r) { r.player.selectedSlot = INVENTORY_HOTBAR_SLOTS - 1; }, true},
        {"past the hotbar", [](Records& r) { r.player.selectedSlot = INVENTORY_HOTBAR_SLOTS; }, false},
        {"over the spawn", [&](Records& r) { r.player.position = vec3(0.0f, spawn + 3.0f, 0.0f); }, true},
        {"lowest block",
         [](Records& r) {
             // Slot 1 is empty in the sample, so the id cases add a stack and replace none.
             r.inventory.slots[1] = {GRASS, 1};
         },
         true},
        {"highest block",
         [](Records& r) {
             r.inventory.slots[1] = {YELLOW_LAMP, 1};
         },
         true},
        {"lowest item",
         [](Records& r) {
             r.inventory.slots[1] = {GOLD_INGOT, 1};
         },
         true},
        {"highest item",
         [](Records& r) {
             r.inventory.slots[1] = {TREE_SAPLING, 1};
         },
         true},
        {"past the items",
         [](Records& r) {
             // The first id behind the last item. An item added after TREE_SAPLING would move that
             // end, and the cases that name TREE_SAPLING would have to name the new last item.
             r.inventory.slots[1] = {TREE_SAPLING + 1, 1};
         },
         false},
        {"AIR",
         [](Records& r) {
             // AIR is a block type in the world but can't be held as a stack.
             r.inventory.slots[1] = {AIR, 1};
         },
         false},
        {"smelting done", [&](Records& r) { r.furnace.progressSeconds = smelt; }, true},
        {"past smelting", [&](Records& r) { r.furnace.progressSeconds = past(smelt, 99.0f); }, false},
        {"longest burn", [&](Records& r) { r.furnace.burnSeconds = longestBurn; }, true},
        {"past the longest burn", [&](Records& r) { r.furnace.burnSeconds = past(longestBurn, 99.0f); }, false},
        {"furnace on the top layer", [](Records& r) { r.furnace.position.y = WorldUnits::kWorldHeight - 1.0f; }, true},
        {"item at its terminal speed", [&](Records& r) { r.item.fallSpeed = itemFall; }, true},
        {"item past its terminal speed", [&](Records& r) { r.item.fallSpeed = past(itemFall, 99.0f); }, false},
        {"item as low as play keeps it", [&](Records& r) { r.item.position.y = lost; }, true},
        {"item lost below", [&](Records& r) { r.item.position.y = past(lost, -99.0f); }, false},
        {"item of the highest id", [](Records& r) { r.item.id = TREE_SAPLING; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Records saved;
        c.set(saved);
        RecordIssues issues;
        Records read;
        std::vector<FurnaceRecord> furnaces;
        std::vector<DroppedItemRecord> items;
        DecodePlayer(EncodePlayer(saved.player), kBounds, read.player, issues);
        DecodeInventory(EncodeInventory(saved.inventory), read.inventory, issues);
        DecodeFurnaces(EncodeFurnaces({saved.furnace}), kBounds, furnaces, issues);
        DecodeDroppedItems(EncodeDroppedItems({saved.item}), kBounds, items, issues);
        // All four records are decoded in each case, so a count of exactly 1 also shows that the
        // three untouched ones raised nothing.
        EXPECT_EQ(issues.refusedValues, c.loads ? 0 : 1);
        // What a refused value is replaced with is checked in the test of values out of range, so
        // here the count is enough.
        if (!c.loads) continue;
        EXPECT_EQ(read.player, saved.player);
        EXPECT_EQ(read.inventory, saved.inventory);
        EXPECT_EQ(furnaces, std::vector<FurnaceRecord>{saved.furnace});
        EXPECT_EQ(items, std::vector<DroppedItemRecord>{saved.item});
    }
}

// What play itself produces at the edges of the ranges reads back as it was, with nothing refused:
// a standing or crouching eye, a fall at the terminal speed, the first hotbar slot, a player fallen
// off the world's edge, the first and last block and item ids, an item dropped this very frame.
TEST(RecordsTest, ValuesAtTheEdgesOfWhatPlayMakesAreKept) {
    struct PlayerCase {
        const char* name;
        void (*set)(PlayerRecord&);
    };
    // These limits are written out as numbers, while the test above takes them from the game's
    // constants. If a range shrank so that 75.0f no longer fitted, that test would move along with
    // it and this one would fail.
    const PlayerCase players[] = {
        {"standing eye height", [](PlayerRecord& p) { p.eyeHeight = 3.6f; }},
        {"crouching eye height", [](PlayerRecord& p) { p.eyeHeight = 1.4f; }},
        {"falling at terminal speed", [](PlayerRecord& p) { p.verticalSpeed = 75.0f; }},
        {"first hotbar slot", [](PlayerRecord& p) { p.selectedSlot = 0; }},
        {"fallen below the world", [](PlayerRecord& p) { p.position = vec3(-64.0f, -64.0f, 63.99f); }},
    };
    for (const PlayerCase& c : players) {
        SCOPED_TRACE(c.name);
        PlayerRecord player = SamplePlayer();
        c.set(player);
        PlayerRecord read;
        RecordIssues issues;
        DecodePlayer(EncodePlayer(player), kBounds, read, issues);
        EXPECT_EQ(read, player);
        EXPECT_FALSE(issues.any()) << issues.notes.front();
    }

    InventoryRecord inventory;
    // Blocks and items share one range of ids with a gap in it: 11 and 18 must load, while 12 and
    // 13 are refused in the test of values out of range.
    const int32_t ids[] = {0, 11, 18, 22};
    for (int i = 0; i < 4; ++i) inventory.slots[static_cast<size_t>(i)] = {ids[i], 1};
    InventoryRecord readInventory;
    RecordIssues issues;
    DecodeInventory(EncodeInventory(inventory), readInventory, issues);
    EXPECT_EQ(readInventory, inventory);

    // The zeros are the state of an item that has only just been dropped, and must not be taken
    // for missing values. The ids are the lowest and highest in use.
    const std::vector<DroppedItemRecord> items = {{vec3(1, 41, 1), 0, 0.0f, false, 0.0f, 0.0f},
                                                  {vec3(1, 41, 1), 22, 35.0f, false, 0.0f, 0.0f}};
    std::vector<DroppedItemRecord> readItems;
    DecodeDroppedItems(EncodeDroppedItems(items), kBounds, readItems, issues);
    EXPECT_EQ(readItems, items);
    // The same issues object went through the inventory and the items, so this covers both.
    EXPECT_FALSE(issues.any()) << issues.notes.front();
}
