/*
 * Runs the inventory screen's logic and records the frame's overlay as a list of calls, which
 * draw() later replays into the overlay. update() empties the list, adds quads, moves the
 * selector, turns mouse presses into slot clicks for the sink, and adds the count labels last. The
 * pointer position and the settings have to be set before update(), which reads them throughout.
 * inventoryState decides which parts run, and it can change halfway through a frame, when a
 * furnace screen closes or is found open.
 */
#include "ui/user_interface.h"

#include <cmath>
#include <utility>

#include "content/texture_ids.h"
#include "content/vorrel_content.h"
#include "engine/gl_pass.h"
#include "engine/texture.h"
#include "engine/input.h"
#include "engine/virtual_keys.h"
#include "inventory/craft_recipes.h"
#include "inventory/furnace.h"
#include "inventory/slot_hit.h"
#include "ui/key_bindings.h"

// The Creative row is drawn and hit-tested by CREATIVE_CELLS, and cell k shows the block GRASS +
// k, so both counts have to change together.
static_assert(SlotHit::CREATIVE_CELLS == kCreativeBlocks, "the Creative row holds every block kind");

namespace {
constexpr int SELECTOR_LAST = INVENTORY_HOTBAR_SLOTS - 1;
const vec4 WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const vec4 YELLOW(1.0f, 1.0f, 0.0f, 1.0f);
const vec2 ICON_INSET(SlotHit::ICON_INSET, SlotHit::ICON_INSET);

// The hotbar strip spans the nine cells at their pitch.
const vec2 HOTBAR_STRIP_SIZE(SlotHit::ROW_PITCH*(SlotHit::ROW_CELLS - 1) + SlotHit::CELL_SIZE, SlotHit::CELL_SIZE);
// Count labels name their height below their row's cells (the overlay raises them into it).
constexpr float HOTBAR_LABEL_Y = SlotHit::HOTBAR_TOP + 61.0f;
constexpr float STORAGE_LABEL_Y = SlotHit::STORAGE_TOP + 54.0f;
}  // namespace

UserInterface::UserInterface(UserInventory& inventory, UserInventoryCraft& craft, UserInventoryGrabItem& grab,
                             FurnaceHandler& furnaces, ClickSink clicks)
    : inventory(inventory), craft(craft), grabItem(grab), furnaces(furnaces), clicks_(std::move(clicks)) {
    // The default sink captures this, so the object has to stay where it was constructed; a copy's
    // sink would still work on the first object.
    if (!clicks_)
        clicks_ = [this](const SlotClick& click) {
            // this-> picks the members, because the constructor's parameters have the same names
            // and are not captured. grabItem needs none: its parameter is called grab.
            ApplySlotClick(this->inventory, this->craft, grabItem, this->furnaces, click);
        };
    // Hotbar slots store where their icon goes, while storage, grid and result slots store their
    // cell's corner. That is why ICON_INSET is added when those icons are drawn but not for the
    // hotbar's.
    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k)
        inventory.slots[k].position = SlotHit::hotbarCell(k) + SlotHit::HOTBAR_ICON_OFFSET;
    for (int k = INVENTORY_STORAGE_FIRST; k < INVENTORY_SLOT_COUNT; ++k)
        inventory.slots[k].position = SlotHit::storageCell(k - INVENTORY_STORAGE_FIRST);
    // The grid is numbered by columns: cells 0 and 1 are the left column from top to bottom, 2 and
    // 3 the right one, 51 units apart both ways.
    craft.cell(0).position = vec2(699.5f, 480.5f);
    craft.cell(1).position = vec2(699.5f, 531.5f);
    craft.cell(2).position = vec2(750.5f, 480.5f);
    craft.cell(3).position = vec2(750.5f, 531.5f);
    craft.result.position = vec2(802.5f, 505.0f);
    // A missing font only costs the numbers; the game goes on without them.
    (void)globalText.loadFromFile("vorrel/fonts/dp.otf", 8);
}

// A quad shows either an interface texture or an item icon; -1 marks the one not used, as
// drawIcon() and drawTile() pass it.
void UserInterface::quad(vec2 anchor, float z, vec2 size, int uiTexture, int iconId) {
    Call call{Call::Kind::Quad, anchor, z, size, uiTexture, iconId};
    calls_.push_back(call);
}

void UserInterface::labelColour(vec4 colour) {
    Call call{Call::Kind::LabelColour};
    call.colour = colour;
    calls_.push_back(call);
}

