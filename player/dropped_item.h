#pragma once
// Items lying loose in the world: a broken block, or what a destroyed furnace held.
// Contract:
//  - An item falls (gravity 58 units/s^2, at most 35 units/s) until its 1 x 1 x 1 box rests on
//    blocks of the world it is updated in, and once 0.2 s old goes into the inventory it is
//    updated with as soon as the box around the given eye comes near: the first hotbar, then
//    storage slot with the same id, else the first empty hotbar, then storage slot. A full
//    inventory leaves it lying there, tried again every frame.
//  - A long frame falls in sub-steps (player/physics_step.h), so no frame rate drops an item
//    through a floor.
//  - A picked-up item gets id -1 and is erased by the next DroppedItemHander::globalUpdate(), as
//    is an item more than 64 units below the world's bottom: nothing is ever below y 0 to stop
//    it, and items never move sideways, so it could only fall for ever.
//  - Drawn as a 1 x 1 quad hovering and bobbing above its position, turned toward the camera,
//    lit by its cell's block light or the sky light scaled by the camera's sky factor, with the
//    basic shader. DroppedItemHander::draw is one GL pass (engine/gl_pass.h): it sets every
//    uniform of the basic shader it reads (the camera's matrices included) and puts back the GL
//    state it changed.
//  - Each item owns its quad; moving items inside the list moves the ownership with them.
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/rectangle.h"
#include "engine/view_camera.h"
#include "world/gameplay_constants.h"

class World;
struct UserInventory;

class DroppedItem {
public:
    DroppedItem();

    void setPosition(vec3 value) { position = value; }
    vec3 getPosition() const { return position; }
    void setId(int value) { id = value; }
    int getId() const { return id; }
    float getFallSpeed() const { return fallSpeed; }
    bool isOnGround() const { return onGround; }
    float getAge() const { return age; }
    float getBobPhase() const { return phase; }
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

    // One frame of falling and the pickup test against the eye at `eye`.
    void update(const World& world, UserInventory& inventory, vec3 eye);
    // Advances the bobbing (unless the game is paused) and draws the quad turned toward the
    // camera's eye (not once picked up), with the basic shader bound and its camera uniforms set.
    void draw(const World& world, const ViewCamera& camera, bool advance = true);

private:
    std::unique_ptr<GLManualRectangle> rectangle;
    vec3 position{32.0f, 43.6f, 30.0f};
    int id = -1;
    float fallSpeed = 0.0f;
    bool onGround = false;
    float age = 0.0f;
    float phase = 0.0f;
};

// The items lying loose in one game, in the order they fell.
class DroppedItemHander {
public:
    std::vector<DroppedItem> droppedItems;

    // Below this height an item is gone for good (64 units under the world's bottom).
    static constexpr float LOST_BELOW_Y = Gameplay::kItemLostBelowY;

    void push(vec3 position, int id);
    // Erases picked-up and lost items (keeping the order), then updates the rest.
    void globalUpdate(const World& world, UserInventory& inventory, vec3 eye);
    void draw(const World& world, const ViewCamera& camera, bool advance = true);
};
