// The per-frame mouse rules that move stacks between slots and the pointer.
#include <gtest/gtest.h>

#include "engine/input.h"
#include "inventory/inventory.h"

namespace {
constexpr int X = 3;  // LOG
constexpr int Y = 4;  // PLANKS

// An anchored slot covers 49 units right of and below its anchor, here x 699.5..748.5 and y
// 480.5..529.5. The point (720, 500) is inside it, and (100, 100) is outside this cell and both
// rows.
const vec2 kAnchor(699.5f, 480.5f);
const vec2 kInsideAnchored(720.0f, 500.0f);
const vec2 kNowhere(100.0f, 100.0f);

// The button table and the handler's press history are reached through static calls and outlive a
// test, so both are reset before and after each one. Otherwise a button left down would turn the
// next test's first press into a held button.
class InventoryRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserInventoryHandler::resetMouseState();
        buttons(false, false);
    }
    void TearDown() override {
        buttons(false, false);
        UserInventoryHandler::resetMouseState();
    }
    // Sets both buttons on each call, so neither keeps its state from an earlier frame. The left
    // button is the grab, the right one the half-grab.
    static void buttons(bool grab, bool half) {
        Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, grab);
        Win32_Mouse::setMouseButtonPressed(MOUSE_RIGHT, half);
    }
    // An empty slot is written as id -1 and count -1. Each slot gets the same anchor, which the
    // calls that take a row index do not use for the hit.
    static UserInventorySlot slot(int id, int count) {
        UserInventorySlot s;
        s.id = id;
        s.count = count;
        s.position = kAnchor;
        return s;
    }
    static UserInventoryGrabItem grab(int id, int count) {
        UserInventoryGrabItem g;
        g.id = id;
        g.count = count;
        return g;
    }
    // A frame with both buttons up and the pointer away from every slot: the next press is a
    // fresh edge whatever the frames before did.
    // One frame with one anchored slot under the pointer.
    static void frame(UserInventorySlot* s, UserInventoryGrabItem* g, bool grabDown, bool halfDown,
                      vec2 mouse = kInsideAnchored) {
        // The order makes the frame: the buttons are set, the slot operation compares them with
        // the history, and applyMouseLogic then closes the frame by updating that history.
        buttons(grabDown, halfDown);
        UserInventoryHandler::basicSlotLogic(mouse, s, g);
        UserInventoryHandler::applyMouseLogic();
    }
    // A frame with both buttons up and the pointer away from every slot: the next press is a
    // fresh edge whatever the frames before did.
    static void releaseFrame() {
        // The slot operation is needed although it misses, because only a slot operation samples
        // the buttons. It works on throwaway objects, so the stacks under test stay as they are.
        UserInventorySlot away = slot(-1, -1);
        UserInventoryGrabItem nothing;
        frame(&away, &nothing, false, false, kNowhere);
    }

    UserInventory inventory;  // this test's player's inventory
};

// One fresh press on one slot, with the pointer stack and the slot before and after it. Empty is
// -1, -1 on both sides.
struct BasicCase {
    const char* name;
    UserInventoryGrabItem grabBefore;
    int slotId, slotCount;
    bool grabButton;  // else the half-grab button makes the press
    UserInventoryGrabItem grabAfter;
    int slotIdAfter, slotCountAfter;
};
}  // namespace