void UserInterface::label(int value, float centreX, float y, float z) {
    Call call{Call::Kind::Label, vec2(centreX, y), z};
    call.value = value;
    calls_.push_back(call);
}

void UserInterface::drawIcon(vec2 anchor, float z, int iconId) {
    quad(anchor, z, vec2(SlotHit::ICON_SIZE, SlotHit::ICON_SIZE), -1, iconId);
}

void UserInterface::drawTile(vec2 anchor, float z) {
    quad(anchor, z, vec2(SlotHit::CELL_SIZE, SlotHit::CELL_SIZE), InterfaceTexture::kInventoryTile, -1);
}

// A furnace screen's three cells and their icons; the counts and seconds beside them are the
// labels'.
void UserInterface::drawFurnaceCells(const Furnace& furnace) {
    Furnace& cells = const_cast<Furnace&>(furnace);  // the slot getters are not const; nothing here writes
    beginQuads();
    const vec2 cell(SlotHit::CELL_SIZE, SlotHit::CELL_SIZE);
    const vec2 icon(SlotHit::ICON_SIZE, SlotHit::ICON_SIZE);
    const vec2 inset(SlotHit::ICON_INSET, SlotHit::ICON_INSET);
    // All three tiles go at 0.11 and the icons at 0.12, with the furnace labels at 0.13, so the
    // depth test can keep the layers apart.
    for (const UserInventorySlot* slot : {cells.getResourceSlot(), cells.getFuelSlot(), cells.getResultSlot()})
        quad(slot->position, 0.11f, cell, InterfaceTexture::kInventoryTile, -1);
    for (const UserInventorySlot* slot : {cells.getResultSlot(), cells.getFuelSlot(), cells.getResourceSlot()})
        if (!slot->isEmpty()) quad(slot->position + inset, 0.12f, icon, -1, slot->id);
}

// Tests one slot and hands over at most one click. The furnace is named by its world position, not
// by its index in the list; other areas leave that at zero. With the default sink the slots have
// already changed when this returns.
void UserInterface::clickIf(bool inside, SlotArea area, int index, vec3 furnace) {
    if (!UserInventoryHandler::pressedInside(inside)) return;
    clicks_(SlotClick{area, index, furnace, UserInventoryHandler::grabHeld()});
}

void UserInterface::runFurnaceScreens() {
    for (int j = 0; j < furnaces.getSize(); ++j) {
        Furnace* furnace = furnaces.get(j);
        if (!furnace->getState()) continue;
        const vec3 at = furnace->getPosition();
        // Clicks change slots, never the list of furnaces.
        clickIf(SlotHit::insideAnchoredSlot(mousePosition, furnace->getFuelSlot()->position), SlotArea::FurnaceFuel, 0,
                at);
        clickIf(SlotHit::insideAnchoredSlot(mousePosition, furnace->getResourceSlot()->position),
                SlotArea::FurnaceInput, 0, at);
        clickIf(SlotHit::insideAnchoredSlot(mousePosition, furnace->getResultSlot()->position), SlotArea::FurnaceOutput,
                0, at);
        drawFurnaceCells(*furnace);
        // Both flags have to be cleared: update() looks for open furnaces after this and would set
        // inventoryState again if this one stayed open. The check runs for each open furnace, so
        // one key closes them all. The cells are listed by then, but with inventoryState false the
        // frame adds no labels beyond the hotbar's.
        if (isInputDown(inventoryKey) || Win32_Keys::isKeyPressed(VirtualKey::kEscape)) {
            furnace->setState(false);
            inventoryState = false;
        }
    }
}

void UserInterface::takeNumberKeys() {
    int count = 0;
    const InputPress* presses = Win32_Presses::framePresses(count);
    for (int i = 0; i < count; ++i) {
        const InputPress& press = presses[i];
        // The digit codes are consecutive, so the range test and the subtraction below are enough:
        // the key 3 gives slot index 2.
        if (press.mouse || press.virtualKey < VirtualKey::k1 || press.virtualKey > VirtualKey::k9) continue;
        bool bound = false;
        for (int a = 0; a < kGameActionCount && !bound; ++a)
            bound = PressAnswers(settings_.bindings[static_cast<size_t>(a)], static_cast<GameAction>(a), press);
        // With several free digits pressed in one frame, the last one wins.
        if (!bound) selectorIndex = press.virtualKey - VirtualKey::k1;
    }
}

