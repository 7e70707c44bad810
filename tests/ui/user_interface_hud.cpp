// The HUD and inventory screen: selector, counts, the screen's slot rules through a frame, and
// the open-furnace rules. Drawing is observed through the overlay recorder (no content loaded).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "content/texture_ids.h"
#include "content/vorrel_content.h"
#include "engine/input.h"
#include "engine/virtual_keys.h"
#include "inventory/furnace.h"
#include "inventory/inventory.h"
#include "inventory/slot_hit.h"
#include "ui/user_interface.h"
#include "world/block.h"

namespace {
// Runs the HUD and inventory screen with made-up input and checks the slots and the recorded
// drawing. A test sets the mouse, wheel or keys, calls frame() for one update and draw, then
// filters the records with quads(), icons() or labels(). The interface works on the fixture's own
// inventory, craft, grabbed stack and furnaces, so tests fill and read the slots directly. Several
// results come one frame after their cause, so the number and order of frames matter.
constexpr int TILE = InterfaceTexture::kInventoryTile;

// Every test gets a new fixture, but the input it drives is shared by the whole process, hence the
// reset on both sides of a test.
class UserInterfaceTest : public ::testing::Test {
protected:
    // The recorder is attached here and not where ui is built, because records is declared after
    // ui and is constructed later.
    void SetUp() override {
        resetInput();
        ui.setRecorder(&records);
    }
    // The input tables are process-wide: leave them as the next test expects.
    void TearDown() override { resetInput(); }
    // Static because it touches no member: everything it resets is global. A button, key or wheel
    // value left behind would act in the next test's first frame.
    static void resetInput() {
        UserInventoryHandler::resetMouseState();
        Win32_Keys::releaseAll();
        buttons(false, false);
        Win32_Mouse::setWheelDelta(0.0f);
    }
    // Sets both buttons every time, so the call leaves exactly the state named and buttons(false,
    // false) is a release.
    static void buttons(bool grab, bool half) {
        Win32_Mouse::setMouseButtonPressed(MOUSE_LEFT, grab);
        Win32_Mouse::setMouseButtonPressed(MOUSE_RIGHT, half);
    }
    // Leaves the slot's position alone, since that holds the anchor the constructor wrote and
    // drawing depends on it.
    void put(int slot, int id, int count) {
        inventory.slots[slot].id = id;
        inventory.slots[slot].count = count;
    }
    // Clearing first means the records describe this frame alone. The wheel is set before update()
    // reads it and zeroed afterwards, so one delta counts for one frame only.
    void frame(float wheel = 0.0f) {
        records.clear();
        Win32_Mouse::setWheelDelta(wheel);
        ui.update();
        ui.draw();
        Win32_Mouse::setWheelDelta(0.0f);
    }
    // A press (one frame down) and its release (one frame up) at a point.
    void click(vec2 at, bool half = false) {
        // half chooses the right button and its absence the left, never both. The release frame
        // matters as well: it lets the next click count as a new press, and it runs the crafting
        // match once more.
        ui.setMousePosition(at);
        buttons(!half, half);
        frame();
        buttons(false, false);
        frame();
    }
    // Keeps the order of drawing, which tests rely on when they compare by index.
    std::vector<OverlayRecord> quads(int uiTexture) const {
        std::vector<OverlayRecord> out;
        for (const OverlayRecord& r : records)
            if (r.kind == OverlayRecord::Kind::Quad && r.uiTexture == uiTexture) out.push_back(r);
        return out;
    }
    // Quads that show no item carry iconId -1, so the test for 0 or more leaves out cells and the
    // selector.
    std::vector<OverlayRecord> icons() const {
        std::vector<OverlayRecord> out;
        for (const OverlayRecord& r : records)
            if (r.kind == OverlayRecord::Kind::Quad && r.iconId >= 0) out.push_back(r);
        return out;
    }
    std::vector<OverlayRecord> labels() const {
        std::vector<OverlayRecord> out;
        for (const OverlayRecord& r : records)
            if (r.kind == OverlayRecord::Kind::Label) out.push_back(r);
        return out;
    }
    // Measures at scale 1 through the shared globalText, replacing its string. Labels are centred,
    // so tests find the expected left edge as the centre minus half of this width.
    static float widthOf(const std::string& text) {
        globalText.setString(text);
        return globalText.getTextWidth(1.0f);
    }