// A half-grab takes the larger half: of 5 the pointer gets 3 and 2 stay, of 1 it gets 1 and the
// slot becomes -1, -1 rather than keeping a count of 0. With a stack on the pointer the same
// button puts down one item, and a merge has no upper limit: 40 + 60 gives 100.
TEST_F(InventoryRulesTest, BasicRulesTable) {
    const BasicCase cases[] = {
        {"nothing on empty, grab", {-1, -1}, -1, -1, true, {-1, -1}, -1, -1},
        {"nothing on empty, half", {-1, -1}, -1, -1, false, {-1, -1}, -1, -1},
        {"take whole", {-1, -1}, X, 5, true, {X, 5}, -1, -1},
        {"take half of 5", {-1, -1}, X, 5, false, {X, 3}, X, 2},
        {"take half of 2", {-1, -1}, X, 2, false, {X, 1}, X, 1},
        {"take half of 1 empties", {-1, -1}, X, 1, false, {X, 1}, -1, -1},
        {"put whole into empty", {X, 4}, -1, -1, true, {-1, -1}, X, 4},
        {"put one into empty", {X, 4}, -1, -1, false, {X, 3}, X, 1},
        {"put last one empties grab", {X, 1}, -1, -1, false, {-1, -1}, X, 1},
        {"merge whole, no cap", {X, 40}, X, 60, true, {-1, -1}, X, 100},
        {"merge one", {X, 4}, X, 6, false, {X, 3}, X, 7},
        {"merge last one", {X, 1}, X, 6, false, {-1, -1}, X, 7},
        {"different id, grab", {X, 4}, Y, 6, true, {X, 4}, Y, 6},
        {"different id, half", {X, 4}, Y, 6, false, {X, 4}, Y, 6},
    };
    for (const BasicCase& c : cases) {
        // The row before left a button down. Without this frame, two grab rows in sequence would
        // look like one held button and the second would do nothing.
        releaseFrame();
        UserInventorySlot s = slot(c.slotId, c.slotCount);
        UserInventoryGrabItem g = c.grabBefore;
        frame(&s, &g, c.grabButton, !c.grabButton);
        EXPECT_EQ(g.id, c.grabAfter.id) << c.name;
        EXPECT_EQ(g.count, c.grabAfter.count) << c.name;
        EXPECT_EQ(s.id, c.slotIdAfter) << c.name;
        EXPECT_EQ(s.count, c.slotCountAfter) << c.name;
        // Filling or emptying a slot changes its id and count only; the anchor has to survive.
        EXPECT_EQ(s.position, kAnchor) << c.name;
    }
}

// Any new press triggers the rule, but the amount depends on whether the grab button is down. The
// right button makes the press here, yet all 5 items move, where a plain half-grab would take 3
// and leave 2.
TEST_F(InventoryRulesTest, HalfPressWhileGrabHeldMovesTheWholeStack) {
    UserInventorySlot s = slot(X, 5);
    UserInventoryGrabItem g;
    frame(&s, &g, true, false, kNowhere);  // grab button goes down away from the slot
    frame(&s, &g, true, true);             // half-grab press over the slot
    EXPECT_EQ(g.id, X);
    EXPECT_EQ(g.count, 5);
    EXPECT_TRUE(s.isEmpty());
}

TEST_F(InventoryRulesTest, HeldButtonActsOnlyOnThePressFrame) {
    UserInventorySlot a = slot(X, 5);
    UserInventorySlot b = slot(-1, -1);
    // This cell starts at x 750.5, past the first one's right edge at 748.5, so the pointer at
    // (760, 500) is over this slot alone.
    b.position = vec2(750.5f, 480.5f);
    UserInventoryGrabItem g;
    frame(&a, &g, true, false);
    ASSERT_EQ(g.count, 5);
    // Still held, dragged over an empty slot: nothing is dropped there.
    for (int i = 0; i < 3; ++i) frame(&b, &g, true, false, vec2(760.0f, 500.0f));
    EXPECT_TRUE(b.isEmpty());
    // Released for a frame, pressed again: acts again.
    frame(&b, &g, false, false, vec2(760.0f, 500.0f));
    frame(&b, &g, true, false, vec2(760.0f, 500.0f));
    EXPECT_EQ(b.id, X);
    EXPECT_EQ(b.count, 5);
    EXPECT_TRUE(g.isEmpty());
}

TEST_F(InventoryRulesTest, EverySlotOfAFrameSeesTheSameEdge) {
    // The history changes only in applyMouseLogic, so two slot operations in one frame both act.
    UserInventorySlot a = slot(X, 5);
    // Both slots share one anchor, so a single pointer position hits both. Had the first call used
    // up the press, this slot would stay at 1 and the pointer would keep 3.
    UserInventorySlot b = slot(X, 1);
    UserInventoryGrabItem g;
    buttons(false, true);
    UserInventoryHandler::basicSlotLogic(kInsideAnchored, &a, &g);  // takes 3
    UserInventoryHandler::basicSlotLogic(kInsideAnchored, &b, &g);  // puts 1
    UserInventoryHandler::applyMouseLogic();
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(b.count, 2);
    EXPECT_EQ(g.count, 2);
}

