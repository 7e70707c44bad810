#pragma once
// The drawing of dropped items (player/dropped_item.h): a 1 x 1 quad hovering and bobbing above
// each item's position, turned toward the eye, lit by its cell's block light or the sky light
// scaled by the day's sky factor.
// Contract: draws only; the bobbing is advanced by the items' update. One quad serves every item.
// Without loaded content (tests, headless runs) it draws nothing.
#include "engine/math.h"
#include "engine/rectangle.h"

class DroppedItemHander;
class World;

class DroppedItemsDrawing {
public:
    DroppedItemsDrawing();
    // Every item not picked up, with the basic shader, turned toward `eye`.
    void draw(const DroppedItemHander& items, const World& world, float skyFactor, vec3 eye);

private:
    GLManualRectangle rectangle_;
};
