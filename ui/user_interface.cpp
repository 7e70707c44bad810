#include "ui/user_interface.h"

#include <cmath>

#include "content/texture_ids.h"
#include "content/vorrel_content.h"
#include "engine/gl_pass.h"
#include "engine/input.h"
#include "engine/virtual_keys.h"
#include "inventory/craft_recipes.h"
#include "inventory/furnace.h"
#include "inventory/slot_hit.h"
#include "ui/key_bindings.h"

namespace {
constexpr int SELECTOR_LAST = INVENTORY_HOTBAR_SLOTS - 1;
const vec4 WHITE(1.0f, 1.0f, 1.0f, 1.0f);
const vec4 YELLOW(1.0f, 1.0f, 0.0f, 1.0f);
const vec2 ICON_INSET(SlotHit::ICON_INSET, SlotHit::ICON_INSET);

// The hotbar strip spans the nine cells at their pitch.
const vec2 HOTBAR_STRIP_SIZE(SlotHit::ROW_PITCH * (SlotHit::ROW_CELLS - 1) + SlotHit::CELL_SIZE, SlotHit::CELL_SIZE);
// Count labels name their height below their row's cells (the overlay raises them into it).
constexpr float HOTBAR_LABEL_Y = SlotHit::HOTBAR_TOP + 61.0f;
constexpr float STORAGE_LABEL_Y = SlotHit::STORAGE_TOP + 54.0f;
}  // namespace

UserInterface::UserInterface(UserInventory& inventory, FurnaceHandler& furnaces)
    : inventory(inventory), furnaces(furnaces) {
    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k)
        inventory.slots[k].position = SlotHit::hotbarCell(k) + SlotHit::HOTBAR_ICON_OFFSET;
    for (int k = INVENTORY_STORAGE_FIRST; k < INVENTORY_SLOT_COUNT; ++k)
        inventory.slots[k].position = SlotHit::storageCell(k - INVENTORY_STORAGE_FIRST);
    craft.cell(0).position = vec2(699.5f, 480.5f);
    craft.cell(1).position = vec2(699.5f, 531.5f);
    craft.cell(2).position = vec2(750.5f, 480.5f);
    craft.cell(3).position = vec2(750.5f, 531.5f);
    craft.result.position = vec2(802.5f, 505.0f);
    // A missing font only costs the numbers; the game goes on without them.
    (void)globalText.loadFromFile("vorrel/fonts/dp.otf", 8);
}

void UserInterface::drawIcon(vec2 anchor, float z, int iconId) {
    overlay.quad(anchor, z, vec2(SlotHit::ICON_SIZE, SlotHit::ICON_SIZE), -1, iconId);
}

void UserInterface::drawTile(vec2 anchor, float z) {
    overlay.quad(anchor, z, vec2(SlotHit::CELL_SIZE, SlotHit::CELL_SIZE), InterfaceTexture::kInventoryTile, -1);
}

void UserInterface::runFurnaceScreens() {
    for (int j = 0; j < furnaces.getSize(); ++j) {
        Furnace* furnace = furnaces.get(j);
        if (!furnace->getState()) continue;
        UserInventoryHandler::basicSlotLogic(mousePosition, furnace->getFuelSlot(), &grabItem);
        UserInventoryHandler::basicSlotLogic(mousePosition, furnace->getResourceSlot(), &grabItem);
        UserInventoryHandler::resultSlotLogic(mousePosition, furnace->getResultSlot(), &grabItem);
        furnace->drawInterface(overlay);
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
        if (press.mouse || press.virtualKey < VirtualKey::k1 || press.virtualKey > VirtualKey::k9) continue;
        bool bound = false;
        for (int a = 0; a < kGameActionCount && !bound; ++a)
            bound = PressAnswers(settings_.bindings[static_cast<size_t>(a)], static_cast<GameAction>(a), press);
        if (!bound) selectorIndex = press.virtualKey - VirtualKey::k1;
    }
}