    // This test's game: an empty inventory and no furnaces, then the HUD, whose constructor
    // writes the inventory's anchors.
    UserInventory inventory;
    UserInventoryCraft craft;
    UserInventoryGrabItem grab;
    FurnaceHandler furnaces;
    // Must come after the four objects it is built from, as members are constructed in declaration
    // order.
    UserInterface ui{inventory, craft, grab, furnaces};
    std::vector<OverlayRecord> records;
};

UserInventoryCraft& craftOf(UserInterface& ui) { return ui.getCraft(); }
}  // namespace

// Slots are 42 apart in both rows: 460.5 + 8 * 42 = 796.5 and 447.5 + 8 * 42 = 783.5. A hotbar
// anchor is the corner of the icon, 13 right of and 12 below its cell's corner at (447.5, 656),
// while a storage anchor is the corner of the cell itself.
TEST_F(UserInterfaceTest, ConstructorWritesTheAnchors) {
    EXPECT_EQ(inventory.slots[0].position, vec2(460.5f, 668.0f));
    EXPECT_EQ(inventory.slots[8].position, vec2(796.5f, 668.0f));
    EXPECT_EQ(inventory.slots[9].position, vec2(447.5f, 603.0f));
    EXPECT_EQ(inventory.slots[17].position, vec2(783.5f, 603.0f));
    UserInventoryCraft& craft = craftOf(ui);
    // The grid is numbered down each column: cell 1 is below cell 0, and cell 2 starts the right
    // column, 51 further on.
    EXPECT_EQ(craft.cell(0).position, vec2(699.5f, 480.5f));
    EXPECT_EQ(craft.cell(1).position, vec2(699.5f, 531.5f));
    EXPECT_EQ(craft.cell(2).position, vec2(750.5f, 480.5f));
    EXPECT_EQ(craft.cell(3).position, vec2(750.5f, 531.5f));
    EXPECT_EQ(craft.result.position, vec2(802.5f, 505.0f));
    EXPECT_TRUE(craft.result.isEmpty());
    EXPECT_TRUE(ui.getGrabItem().isEmpty());
    EXPECT_EQ(ui.getSelectorIndex(), 0);
    EXPECT_FALSE(ui.isInInventory());
}

// The selector moves against the wheel: 4 with delta 1 gives 3. Fractions are cut off, so 3 with
// -0.9 stays 3. Past an end it lands on the opposite end and the excess is not carried over: 7
// with -3 would be 10 and gives 0, not 1.
TEST_F(UserInterfaceTest, WheelMovesTheSelectorWithWrapAndTruncation) {
    struct Case {
        int start;
        float delta;
        int expected;
    };
    const Case cases[] = {{0, 1.0f, 8}, {8, -1.0f, 0}, {1, 2.0f, 8}, {7, -3.0f, 0},
                          {0, 0.5f, 0}, {3, -0.9f, 3}, {4, 1.0f, 3}, {4, -2.0f, 6}};
    for (bool open : {false, true}) {
        for (const Case& c : cases) {
            // A new interface begins at slot 0, so no case inherits the selection of the one
            // before.
            UserInterface fresh{inventory, craft, grab, furnaces};
            fresh.setInventoryState(open);
            fresh.setRecorder(&records);
            records.clear();
            // Brings the selector from 0 to the case's start: a delta of -8 moves it to slot 8.
            Win32_Mouse::setWheelDelta(-static_cast<float>(c.start));
            fresh.update();
            fresh.draw();
            // Stops if the start was not reached, since the expected value would then mean
            // nothing.
            ASSERT_EQ(fresh.getSelectorIndex(), c.start);
            records.clear();
            Win32_Mouse::setWheelDelta(c.delta);
            fresh.update();
            fresh.draw();
            EXPECT_EQ(fresh.getSelectorIndex(), c.expected) << c.start << " " << c.delta << " open " << open;
            std::vector<OverlayRecord> selector = [&] {
                std::vector<OverlayRecord> out;
                for (const OverlayRecord& r : records)
                    if (r.kind == OverlayRecord::Kind::Quad && r.uiTexture == InterfaceTexture::kHotbarSelector)
                        out.push_back(r);
                return out;
            }();
            ASSERT_EQ(selector.size(), 1u);
            // The selector is drawn at the cell's corner, so slot 8 puts it at 447.5 + 42 * 8 =
            // 783.5.
            EXPECT_EQ(selector[0].position, vec3(447.5f + 42.0f * static_cast<float>(c.expected), 656.0f, 0.1f));
        }
    }
    Win32_Mouse::setWheelDelta(0.0f);
}

