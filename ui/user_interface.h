#pragma once
// UserInterface: the 2-D overlay of every game frame and the inventory screen's per-frame logic.
// Contract:
//  - Drawing space 1280 x 720, origin top left, y down. Every quad is the one unit rectangle
//    scaled from its anchor rightwards and downwards.
//  - draw() always shows the crosshair, the hotbar, its icons, counts and the selector (moved by
//    the mouse wheel, wrapping 0 <-> 8). While the inventory screen is open it also runs, in
//    order: the recipe match, the mouse rules of hotbar, storage, grid, result and every open
//    furnace, then the end-of-frame button history; and draws the storage row, the grid, the
//    result, the stack on the pointer and the open furnaces' slots.
//  - An open furnace keeps the screen open; the inventory key (E unless rebound) or Escape in its
//    screen closes both.
//  - The grabbed stack and the grid persist while the screen is closed.
//  - Everything, the furnace screens included, is drawn through one Overlay: without loaded
//    content nothing reaches the GPU, but all logic runs; an optional recorder receives every
//    quad and label the frame would draw, for tests and diagnostics.
//  - Cells are drawn where the slot rules hit them (inventory/slot_hit.h).
//  - draw() is one GL pass (engine/gl_pass.h): it sets the state and the overlay shaders' uniforms it
//    needs and puts back the GL state it changed.
//  - It shows and works the inventory and furnaces given to the constructor (one game's, which
//    outlive it), and writes the inventory's slot anchors when constructed.
//  - takeNumberKeys(): a press of 1 to 9 this frame selects hotbar slot 0 to 8, unless the
//    player has bound an action to that key (then the key is the action's only). The frame loop
//    calls it in running game frames, never while the game is paused.
//  - With the Shift-click comfort, Shift held turns the hotbar and storage rows' rules into
//    UserInventoryHandler::quickMoveSlotLogic.
#include <vector>

#include "content/overlay.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/virtual_keys.h"
#include "inventory/inventory.h"
#include "ui/settings.h"

class FurnaceHandler;

class UserInterface {
public:
    static constexpr float LABEL_Y_OFFSET = Overlay::LABEL_Y_OFFSET;

    UserInterface(UserInventory& inventory, FurnaceHandler& furnaces);

    void setMousePosition(vec2 position) { mousePosition = position; }
    vec2 getMousePosition() const { return mousePosition; }
    int getSelectorIndex() const { return selectorIndex; }
    // A saved hotbar selection, 0 to 8.
    void setSelectorIndex(int index) { selectorIndex = index; }
    void setInventoryState(bool open) { inventoryState = open; }
    bool isInInventory() const { return inventoryState; }
    // The inventory key as the player has bound it.
    void setInventoryKey(PhysicalInput key) { inventoryKey = key; }
    // The player's settings: the keys he bound and the comforts he chose.
    void setSettings(const Settings& settings) { settings_ = settings; }

    void takeNumberKeys();
    void draw();

    // The stack on the pointer and the crafting grid, for the furnace screen, tests and tools.
    UserInventoryGrabItem& getGrabItem() { return grabItem; }
    UserInventoryCraft& getCraft() { return craft; }
    void setRecorder(std::vector<OverlayRecord>* sink) { overlay.setRecorder(sink); }

private:
    void drawIcon(vec2 anchor, float z, int iconId);
    void drawTile(vec2 anchor, float z);
    void runFurnaceScreens();


    UserInventory& inventory;
    FurnaceHandler& furnaces;
    Overlay overlay;
    int selectorIndex = 0;
    vec2 mousePosition{0.0f, 0.0f};
    bool inventoryState = false;
    PhysicalInput inventoryKey{PhysicalInput::Kind::VirtualKey, VirtualKey::kE};
    UserInventoryGrabItem grabItem;
    UserInventoryCraft craft;
    Settings settings_;
};