void UserInterface::draw() {
    // One pass: the depth test layers the overlay's quads over a cleared depth buffer, blending
    // lets their transparent texels through; what it changes is put back.
    const GLPass pass;
    GLNative::clearDepthBufffer();
    overlay.beginQuads();

    overlay.quad(vec2(640.0f, 360.0f), 0.0f, vec2(15.0f, 15.0f), InterfaceTexture::kCross, -1);
    overlay.quad(SlotHit::hotbarCell(0), 0.0f, HOTBAR_STRIP_SIZE, InterfaceTexture::kHotbar, -1);
    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) {
        const UserInventorySlot& slot = inventory.slots[k];
        if (!slot.isEmpty()) drawIcon(slot.position, 0.01f, slot.id);
    }
    if (inventoryState) {
        for (int k = INVENTORY_STORAGE_FIRST; k < INVENTORY_SLOT_COUNT; ++k) {
            const UserInventorySlot& slot = inventory.slots[k];
            drawTile(slot.position, 0.0f);
            if (!slot.isEmpty()) drawIcon(slot.position + ICON_INSET, 0.01f, slot.id);
        }
    }

    // A positive wheel delta moves the selection left; fractions truncate toward zero.
    float wheel = Win32_Mouse::getWheelDelta();
    int selection = static_cast<int>(static_cast<float>(selectorIndex) - wheel);
    if (selection > SELECTOR_LAST)
        selection = 0;
    else if (selection < 0)
        selection = SELECTOR_LAST;
    selectorIndex = selection;
    overlay.quad(SlotHit::hotbarCell(selectorIndex), 0.1f, vec2(SlotHit::CELL_SIZE, SlotHit::CELL_SIZE),
                 InterfaceTexture::kHotbarSelector, -1);

    if (inventoryState) {
        matchCraftRecipe(&craft);
        if (settings_.comfort(ComfortOption::ShiftClick) && Win32_Keys::isKeyPressed(VirtualKey::kShift)) {
            for (int k = 0; k < INVENTORY_SLOT_COUNT; ++k)
                UserInventoryHandler::quickMoveSlotLogic(inventory, mousePosition, k, &grabItem);
        } else {
            for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k)
                UserInventoryHandler::basicHotbarSlotLogic(inventory, mousePosition, k, &grabItem);
            for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k)
                UserInventoryHandler::basicInventorySlotLogic(inventory, mousePosition, k, &grabItem);
        }
        for (int k = 0; k < 4; ++k) {
            UserInventorySlot& cell = craft.cell(k);
            UserInventoryHandler::basicSlotLogic(mousePosition, &cell, &grabItem);
            drawTile(cell.position, 0.1f);
            if (!cell.isEmpty()) drawIcon(cell.position + ICON_INSET, 0.11f, cell.id);
        }
        drawTile(craft.result.position, 0.01f);
        if (!craft.result.isEmpty()) {
            drawIcon(craft.result.position + ICON_INSET, 0.1f, craft.result.id);
            UserInventoryHandler::resultCraftSlotLogic(mousePosition, &craft, &grabItem);
        }
        if (!grabItem.isEmpty()) drawIcon(mousePosition - vec2(12.0f, 12.0f), 0.11f, grabItem.id);
        runFurnaceScreens();
        UserInventoryHandler::applyMouseLogic();
    }

    // Checked after the screen's own logic, so a furnace opened from the world this frame shows
    // only its labels now and its cells and rules from the next frame on.
    for (int j = 0; j < furnaces.getSize(); ++j)
        if (furnaces.get(j)->getState()) inventoryState = true;

    overlay.beginLabels();

    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) {
        const UserInventorySlot& slot = inventory.slots[k];
        if (slot.isEmpty()) continue;
        overlay.labelColour(k == selectorIndex ? YELLOW : WHITE);
        overlay.label(slot.count, SlotHit::cellCentreX(SlotHit::hotbarCell(k).x), HOTBAR_LABEL_Y, 0.01f);
    }
    overlay.labelColour(WHITE);

    if (!inventoryState) return;
    for (int j = 0; j < furnaces.getSize(); ++j) {
        Furnace* furnace = furnaces.get(j);
        if (!furnace->getState()) continue;
        for (const UserInventorySlot* slot :
             {furnace->getFuelSlot(), furnace->getResourceSlot(), furnace->getResultSlot()}) {
            if (slot->id == -1) continue;
            overlay.label(slot->count, SlotHit::cellCentreX(slot->position.x), slot->position.y + SlotHit::CELL_SIZE,
                          0.13f);
        }
        const UserInventorySlot* output = furnace->getResultSlot();
        overlay.label(furnace->getInterval(), output->position.x - SlotHit::CELL_SIZE / 2.0f, output->position.y + 28.5f,
                      0.13f);
    }
    for (int k = 0; k < INVENTORY_HOTBAR_SLOTS; ++k) {
        const UserInventorySlot& slot = inventory.slots[INVENTORY_STORAGE_FIRST + k];
        if (!slot.isEmpty())
            overlay.label(slot.count, SlotHit::cellCentreX(SlotHit::storageCell(k).x), STORAGE_LABEL_Y, 0.01f);
    }
    if (!grabItem.isEmpty()) overlay.label(grabItem.count, mousePosition.x, mousePosition.y + 25.0f, 0.11f);
    for (int k = 0; k < 4; ++k) {
        const UserInventorySlot& cell = craft.cell(k);
        if (cell.count == -1) continue;
        float tx = std::trunc(cell.position.x);
        float ty = std::trunc(cell.position.y);
        overlay.label(cell.count, SlotHit::cellCentreX(tx), ty + 54.0f, 0.11f);
    }
    if (!craft.result.isEmpty())
        overlay.label(craft.result.count, SlotHit::cellCentreX(craft.result.position.x),
                      craft.result.position.y + 64.0f, 0.11f);
}