TEST_F(UserInterfaceTest, HotbarIconsAndCountsOnlyTheSelectedOneYellow) {
    put(0, LOG, 1);
    put(3, STONE, 12);
    frame(-3.0f);  // select slot 3
    ASSERT_EQ(ui.getSelectorIndex(), 3);
    std::vector<OverlayRecord> drawnIcons = icons();
    ASSERT_EQ(drawnIcons.size(), 2u);
    // The icon is drawn at the slot's anchor without any shift; slot 3 below is at 460.5 + 42 * 3
    // = 586.5.
    EXPECT_EQ(drawnIcons[0].position, vec3(460.5f, 668.0f, 0.01f));
    EXPECT_EQ(drawnIcons[0].iconId, LOG);
    EXPECT_EQ(drawnIcons[1].position, vec3(586.5f, 668.0f, 0.01f));
    EXPECT_EQ(drawnIcons[1].size, vec2(25.0f, 25.0f));
    std::vector<OverlayRecord> counts = labels();
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].text, "1");
    EXPECT_EQ(counts[0].colour, vec4(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(counts[1].text, "12");
    EXPECT_EQ(counts[1].colour, vec4(1.0f, 1.0f, 0.0f, 1.0f));
    // Centred under the cell, raised to sit inside its lower edge (cell spans y 656..705).
    EXPECT_FLOAT_EQ(counts[1].position.x, 472.0f + 42.0f * 3.0f - widthOf("12") / 2.0f);
    // This height and the two bounds below leave LABEL_Y_OFFSET little room: 717 plus the offset
    // must be at least 693.5, so the offset cannot go under -23.5. The crafting result's label in
    // a later test needs -23 or less, so a change to the constant has to satisfy both.
    EXPECT_EQ(counts[1].position.y, 717.0f + UserInterface::LABEL_Y_OFFSET);
    EXPECT_GE(counts[1].position.y, 656.0f + 37.5f);  // below the icon
    EXPECT_LE(counts[1].position.y + 8.0f, 705.0f);   // 8-unit glyphs end inside the cell
}

// The stack lies in storage slot 9, so neither its cell nor its count may show until the screen
// opens.
TEST_F(UserInterfaceTest, ScreenCellsOnlyWhileOpen) {
    put(9, DIRT, 4);
    frame();
    EXPECT_TRUE(quads(TILE).empty());
    EXPECT_EQ(labels().size(), 0u);
    ui.setInventoryState(true);
    frame();
    // Nine storage cells, four grid cells and the result. The hotbar adds none: its cells have no
    // tile quad.
    EXPECT_EQ(quads(TILE).size(), 9u + 4u + 1u);
    std::vector<OverlayRecord> counts = labels();
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].text, "4");
    EXPECT_EQ(counts[0].position.y, 657.0f + UserInterface::LABEL_Y_OFFSET);
    EXPECT_GE(counts[0].position.y, 603.0f);
    EXPECT_LE(counts[0].position.y + 8.0f, 652.0f);
}

