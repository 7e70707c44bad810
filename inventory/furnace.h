#pragma once
// Furnaces: one record per placed FURNACE block, smelting ore into ingots.
// Contract:
//  - An input smelts into what the block table says (GOLD_ORE, IRON_ORE, TIN_ORE into their
//    ingots), five seconds of frame time per item; a fuel item (LOG or PLANKS) burns for its
//    table seconds of smelting (ten).
//    Nothing moves without valid fuel, with an input that does not smelt, or with an output slot
//    holding another ingot. Progress is kept when the input is taken out or swapped.
//  - A furnace works whether or not its screen is open; update() runs once per game frame.
//  - Furnaces live by value in their FurnaceHandler's list (one handler per game session);
//    pointers returned by get() and the slot getters are valid only until the next push() or
//    terminate().
//  - Positions are the centre of the furnace's cell by the world's own cell rule
//    (World::CellCentreAt), so a record always names the cell the block was placed in.
#include <vector>

#include "content/overlay.h"
#include "engine/math.h"
#include "inventory/inventory.h"
#include "world/gameplay_constants.h"

class Furnace {
public:
    Furnace();
    Furnace(Furnace&&) noexcept = default;
    Furnace& operator=(Furnace&&) noexcept = default;

    void setState(bool open) { state = open; }
    // A saved furnace's smelt and burn, as getProgressSeconds() and getBurnTime() read them.
    void restoreTimers(float progressSeconds, float burnSeconds) {
        interval = progressSeconds;
        burnTime = burnSeconds;
    }
    bool getState() const { return state; }
    UserInventorySlot* getFuelSlot() { return &fuelSlot; }
    UserInventorySlot* getResourceSlot() { return &resourceSlot; }
    UserInventorySlot* getResultSlot() { return &resultSlot; }
    static constexpr float kSmeltSeconds = Gameplay::kSmeltSeconds;

    // Whole seconds of the current smelt, 0 to 4.
    int getInterval() const { return static_cast<int>(interval); }
    // The share of the current smelt done, and of the fuel item burning still left, each 0 to 1
    // (no fuel: none left).
    float smeltShare() const;
    float fuelShareLeft() const;

    void update();
    // Draws the three slot cells and their icons through the overlay, only while the screen is
    // open; the counts and seconds beside them are the inventory screen's.
    void drawInterface(Overlay& overlay) const;

    float getProgressSeconds() const { return interval; }
    float getBurnTime() const { return burnTime; }
    int getId() const { return id; }
    vec3 getPosition() const { return position; }

private:
    friend class FurnaceHandler;

    UserInventorySlot fuelSlot;
    UserInventorySlot resourceSlot;
    UserInventorySlot resultSlot;
    bool state = false;
    float interval = 0.0f;
    float burnTime = 0.0f;
    int id = 0;
    vec3 position{0.0f, 0.0f, 0.0f};
};

// One item a destroyed furnace lets fall, where it falls.
struct FurnaceDrop {
    vec3 position;
    int id;
};

// The furnaces of one game, in the order they were placed.
class FurnaceHandler {
public:
    std::vector<Furnace> furnaces;

    // Appends a furnace at `position` with the next serial id (0, 1, 2, ... for the game).
    void push(vec3 position);
    // Removes the furnace of the cell containing `position` and returns what it held, one
    // entry per item in fuel, input, output order, for the caller to drop into the world.
    std::vector<FurnaceDrop> terminate(vec3 position);
    // Exact centre match, per component; null if none.
    Furnace* get(vec3 position);
    // Null when out of range.
    Furnace* get(int index);
    int getSize() const;
    void globalUpdate();

private:
    int nextFurnaceId = 0;
};

// Ingot smelted from `input`, or -1 when it does not smelt (the block table's smeltsInto).
int smeltingOutputOf(int input);
// Whether `id` burns as furnace fuel (a positive fuelSeconds in the block table).
bool isFurnaceFuel(int id);