// A press belongs to the frame in which it happens, even when no slot is hit. It can't be carried
// onto a slot later by dragging.
TEST_F(InventoryRulesTest, MissedSlotStillSamplesTheButtons) {
    UserInventorySlot s = slot(X, 5);
    UserInventoryGrabItem g;
    buttons(true, false);
    UserInventoryHandler::basicSlotLogic(kNowhere, &s, &g);
    UserInventoryHandler::applyMouseLogic();
    // The press was spent away from the slot; moving onto it with the button held does nothing.
    frame(&s, &g, true, false);
    EXPECT_EQ(s.count, 5);
    EXPECT_TRUE(g.isEmpty());
}

TEST_F(InventoryRulesTest, HotbarAndStorageIndicesAddressTheGivenInventory) {
    // The anchor set by slot() is far from the pointer positions used below, so the hit must come
    // from the index and the drawn row cell.
    inventory.slots[2] = slot(X, 7);
    // Storage index 2 is inventory slot 11, as the nine hotbar slots come first.
    inventory.slots[11] = slot(-1, -1);
    UserInventoryGrabItem g;
    // Hotbar cell 2 is drawn at x 531.5..580.5, y 656..705.
    buttons(true, false);
    UserInventoryHandler::basicHotbarSlotLogic(inventory, vec2(556.0f, 700.0f), 2, &g);
    UserInventoryHandler::applyMouseLogic();
    EXPECT_TRUE(inventory.slots[2].isEmpty());
    ASSERT_EQ(g.count, 7);
    // Release: the history is refreshed only by a slot operation sampling the buttons.
    buttons(false, false);
    UserInventoryHandler::basicHotbarSlotLogic(inventory, kNowhere, 0, &g);
    UserInventoryHandler::applyMouseLogic();
    // Storage cell 2 (slot 11) is drawn at the same x, y 603..652.
    buttons(true, false);
    UserInventoryHandler::basicInventorySlotLogic(inventory, vec2(556.0f, 610.0f), 2, &g);
    UserInventoryHandler::applyMouseLogic();
    EXPECT_EQ(inventory.slots[11].id, X);
    EXPECT_EQ(inventory.slots[11].count, 7);
}

// At x 491 the drawn cells 0 (447.5..496.5) and 1 (489.5..538.5) overlap, and the split at 493
// gives the point to slot 0. If both answered, slot 0 would hand over its 5 items and slot 1 would
// take them in the same frame, leaving the pointer empty.
TEST_F(InventoryRulesTest, PressInHotbarOverlapActsOnOneSlot) {
    inventory.slots[0] = slot(X, 5);
    inventory.slots[1] = slot(-1, -1);
    UserInventoryGrabItem g;
    buttons(true, false);
    for (int k = 0; k < 9; ++k) UserInventoryHandler::basicHotbarSlotLogic(inventory, vec2(491.0f, 680.0f), k, &g);
    UserInventoryHandler::applyMouseLogic();
    EXPECT_TRUE(inventory.slots[0].isEmpty());
    EXPECT_TRUE(inventory.slots[1].isEmpty());
    EXPECT_EQ(g.count, 5);
}

TEST_F(InventoryRulesTest, ClearInventoryKeepsAnchors) {
    inventory.slots[5] = slot(X, 9);
    // Differs from the anchor slot() sets, so a clear that wrote some default position would show.
    inventory.slots[5].position = vec2(670.5f, 668.0f);
    UserInventoryHandler::clearInventory(inventory);
    EXPECT_EQ(inventory.slots[5].id, -1);
    EXPECT_EQ(inventory.slots[5].count, -1);
    EXPECT_EQ(inventory.slots[5].position, vec2(670.5f, 668.0f));
}