TEST_F(UserInterfaceTest, ClicksMoveStacksAndCraftingFollowsAFrameLater) {
    ui.setInventoryState(true);
    put(0, LOG, 2);
    click(vec2(472.0f, 680.0f));  // centre of the drawn hotbar cell 0
    EXPECT_TRUE(inventory.slots[0].isEmpty());
    ASSERT_EQ(ui.getGrabItem().count, 2);

    // Drop the logs into the bottom-right grid cell: the match of that frame precedes the click.
    ui.setMousePosition(vec2(775.0f, 556.0f));
    // Pressed and released by hand instead of through click(), because the state between the two
    // frames is what is checked.
    buttons(true, false);
    frame();
    EXPECT_EQ(craftOf(ui).cell(3).count, 2);
    // A frame matches the recipe first and applies the click after it, so the logs dropped in this
    // frame have no result yet.
    EXPECT_TRUE(craftOf(ui).result.isEmpty());
    buttons(false, false);
    frame();
    EXPECT_EQ(craftOf(ui).result.id, PLANKS);
    EXPECT_EQ(craftOf(ui).result.count, 6);

    click(vec2(827.0f, 530.0f));  // the result cell
    EXPECT_EQ(ui.getGrabItem().id, PLANKS);
    EXPECT_EQ(ui.getGrabItem().count, 6);
    // Six planks cost one log: taking them lowers the cell from 2 to 1, and the release frame
    // matches the remaining log again.
    EXPECT_EQ(craftOf(ui).cell(3).count, 1);

    // Put the planks into storage slot 9 and take the last log out: the result goes away a frame later.
    click(vec2(472.0f, 627.0f));
    // The point (472, 627) is about the centre of the first storage cell, whose corner is (447.5,
    // 603).
    EXPECT_EQ(inventory.slots[9].count, 6);
    ui.setMousePosition(vec2(775.0f, 556.0f));
    buttons(true, false);
    frame();
    EXPECT_TRUE(craftOf(ui).cell(3).isEmpty());
    // The match ran while the log was still in the cell, so the planks outlast it until the next
    // frame.
    EXPECT_EQ(craftOf(ui).result.id, PLANKS);
    buttons(false, false);
    frame();
    EXPECT_TRUE(craftOf(ui).result.isEmpty());
}

// The same press on the same cell lifts the stack when the screen is open; closed, it must leave
// both slot and pointer as they were.
TEST_F(UserInterfaceTest, ClosedScreenRunsNoSlotRules) {
    put(0, LOG, 2);
    click(vec2(472.0f, 680.0f));
    EXPECT_EQ(inventory.slots[0].count, 2);
    EXPECT_TRUE(ui.getGrabItem().isEmpty());
}

TEST_F(UserInterfaceTest, GrabbedStackRidesOnThePointer) {
    ui.setInventoryState(true);
    ui.getGrabItem() = UserInventoryGrabItem{IRON_INGOT, 5};
    ui.setMousePosition(vec2(300.0f, 200.0f));
    frame();
    std::vector<OverlayRecord> drawnIcons = icons();
    ASSERT_EQ(drawnIcons.size(), 1u);
    // The icon's corner is 12 up and left of the pointer, which puts it roughly centred: 300 - 12
    // = 288 and 200 - 12 = 188. Its z of 0.11 differs from the 0.01 of hotbar icons.
    EXPECT_EQ(drawnIcons[0].position, vec3(288.0f, 188.0f, 0.11f));
    std::vector<OverlayRecord> counts = labels();
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].text, "5");
    EXPECT_EQ(counts[0].position.y, 225.0f + UserInterface::LABEL_Y_OFFSET);
}

