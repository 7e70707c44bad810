#pragma once
// Items lying loose in the world: a broken block, or what a destroyed furnace held.
// Contract:
//  - An item falls (gravity 58 units/s^2, at most 35 units/s) until its 1 x 1 x 1 box rests on
//    blocks of the world it is updated in, and once 0.2 s old goes into the inventory of the
//    first picker (in the order given) whose eye box comes near: the first hotbar, then storage
//    slot with the same id, else the first empty hotbar, then storage slot. A full inventory
//    leaves it to the next picker, or lying there, tried again every frame.
//  - A long frame falls in sub-steps (player/physics_step.h), so no frame rate drops an item
//    through a floor.
//  - A picked-up item gets id -1 and is erased by the next DroppedItemHander::globalUpdate(), as
//    is an item more than 64 units below the world's bottom: nothing is ever below y 0 to stop
//    it, and items never move sideways, so it could only fall for ever.
//  - The update also advances the bobbing the drawing shows (player/dropped_item_draw.h), so a
//    paused game, which does not update, keeps its items still.
//  - Plain data and rules, given the frame's time: no clock, no input, no GPU, so a server runs
//    them unchanged. Each item has a serial number, unique in its handler, that a server and its
//    guests name it by.
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "world/gameplay_constants.h"

class World;
struct UserInventory;

class DroppedItem {
public:
    void setPosition(vec3 value) { position = value; }
    vec3 getPosition() const { return position; }
    void setId(int value) { id = value; }
    int getId() const { return id; }
    float getFallSpeed() const { return fallSpeed; }
    bool isOnGround() const { return onGround; }
    float getAge() const { return age; }
    float getBobPhase() const { return phase; }
    uint32_t getSerial() const { return serial; }
    // A saved item's fall and bobbing, as the getters above read them.
    void restoreMotion(float newFallSpeed, bool newOnGround, float newAge, float newPhase) {
        fallSpeed = newFallSpeed;
        onGround = newOnGround;
        age = newAge;
        phase = newPhase;
    }
    // Light the quad is drawn with: its cell's block light or the sky light times `skyFactor`
    // (at least 0.05), full light outside the world.
    float getLightOverride(const World& world, float skyFactor) const;

    // One frame of falling, in sub-steps of `seconds`.
    void fall(const World& world, float seconds);
    // The pickup delay's clock for one frame: true once the item may be picked up (it was old
    // enough when the frame began), else it ages by `seconds`.
    bool ripen(float seconds);
    void advanceBobbing(float seconds) { phase += seconds; }

private:
    friend class DroppedItemHander;

    vec3 position{32.0f, 43.6f, 30.0f};
    int id = -1;
    float fallSpeed = 0.0f;
    bool onGround = false;
    float age = 0.0f;
    float phase = 0.0f;
    uint32_t serial = 0;
};

// Who may pick items up: an eye and the inventory it fills, with a number for the caller.
struct ItemPicker {
    vec3 eye{0.0f};
    UserInventory* inventory = nullptr;
    int player = 0;
};

// One item that went into a picker's inventory this frame.
struct ItemPickup {
    uint32_t serial = 0;
    int id = -1;
    int player = 0;
};

// The items lying loose in one game, in the order they fell.
class DroppedItemHander {
public:
    std::vector<DroppedItem> droppedItems;

    // Below this height an item is gone for good (64 units under the world's bottom).
    static constexpr float LOST_BELOW_Y = Gameplay::kItemLostBelowY;

    // Appends an item with the next serial number (or `serial`, for a guest mirroring a server;
    // later pushes number on from the highest seen). Returns its serial.
    uint32_t push(vec3 position, int id);
    uint32_t pushWithSerial(vec3 position, int id, uint32_t serial);
    // Erases picked-up and lost items (keeping the order), then lets each fall, ripen, go to the
    // first picker that takes it, and bob. Returns the pickups, in item order.
    std::vector<ItemPickup> globalUpdate(const World& world, float seconds, const std::vector<ItemPicker>& pickers);
    // The one-picker game: the player's inventory and eye.
    std::vector<ItemPickup> globalUpdate(const World& world, UserInventory& inventory, vec3 eye, float seconds) {
        return globalUpdate(world, seconds, {ItemPicker{eye, &inventory, 0}});
    }
    // The item of a serial number, null when there is none.
    DroppedItem* find(uint32_t serial);

private:
    uint32_t nextSerial_ = 1;
};

// Whether an item at `item` is within reach of an eye at `eye` (the item's generous pickup box
// against the small box round the eye, bounds inclusive).
bool InPickupRange(vec3 item, vec3 eye);
// Puts one item of `id` where a pickup puts it; false when every slot holds something else.
bool StoreInInventory(UserInventory& inventory, int id);
