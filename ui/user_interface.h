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
//  - An open furnace keeps the screen open; E or Escape in its screen closes both.
//  - The grabbed stack and the grid persist while the screen is closed.
//  - Without loaded content nothing reaches the GPU, but all logic runs; an optional recorder
//    receives every quad and label the frame would draw, for tests and diagnostics.
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/rectangle.h"
#include "inventory/inventory.h"

struct OverlayRecord {
    enum class Kind { Quad, Label };
    Kind kind = Kind::Quad;
    vec3 position{0.0f, 0.0f, 0.0f};    // model translation (labels: after centring and offset)
    vec2 size{0.0f, 0.0f};              // quads only
    int uiTexture = -1;                 // VorrelContent::textures_items index, quads only
    int iconId = -1;                    // VorrelContent::sideTextures index, quads only
    std::string text;                   // labels only
    vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
};

class UserInterface {
public:
    // The layout names each count's height by a point at or below the bottom of its cell, but
    // GLText draws its 8-unit glyphs from the top of the line downwards. One constant raise puts
    // every count inside its cell: hotbar and result counts in the strip under the icon, storage
    // and grid counts over the icon's lower edge, furnace counts over the icon's middle.
    static constexpr float LABEL_Y_OFFSET = -23.0f;

    UserInterface();

    void setMousePosition(vec2 position) { mousePosition = position; }
    int getSelectorIndex() const { return selectorIndex; }
    void setInventoryState(bool open) { inventoryState = open; }
    bool isInInventory() const { return inventoryState; }

    void draw();

    // The stack on the pointer and the crafting grid, for the furnace screen, tests and tools.
    UserInventoryGrabItem& getGrabItem() { return grabItem; }
    UserInventoryCraft& getCraft() { return craft; }
    void setRecorder(std::vector<OverlayRecord>* sink) { recorder = sink; }

private:
    void drawQuad(vec2 anchor, float z, vec2 size, int uiTexture, int iconId);
    void drawIcon(vec2 anchor, float z, int iconId) { drawQuad(anchor, z, vec2(25.0f, 25.0f), -1, iconId); }
    void drawTile(vec2 anchor, float z) { drawQuad(anchor, z, vec2(49.0f, 49.0f), TILE_TEXTURE, -1); }
    void drawLabel(int value, float x, float y, float z);  // x is the centre
    void setTextColour(vec4 colour);
    void beginQuadPass();
    void runFurnaceScreens();

    static constexpr int CROSS_TEXTURE = 12;
    static constexpr int HOTBAR_TEXTURE = 13;
    static constexpr int SELECTOR_TEXTURE = 14;
    static constexpr int TILE_TEXTURE = 15;

    GLManualRectangle rectangle;
    int selectorIndex = 0;
    vec2 mousePosition{0.0f, 0.0f};
    bool inventoryState = false;
    UserInventoryGrabItem grabItem;
    UserInventoryCraft craft;

    mat4 projection{1.0f};
    vec4 textColour{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<OverlayRecord>* recorder = nullptr;
};