// The furnace is opened directly while the screen is still closed, as happens from the world. The
// first frame opens the screen and draws the labels but no cells, and applies no slot rules; the
// second does the rest.
TEST_F(UserInterfaceTest, FurnaceOpenedFromTheWorldShowsOnlyLabelsFirst) {
    furnaces.push(vec3(1.0f, 51.0f, 1.0f));
    Furnace* furnace = furnaces.get(0);
    furnace->getFuelSlot()->id = LOG;
    furnace->getFuelSlot()->count = 3;
    furnace->setState(true);
    ui.getGrabItem() = UserInventoryGrabItem{IRON_ORE, 4};
    ui.setMousePosition(vec2(514.0f, 505.0f));  // the furnace input cell
    // Held down through both frames. The first must not use up the press, or the second would find
    // nothing to act on.
    buttons(true, false);
    frame();
    EXPECT_TRUE(ui.isInInventory());
    EXPECT_TRUE(quads(TILE).empty());
    EXPECT_TRUE(furnaces.get(0)->getResourceSlot()->isEmpty());
    std::vector<OverlayRecord> counts = labels();
    ASSERT_EQ(counts.size(), 3u);  // fuel count, smelting seconds, the grabbed count
    EXPECT_EQ(counts[0].text, "3");
    EXPECT_EQ(counts[0].position.y, 531.5f + 49.0f + UserInterface::LABEL_Y_OFFSET);
    EXPECT_EQ(counts[1].text, "0");
    // The seconds are centred at x 565, in the gap between the fuel cell, which ends at 538.5, and
    // the output cell, which starts at 589.5.
    EXPECT_FLOAT_EQ(counts[1].position.x, 589.5f - 24.5f - widthOf("0") / 2.0f);
    EXPECT_EQ(counts[2].text, "4");

    // Next frame, the button still held, the screen's rules run and see the press.
    frame();
    // The open furnace adds its three cells to the usual fourteen.
    EXPECT_EQ(quads(TILE).size(), 9u + 4u + 1u + 3u);
    EXPECT_EQ(furnaces.get(0)->getResourceSlot()->id, IRON_ORE);
    EXPECT_EQ(furnaces.get(0)->getResourceSlot()->count, 4);
    EXPECT_TRUE(ui.getGrabItem().isEmpty());
}

TEST_F(UserInterfaceTest, FurnaceCellsAndIconsAreDrawnThroughTheOverlay) {
    furnaces.push(vec3(1.0f, 51.0f, 1.0f));
    Furnace* furnace = furnaces.get(0);
    furnace->setState(true);
    *furnace->getFuelSlot() = UserInventorySlot{PLANKS, 2, furnace->getFuelSlot()->position};
    *furnace->getResultSlot() = UserInventorySlot{TIN_INGOT, 1, furnace->getResultSlot()->position};
    // Opens the screen beforehand, so the cells are drawn in the very first frame.
    ui.setInventoryState(true);
    frame();
    // The furnace's quads come between the grid's and the inventory's last ones, in its order:
    // cells input, fuel, output at z 0.11, then icons output, fuel (the input is empty) at 0.12.
    std::vector<OverlayRecord> furnaceQuads;
    // The limit on x drops the crafting grid and result, which start at 699.5, and the two z
    // values drop the selector at 0.1 and hotbar icons at 0.01.
    for (const OverlayRecord& r : records)
        if (r.kind == OverlayRecord::Kind::Quad && (r.position.z == 0.11f || r.position.z == 0.12f) &&
            r.position.x < 650.0f)
            furnaceQuads.push_back(r);
    // An icon sits 12.5 in from its cell's corner on both axes: the output cell at (589.5, 506)
    // has its icon at (602, 518.5).
    struct Expected {
        vec3 position;
        vec2 size;
        int uiTexture;
        int iconId;
    } expected[] = {
        {{489.5f, 480.5f, 0.11f}, {49.0f, 49.0f}, TILE, -1},   {{489.5f, 531.5f, 0.11f}, {49.0f, 49.0f}, TILE, -1},
        {{589.5f, 506.0f, 0.11f}, {49.0f, 49.0f}, TILE, -1},   {{602.0f, 518.5f, 0.12f}, {25.0f, 25.0f}, -1, TIN_INGOT},
        {{502.0f, 544.0f, 0.12f}, {25.0f, 25.0f}, -1, PLANKS},
    };
    ASSERT_EQ(furnaceQuads.size(), std::size(expected));
    for (size_t i = 0; i < furnaceQuads.size(); ++i) {
        EXPECT_EQ(furnaceQuads[i].position, expected[i].position) << i;
        EXPECT_EQ(furnaceQuads[i].size, expected[i].size) << i;
        EXPECT_EQ(furnaceQuads[i].uiTexture, expected[i].uiTexture) << i;
        EXPECT_EQ(furnaceQuads[i].iconId, expected[i].iconId) << i;
    }
    // Its counts and seconds are labels beside those cells.
    std::vector<std::string> texts;
    for (const OverlayRecord& r : labels()) texts.push_back(r.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"2", "1", "0"}));  // fuel, output, seconds

    // Closed, it draws nothing.
    furnace->setState(false);
    // Only the three furnace cells go: the screen itself stays open with its fourteen.
    frame();
    EXPECT_EQ(quads(TILE).size(), 9u + 4u + 1u);
}