// From a take-only slot either button takes the whole stack, onto an empty pointer or one with the
// same id (2 + 7 = 9). A different id leaves both sides as they were, and a held stack can't be
// put into the empty slot.
TEST_F(InventoryRulesTest, TakeOnlySlotTable) {
    struct Case {
        const char* name;
        UserInventoryGrabItem grabBefore;
        int slotId, slotCount;
        bool grabButton;
        UserInventoryGrabItem grabAfter;
        int slotIdAfter, slotCountAfter;
    };
    const Case cases[] = {
        {"half press takes all 7", {-1, -1}, 19, 7, false, {19, 7}, -1, -1},
        {"grab press takes all", {-1, -1}, 19, 7, true, {19, 7}, -1, -1},
        {"same id adds", {19, 2}, 19, 7, false, {19, 9}, -1, -1},
        {"different id refused", {18, 2}, 19, 7, true, {18, 2}, 19, 7},
        {"nothing can be put in", {19, 3}, -1, -1, true, {19, 3}, -1, -1},
        {"empty slot, empty grab", {-1, -1}, -1, -1, true, {-1, -1}, -1, -1},
    };
    for (const Case& c : cases) {
        releaseFrame();
        UserInventorySlot s = slot(c.slotId, c.slotCount);
        UserInventoryGrabItem g = c.grabBefore;
        // The frame is written out because frame() calls basicSlotLogic, while this table tests
        // resultSlotLogic.
        buttons(c.grabButton, !c.grabButton);
        UserInventoryHandler::resultSlotLogic(kInsideAnchored, &s, &g);
        UserInventoryHandler::applyMouseLogic();
        EXPECT_EQ(g.id, c.grabAfter.id) << c.name;
        EXPECT_EQ(g.count, c.grabAfter.count) << c.name;
        EXPECT_EQ(s.id, c.slotIdAfter) << c.name;
        EXPECT_EQ(s.count, c.slotCountAfter) << c.name;
    }
}

namespace {
// Builds a craft grid from four cell counts, where 0 means an empty cell (-1, -1) and any other
// count gets id 2. The result is set directly, so the cells need not form a recipe.
UserInventoryCraft craftWith(int c0, int c1, int c2, int c3, int resultId, int resultCount) {
    UserInventoryCraft craft;
    const int counts[4] = {c0, c1, c2, c3};
    for (int k = 0; k < 4; ++k) {
        craft.cell(k).id = counts[k] > 0 ? 2 : -1;
        craft.cell(k).count = counts[k] > 0 ? counts[k] : -1;
    }
    craft.result.id = resultId;
    craft.result.count = resultCount;
    craft.result.position = vec2(802.5f, 505.0f);
    return craft;
}
// The result cell spans x 802.5..851.5 and y 505..554, which contains this point.
const vec2 kOnResult(820.0f, 530.0f);
}  // namespace

// Counts 3, 1, 0, 2 become 2, empty, empty, 1. The cell that runs out is reset to -1, -1, and the
// one already empty must not be counted down further.
TEST_F(InventoryRulesTest, CraftTakeCostsOneFromEveryOccupiedCell) {
    UserInventoryCraft craft = craftWith(3, 1, 0, 2, 7, 1);
    UserInventoryGrabItem g;
    buttons(true, false);
    UserInventoryHandler::resultCraftSlotLogic(kOnResult, &craft, &g);
    UserInventoryHandler::applyMouseLogic();
    EXPECT_EQ(g.id, 7);
    EXPECT_EQ(g.count, 1);
    EXPECT_TRUE(craft.result.isEmpty());
    EXPECT_EQ(craft.result.count, -1);
    EXPECT_EQ(craft.cell(0).count, 2);
    EXPECT_EQ(craft.cell(1).id, -1);
    EXPECT_EQ(craft.cell(1).count, -1);
    EXPECT_EQ(craft.cell(2).id, -1);
    EXPECT_EQ(craft.cell(2).count, -1);
    EXPECT_EQ(craft.cell(3).count, 1);
    EXPECT_EQ(craft.result.position, vec2(802.5f, 505.0f));
}