void UserInterface::update() {
    calls_.clear();
    beginQuads();

    quad(vec2(640.0f, 360.0f), 0.0f, vec2(15.0f, 15.0f), InterfaceTexture::kCross, -1);
    quad(SlotHit::hotbarCell(0), 0.0f, HOTBAR_STRIP_SIZE, InterfaceTexture::kHotbar, -1);
    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) {
        const UserInventorySlot& slot = inventory.slots[k];
        if (!slot.isEmpty()) drawIcon(slot.position, 0.01f, slot.id);
    }
    // These icons are listed before the clicks are handled, the counts after them. A stack picked
    // up here through the default sink thus keeps its icon for this frame but already loses its
    // number.
    if (inventoryState) {
        for (int k = INVENTORY_STORAGE_FIRST; k < INVENTORY_SLOT_COUNT; ++k) {
            const UserInventorySlot& slot = inventory.slots[k];
            drawTile(slot.position, 0.0f);
            if (!slot.isEmpty()) drawIcon(slot.position + ICON_INSET, 0.01f, slot.id);
        }
        if (creative_)
            for (int k = 0; k < SlotHit::CREATIVE_CELLS; ++k) {
                drawTile(SlotHit::creativeCell(k), 0.0f);
                drawIcon(SlotHit::creativeCell(k) + ICON_INSET, 0.01f, GRASS + k);
            }
    }

    // A positive wheel delta moves the selection left; fractions truncate toward zero.
    float wheel = Win32_Mouse::getWheelDelta();
    int selection = static_cast<int>(static_cast<float>(selectorIndex) - wheel);
    // Any overshoot lands on the opposite end, however large: from 8 a delta of -1 gives 9 and so
    // 0, from 7 a delta of -3 gives 10 and also 0. From 0 a delta of 1 gives -1 and so 8.
    if (selection > SELECTOR_LAST)
        selection = 0;
    else if (selection < 0)
        selection = SELECTOR_LAST;
    selectorIndex = selection;
    quad(SlotHit::hotbarCell(selectorIndex), 0.1f, vec2(SlotHit::CELL_SIZE, SlotHit::CELL_SIZE),
         InterfaceTexture::kHotbarSelector, -1);

    if (inventoryState) {
        // Matches the grid as it stood before this frame's clicks, and before the result cell is
        // drawn and tested below.
        matchCraftRecipe(&craft);
        // The two branches exclude each other, so one press is never both a quick move and an
        // ordinary click. The Creative row, grid, result and furnaces come after them and take
        // ordinary clicks with Shift held too.
        if (settings_.comfort(ComfortOption::ShiftClick) && Win32_Keys::isKeyPressed(VirtualKey::kShift)) {
            // Shift-click: a quick move between the rows, sent as the clicks that make it.
            for (int k = 0; k < INVENTORY_SLOT_COUNT; ++k) {
                const bool hotbar = k < INVENTORY_STORAGE_FIRST;
                // k runs over both rows, while the hit tests count within one row: slot
                // INVENTORY_STORAGE_FIRST + 2 is storage cell 2.
                const int index = hotbar ? k : k - INVENTORY_STORAGE_FIRST;
                const bool inside = hotbar ? SlotHit::insideHotbarSlot(mousePosition, index)
                                           : SlotHit::insideStorageSlot(mousePosition, index);
                if (!UserInventoryHandler::pressedInside(inside)) continue;
                // The list of clicks is built once, from the slots as they are before the first
                // click is sent.
                for (const SlotClick& click : QuickMoveClicks(inventory, grabItem, k, UserInventoryHandler::grabHeld()))
                    clicks_(click);
            }
        } else {
            for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k)
                clickIf(SlotHit::insideHotbarSlot(mousePosition, k), SlotArea::Hotbar, k);
            // Storage cells are counted with the hotbar's length, here and for the labels, so the
            // two rows have to stay equally long.
            for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k)
                clickIf(SlotHit::insideStorageSlot(mousePosition, k), SlotArea::Storage, k);
        }
        if (creative_)
            for (int k = 0; k < SlotHit::CREATIVE_CELLS; ++k)
                clickIf(SlotHit::insideCreativeSlot(mousePosition, k), SlotArea::CreativeBlock, k);
        for (int k = 0; k < 4; ++k) {
            // Clicked before it is drawn, unlike the rows above, so with the default sink the cell
            // shows its new content at once.
            clickIf(SlotHit::insideAnchoredSlot(mousePosition, craft.cell(k).position), SlotArea::CraftCell, k);
            const UserInventorySlot& cell = craft.cell(k);
            drawTile(cell.position, 0.1f);
            if (!cell.isEmpty()) drawIcon(cell.position + ICON_INSET, 0.11f, cell.id);
        }
        drawTile(craft.result.position, 0.01f);
        if (!craft.result.isEmpty()) {
            drawIcon(craft.result.position + ICON_INSET, 0.1f, craft.result.id);
            // Only a result that exists can be clicked, and its icon is already listed, so it
            // still shows in the frame that takes it.
            clickIf(SlotHit::insideAnchoredSlot(mousePosition, craft.result.position), SlotArea::CraftResult, 0);
        }
        // Comes after the clicks on rows, grid and result but before the furnaces': a stack taken
        // from a furnace gets its icon on the pointer one frame later.
        if (!grabItem.isEmpty()) drawIcon(mousePosition - vec2(12.0f, 12.0f), 0.11f, grabItem.id);
        runFurnaceScreens();
        // Has to stay behind every click test of the frame, since it updates the button history
        // they depend on.
        UserInventoryHandler::applyMouseLogic();
    }

    // Checked after the screen's own logic, so a furnace opened from the world this frame shows
    // only its labels now and its cells and rules from the next frame on.
    for (int j = 0; j < furnaces.getSize(); ++j)
        if (furnaces.get(j)->getState()) inventoryState = true;

    beginLabels();

    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) {
        const UserInventorySlot& slot = inventory.slots[k];
        if (slot.isEmpty()) continue;
        labelColour(k == selectorIndex ? YELLOW : WHITE);
        label(slot.count, SlotHit::cellCentreX(SlotHit::hotbarCell(k).x), HOTBAR_LABEL_Y, 0.01f);
    }
    // The colour holds for all labels that follow, so without this a selected last slot would turn
    // the remaining counts yellow.
    labelColour(WHITE);

    if (!inventoryState) return;
    for (int j = 0; j < furnaces.getSize(); ++j) {
        Furnace* furnace = furnaces.get(j);
        if (!furnace->getState()) continue;
        for (const UserInventorySlot* slot :
             {furnace->getFuelSlot(), furnace->getResourceSlot(), furnace->getResultSlot()}) {
            if (slot->id == -1) continue;
            label(slot->count, SlotHit::cellCentreX(slot->position.x), slot->position.y + SlotHit::CELL_SIZE, 0.13f);
        }
        const UserInventorySlot* output = furnace->getResultSlot();
        // The furnace's interval stands half a cell left of the output slot and is shown even when
        // all three slots are empty.
        label(furnace->getInterval(), output->position.x - SlotHit::CELL_SIZE / 2.0f, output->position.y + 28.5f,
              0.13f);
    }
    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) {
        const UserInventorySlot& slot = inventory.slots[INVENTORY_STORAGE_FIRST + k];
        if (!slot.isEmpty()) label(slot.count, SlotHit::cellCentreX(SlotHit::storageCell(k).x), STORAGE_LABEL_Y, 0.01f);
    }
    if (!grabItem.isEmpty()) label(grabItem.count, mousePosition.x, mousePosition.y + 25.0f, 0.11f);
    for (int k = 0; k < 4; ++k) {
        const UserInventorySlot& cell = craft.cell(k);
        if (cell.count == -1) continue;
        // The cells lie on half units; the label is placed from the whole part: 480.5 becomes 480,
        // and the label's y 534.
        float tx = std::trunc(cell.position.x);
        float ty = std::trunc(cell.position.y);
        label(cell.count, SlotHit::cellCentreX(tx), ty + 54.0f, 0.11f);
    }
    if (!craft.result.isEmpty())
        label(craft.result.count, SlotHit::cellCentreX(craft.result.position.x), craft.result.position.y + 64.0f,
              0.11f);
}

void UserInterface::draw() {
    // One pass: the depth test layers the overlay's quads over a cleared depth buffer, blending
    // lets their transparent texels through; what it changes is put back.
    const GLPass pass;
    GLNative::clearDepthBufffer();
    // The order matters, because a colour call affects the labels after it. The list is only read,
    // so drawing again without an update() shows the same frame.
    for (const Call& call : calls_) {
        switch (call.kind) {
        case Call::Kind::BeginQuads: overlay.beginQuads(); break;
        case Call::Kind::Quad: overlay.quad(call.anchor, call.z, call.size, call.uiTexture, call.iconId); break;
        case Call::Kind::BeginLabels: overlay.beginLabels(); break;
        case Call::Kind::LabelColour: overlay.labelColour(call.colour); break;
        case Call::Kind::Label: overlay.label(call.value, call.anchor.x, call.anchor.y, call.z); break;
        }
    }
}