// Ties drawing to hit testing: if a cell's layout moves without the matching SlotHit rule, or the
// other way round, clicks would land beside what the player sees.
TEST_F(UserInterfaceTest, EveryCellIsDrawnWhereItsSlotIsHit) {
    furnaces.push(vec3(1.0f, 51.0f, 1.0f));
    furnaces.get(0)->setState(true);
    ui.setInventoryState(true);
    for (int selected = 0; selected < INVENTORY_HOTBAR_SLOTS; ++selected) {
        // Each later round turns the wheel by -1, one slot further, so the nine rounds put the
        // selector on every hotbar cell.
        frame(selected == 0 ? 0.0f : -1.0f);
        ASSERT_EQ(ui.getSelectorIndex(), selected);
        // Every drawn cell's corners and centre hit exactly the slot it was drawn for.
        std::vector<OverlayRecord> cells = quads(TILE);
        // The selector's quad takes the place of a hotbar cell, which has no tile of its own. It
        // is the last 1 in the sum below.
        for (const OverlayRecord& s : quads(14)) cells.push_back(s);
        ASSERT_EQ(cells.size(), 9u + 4u + 1u + 3u + 1u);
        for (const OverlayRecord& cell : cells) {
            const vec2 corner(cell.position.x, cell.position.y);
            ASSERT_EQ(cell.size, vec2(SlotHit::CELL_SIZE, SlotHit::CELL_SIZE));
            const vec2 centre = corner + cell.size * 0.5f;
            // Counts matches over all three kinds of slot. Zero would mean a drawn cell that
            // cannot be clicked, two would mean overlapping slots.
            int hits = 0;
            for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) {
                if (SlotHit::insideHotbarSlot(centre, k)) {
                    ++hits;
                    EXPECT_EQ(cell.uiTexture, InterfaceTexture::kHotbarSelector);
                    EXPECT_EQ(k, selected);
                }
                if (SlotHit::insideStorageSlot(centre, k)) {
                    ++hits;
                    EXPECT_EQ(corner, inventory.slots[INVENTORY_STORAGE_FIRST + k].position);
                }
            }
            Furnace* furnace = furnaces.get(0);
            // Crafting and furnace slots are hit by their stored position, unlike the two rows,
            // which are hit by index.
            std::vector<const UserInventorySlot*> anchored = {&craftOf(ui).result, furnace->getFuelSlot(),
                                                              furnace->getResourceSlot(), furnace->getResultSlot()};
            for (int k = 0; k < 4; ++k) anchored.push_back(&craftOf(ui).cell(k));
            for (const UserInventorySlot* slot : anchored) {
                if (!SlotHit::insideAnchoredSlot(centre, slot->position)) continue;
                ++hits;
                EXPECT_EQ(corner, slot->position);
                // The far corner, a full cell size from the anchor, still counts as inside.
                EXPECT_TRUE(SlotHit::insideAnchoredSlot(corner + cell.size, slot->position));
            }
            EXPECT_EQ(hits, 1) << corner.x << "," << corner.y;
        }
    }
}

// An open furnace outranks the screen's flag: with the flag cleared, the next frame sets it again
// and the furnace stays open.
TEST_F(UserInterfaceTest, OpenFurnaceForcesTheScreenOpen) {
    furnaces.push(vec3(1.0f, 51.0f, 1.0f));
    furnaces.get(0)->setState(true);
    ui.setInventoryState(true);
    frame();
    ui.setInventoryState(false);  // the frame loop's E toggle
    frame();
    EXPECT_TRUE(ui.isInInventory());
    EXPECT_TRUE(furnaces.get(0)->getState());
}

