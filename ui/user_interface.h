#pragma once
// UserInterface: the 2-D overlay of every game frame and the inventory screen's per-frame logic.
// Contract:
//  - Drawing space 1280 x 720, origin top left, y down. Every quad is the one unit rectangle
//    scaled from its anchor rightwards and downwards.
//  - update() runs in the frame's simulation phase and draw() in its draw phase: update() does
//    the frame's logic and lists, in order, what the frame shows; draw() shows that list. So a
//    frame shows the same as when logic and drawing were one pass: a cell drawn before a click
//    of the same frame shows it as it was, one drawn after shows it as it is.
//  - The frame always shows the crosshair, the hotbar, its icons, counts and the selector (moved
//    by the mouse wheel, wrapping 0 <-> 8). While the inventory screen is open, update() also
//    runs, in order: the recipe match, the mouse rules of hotbar, storage, grid, result and every
//    open furnace, then the end-of-frame button history; and the frame shows the storage row,
//    the grid, the result, the stack on the pointer and the open furnaces' slots.
//  - A click on a slot is a command (inventory/slot_click.h) handed to the click sink given to
//    the constructor, which applies it (the game's authority, or a guest's link to a server);
//    the sink's changes are what later parts of the same frame see.
//  - An open furnace keeps the screen open; the inventory key (E unless rebound) or Escape in its
//    screen closes both.
//  - The grabbed stack and the grid persist while the screen is closed; they are the player's
//    (given to the constructor), as the inventory is.
//  - Everything, the furnace screens included, is drawn through one Overlay: without loaded
//    content nothing reaches the GPU, but all logic runs; an optional recorder receives every
//    quad and label the frame draws, for tests and diagnostics.
//  - Cells are drawn where the slot rules hit them (inventory/slot_hit.h).
//  - draw() is one GL pass (engine/gl_pass.h): it sets the state and the overlay shaders' uniforms it
//    needs and puts back the GL state it changed.
//  - It shows and works the inventory and furnaces given to the constructor (one game's, which
//    outlive it), and writes the inventory's slot anchors when constructed.
//  - takeNumberKeys(): a press of 1 to 9 this frame selects hotbar slot 0 to 8, unless the
//    player has bound an action to that key (then the key is the action's only). The frame loop
//    calls it in running game frames, never while the game is paused.
//  - With the Shift-click comfort, Shift held turns the hotbar and storage rows' rules into
//    quick moves (inventory/slot_click.h, QuickMoveClicks).
//  - In a world with the Creative rule (setCreative), the open screen also shows the Creative row
//    above the crafting grid (inventory/slot_hit.h), every block kind's icon in a cell, and a click
//    there takes that block (SlotArea::CreativeBlock). Without the rule nothing of it is drawn.
#include <functional>
#include <string>
#include <vector>

#include "content/overlay.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/virtual_keys.h"
#include "inventory/inventory.h"
#include "inventory/slot_click.h"
#include "ui/settings.h"

class Furnace;
class FurnaceHandler;

class UserInterface {
public:
    static constexpr float LABEL_Y_OFFSET = Overlay::LABEL_Y_OFFSET;
    using ClickSink = std::function<void(const SlotClick&)>;

    // Without a sink, clicks are applied to the parts given here at once.
    UserInterface(UserInventory& inventory, UserInventoryCraft& craft, UserInventoryGrabItem& grab,
                  FurnaceHandler& furnaces, ClickSink clicks = {});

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
    void setCreative(bool creative) { creative_ = creative; }
    bool creative() const { return creative_; }

    void update();
    void takeNumberKeys();
    void draw();

    // The stack on the pointer and the crafting grid, for the furnace screen, tests and tools.
    UserInventoryGrabItem& getGrabItem() { return grabItem; }
    UserInventoryCraft& getCraft() { return craft; }
    void setRecorder(std::vector<OverlayRecord>* sink) { overlay.setRecorder(sink); }

private:
    // One overlay call of the frame, in the order update() made it.
    struct Call {
        enum class Kind { BeginQuads, Quad, BeginLabels, LabelColour, Label };
        Kind kind = Kind::Quad;
        vec2 anchor{0.0f};  // quads; labels: (centre x, y)
        float z = 0.0f;
        vec2 size{0.0f};
        int uiTexture = -1;
        int iconId = -1;
        int value = 0;  // labels
        vec4 colour{1.0f};
    };

    void beginQuads() { calls_.push_back(Call{Call::Kind::BeginQuads}); }
    void quad(vec2 anchor, float z, vec2 size, int uiTexture, int iconId);
    void beginLabels() { calls_.push_back(Call{Call::Kind::BeginLabels}); }
    void labelColour(vec4 colour);
    void label(int value, float centreX, float y, float z);
    void drawIcon(vec2 anchor, float z, int iconId);
    void drawTile(vec2 anchor, float z);
    void drawFurnaceCells(const Furnace& furnace);
    void runFurnaceScreens();
    // The click on a slot, if this frame's press falls on it.
    void clickIf(bool inside, SlotArea area, int index, vec3 furnace = vec3(0.0f));


    UserInventory& inventory;
    UserInventoryCraft& craft;
    UserInventoryGrabItem& grabItem;
    FurnaceHandler& furnaces;
    ClickSink clicks_;
    Overlay overlay;
    std::vector<Call> calls_;
    int selectorIndex = 0;
    vec2 mousePosition{0.0f, 0.0f};
    bool inventoryState = false;
    PhysicalInput inventoryKey{PhysicalInput::Kind::VirtualKey, VirtualKey::kE};
    Settings settings_;
    bool creative_ = false;
};