TEST_F(InventoryRulesTest, CraftTakeRefusedOrMissedConsumesNothing) {
    // Grab holds another id.
    UserInventoryCraft craft = craftWith(3, 1, 0, 2, 7, 1);
    UserInventoryGrabItem g{4, 6};
    buttons(true, false);
    UserInventoryHandler::resultCraftSlotLogic(kOnResult, &craft, &g);
    UserInventoryHandler::applyMouseLogic();
    EXPECT_EQ(g.count, 6);
    EXPECT_EQ(craft.result.id, 7);
    EXPECT_EQ(craft.cell(0).count, 3);
    EXPECT_EQ(craft.cell(1).count, 1);
    // Pointer outside the result cell.
    releaseFrame();
    UserInventoryGrabItem empty;
    buttons(true, false);
    // y 480 is above the result cell's top edge at 505. The craft is the one refused above, so its
    // counts are still the starting ones.
    UserInventoryHandler::resultCraftSlotLogic(vec2(820.0f, 480.0f), &craft, &empty);
    UserInventoryHandler::applyMouseLogic();
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(craft.cell(0).count, 3);
}

// The cost is one item per occupied cell, whatever the size of the result: 6 items join the 6
// held, and the cell goes from 3 to 2. The half-grab button takes the whole result too.
TEST_F(InventoryRulesTest, CraftTakeOntoSameIdGrowsTheGrab) {
    UserInventoryCraft craft = craftWith(0, 0, 0, 3, 4, 6);
    UserInventoryGrabItem g{4, 6};
    buttons(false, true);
    UserInventoryHandler::resultCraftSlotLogic(kOnResult, &craft, &g);
    UserInventoryHandler::applyMouseLogic();
    EXPECT_EQ(g.count, 12);
    EXPECT_EQ(craft.cell(3).count, 2);
}

// Shift-click: the whole stack to the other row, merged or into the first empty slot; a full row
// takes nothing; with a stack on the pointer, or with the half-grab button, the basic rules.
TEST_F(InventoryRulesTest, QuickMoveGoesToTheOtherRow) {
    // Presses at the centre of the slot's drawn cell, then releases, so each call is a fresh
    // press. Slot 12, for example, is storage index 3, at x 472 + 126 = 598 and y 627.
    const auto press = [&](int slotIndex, UserInventoryGrabItem& g, bool half = false) {
        const bool hotbar = slotIndex < INVENTORY_STORAGE_FIRST;
        const int index = hotbar ? slotIndex : slotIndex - INVENTORY_STORAGE_FIRST;
        const vec2 at = (hotbar ? vec2(472.0f + 42.0f * index, 680.0f) : vec2(472.0f + 42.0f * index, 627.0f));
        buttons(!half, half);
        // Every slot is offered the same press, as in a real frame, and only the one under the
        // pointer may act.
        for (int k = 0; k < INVENTORY_SLOT_COUNT; ++k) UserInventoryHandler::quickMoveSlotLogic(inventory, at, k, &g);
        UserInventoryHandler::applyMouseLogic();
        releaseFrame();
    };
    UserInventoryHandler::clearInventory(inventory);
    UserInventoryGrabItem nothing;
    inventory.slots[4] = slot(X, 3);
    inventory.slots[12] = slot(Y, 1);
    press(4, nothing);
    EXPECT_TRUE(inventory.slots[4].isEmpty());
    EXPECT_EQ(inventory.slots[9].id, X) << "the first empty storage slot";
    EXPECT_EQ(inventory.slots[9].count, 3);
    inventory.slots[0] = slot(X, 2);
    press(0, nothing);
    EXPECT_EQ(inventory.slots[9].count, 5) << "merged onto its id";
    EXPECT_TRUE(nothing.isEmpty());

    // Half of a single item is that item, so slot 12 is now empty and this pointer stack holds it.
    // The next step uses a stack of its own.
    press(12, nothing, true);  // half-grab: the basic rule
    EXPECT_EQ(nothing.id, Y);
    UserInventoryGrabItem held = grab(Y, 1);
    press(12, held);
    EXPECT_EQ(inventory.slots[12].id, Y) << "a stack on the pointer is put down as ever";
    EXPECT_TRUE(held.isEmpty());

    // Ids 0, 1 and 2 fill all the hotbar slots, so the planks in slot 12 find neither an empty
    // slot nor their own id to merge with.
    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) inventory.slots[k] = slot(k % 3, 1);  // grass, dirt, stone
    UserInventoryGrabItem none;
    press(12, none);
    EXPECT_EQ(inventory.slots[12].id, Y) << "a full hotbar holding no planks takes nothing";
}