TEST_F(UserInterfaceTest, EOrEscapeClosesEveryOpenFurnaceAndTheScreen) {
    for (int key : {VirtualKey::kE, VirtualKey::kEscape}) {
        // Starts the second key with an empty list, so that indices 0 to 2 mean the new furnaces.
        furnaces.furnaces.clear();
        furnaces.push(vec3(1.0f, 51.0f, 1.0f));
        furnaces.push(vec3(3.0f, 51.0f, 1.0f));
        furnaces.push(vec3(5.0f, 51.0f, 1.0f));
        furnaces.get(0)->setState(true);
        // Opens the first and the last with a closed one between, so closing only the first open
        // furnace found would not pass.
        furnaces.get(2)->setState(true);
        ui.setInventoryState(true);
        Win32_Keys::setKeyPressed(key, true);
        frame();
        // Released before the next round, so that each key is tested alone.
        Win32_Keys::setKeyPressed(key, false);
        EXPECT_FALSE(ui.isInInventory()) << key;
        for (int j = 0; j < 3; ++j) EXPECT_FALSE(furnaces.get(j)->getState()) << key << " " << j;
    }
}

// Escape closes the screen only along with a furnace. One exists here but is not open, so the
// screen stays.
TEST_F(UserInterfaceTest, EscapeWithoutAnOpenFurnaceKeepsTheScreen) {
    furnaces.push(vec3(1.0f, 51.0f, 1.0f));
    ui.setInventoryState(true);
    Win32_Keys::setKeyPressed(VirtualKey::kEscape, true);
    frame();
    EXPECT_TRUE(ui.isInInventory());
}

TEST_F(UserInterfaceTest, FurnaceSlotsTakeAndShowCounts) {
    furnaces.push(vec3(1.0f, 51.0f, 1.0f));
    Furnace* furnace = furnaces.get(0);
    furnace->setState(true);
    furnace->getResultSlot()->id = GOLD_INGOT;
    furnace->getResultSlot()->count = 7;
    furnace->getResourceSlot()->id = -1;  // after the last ore: id empty, count 0
    furnace->getResourceSlot()->count = 0;
    ui.setInventoryState(true);
    frame();
    std::vector<std::string> texts;
    for (const OverlayRecord& r : labels()) texts.push_back(r.text);
    // The emptied input slot and the unused fuel slot give no label, not even a "0"; the seconds
    // are shown at 0 all the same.
    EXPECT_EQ(texts, (std::vector<std::string>{"7", "0"}));  // output count, smelting seconds
    click(vec2(600.0f, 520.0f), true);                       // half-grab press on the output takes all
    EXPECT_EQ(ui.getGrabItem().id, GOLD_INGOT);
    EXPECT_EQ(ui.getGrabItem().count, 7);
    EXPECT_TRUE(furnaces.get(0)->getResultSlot()->isEmpty());
}

TEST_F(UserInterfaceTest, GridAndResultCountsSitInsideTheirCells) {
    ui.setInventoryState(true);
    UserInventoryCraft& craft = craftOf(ui);
    craft.cell(2).id = LEAVES;
    craft.cell(2).count = 3;
    // Draws the leaves' count once. The next frame must show two labels only, so nothing of the
    // emptied cell 2 may linger.
    frame();
    craft.cell(2).id = -1;
    craft.cell(2).count = -1;
    craft.cell(0).id = LOG;
    craft.cell(0).count = 2;
    frame();  // the match gives 6 planks
    std::vector<OverlayRecord> counts = labels();
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].text, "2");
    EXPECT_EQ(counts[0].position.y, 480.0f + 54.0f + UserInterface::LABEL_Y_OFFSET);
    EXPECT_FLOAT_EQ(counts[0].position.x, 699.0f + 24.5f - widthOf("2") / 2.0f);
    EXPECT_EQ(counts[1].text, "6");
    EXPECT_EQ(counts[1].position.y, 505.0f + 64.0f + UserInterface::LABEL_Y_OFFSET);
    // The tightest upper bound on the offset: 569 plus the offset plus 8 must not pass 554, which
    // needs -23 or less.
    EXPECT_LE(counts[1].position.y + 8.0f, 505.0f + 49.0f);
    EXPECT_GE(counts[0].position.y, 480.5f);
    EXPECT_LE(counts[0].position.y + 8.0f, 480.5f + 49.0f);
}

// 1 to 9 pick hotbar slots 0 to 8 (in Classic too), open screen or not; a digit bound to an
// action is that action's only.
TEST_F(UserInterfaceTest, NumberKeysSelectTheHotbarSlotUnlessBoundToAnAction) {
    // Queues the presses and then begins a frame, which makes them that frame's presses; an empty
    // list gives a frame without any. The second field is simply 10 above the key, to keep the two
    // numbers apart.
    const auto pressKeys = [](std::initializer_list<int> virtualKeys) {
        for (int key : virtualKeys) Win32_Presses::pressEvent(InputPress{false, 10 + key, key});
        Win32_Keys::beginFrame();
    };
    for (bool open : {false, true}) {
        UserInterface fresh{inventory, craft, grab, furnaces};
        fresh.setInventoryState(open);
        pressKeys({'5'});
        fresh.takeNumberKeys();
        EXPECT_EQ(fresh.getSelectorIndex(), 4);
        pressKeys({'9', '2'});  // two in one frame: the last one counts
        fresh.takeNumberKeys();
        EXPECT_EQ(fresh.getSelectorIndex(), 1);
        pressKeys({'0', 'Q'});
        fresh.takeNumberKeys();
        EXPECT_EQ(fresh.getSelectorIndex(), 1) << "only 1 to 9";
        pressKeys({});
        fresh.takeNumberKeys();
        EXPECT_EQ(fresh.getSelectorIndex(), 1) << "a key acts on the frame it is pressed";
    }
    Settings bound;
    // The binding holds 10 + '3', the second field that pressKeys() gives for that key, and not
    // the key itself.
    bound.binding(GameAction::Jump) = InputBinding{InputBinding::Device::Key, 10 + '3'};
    ui.setSettings(bound);
    pressKeys({'3'});
    ui.takeNumberKeys();
    EXPECT_EQ(ui.getSelectorIndex(), 0) << "3 jumps now";
    pressKeys({'4'});
    ui.takeNumberKeys();
    EXPECT_EQ(ui.getSelectorIndex(), 3);
    // Begins one more frame without presses, so the 4 does not remain for the next test.
    pressKeys({});
}

// Shift-click moves a stack between the rows, with the comfort on; without it Shift changes nothing.
TEST_F(UserInterfaceTest, ShiftClickMovesAStackToTheOtherRowWithTheComfort) {
    // Adding 24 to a cell's corner gives a point near the middle of its 49 units.
    const vec2 hotbar2 = SlotHit::hotbarCell(2) + vec2(24.0f, 24.0f);
    const vec2 storage0 = SlotHit::storageCell(0) + vec2(24.0f, 24.0f);
    ui.setInventoryState(true);
    put(2, LOG, 5);
    put(9, STONE, 1);
    put(11, LOG, 2);
    // 16 is the virtual key of Shift. It stays down through every click until it is released near
    // the end.
    Win32_Keys::setKeyPressed(16, true);
    click(hotbar2);
    EXPECT_EQ(inventory.slots[2].id, -1) << "plain Shift is a plain click: the stack is on the pointer";
    EXPECT_EQ(ui.getGrabItem().id, LOG);
    click(hotbar2);  // put back

    Settings comfort;
    ChoosePlayStyle(comfort, PlayStyle::Comfort);
    ui.setSettings(comfort);
    click(hotbar2);
    EXPECT_TRUE(inventory.slots[2].isEmpty());
    // The 5 logs pass over slot 9, which holds stone, and join the 2 in slot 11.
    EXPECT_EQ(inventory.slots[11].count, 7) << "onto the first stack of its id in the storage row";
    EXPECT_TRUE(ui.getGrabItem().isEmpty());
    click(storage0);
    // Slot 2 is free again as well, but slot 0 comes first.
    EXPECT_EQ(inventory.slots[0].id, STONE) << "into the hotbar's first empty slot";
    EXPECT_TRUE(inventory.slots[9].isEmpty());
    Win32_Keys::setKeyPressed(16, false);
    click(storage0 + vec2(84.0f, 0.0f));  // slot 11 without Shift: onto the pointer
    EXPECT_EQ(ui.getGrabItem().count, 7);
}
