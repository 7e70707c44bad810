#pragma once
// The drawing of dropped items (player/dropped_item.h): a 1 x 1 quad hovering and bobbing above
// each item's position, turned toward the camera, lit by its cell's block light or the sky light
// scaled by the camera's sky factor, with the basic shader.
// Contract: draws only; the bobbing is advanced by the items' update. draw() is one GL pass
// (engine/gl_pass.h): it sets every uniform of the basic shader it reads (the camera's matrices
// included) and puts back the GL state it changed. One quad serves every item. Without loaded
// content (tests, headless runs) it draws nothing.
#include "engine/math.h"
#include "engine/rectangle.h"
#include "engine/view_camera.h"

class DroppedItemHander;
class World;

class DroppedItemsDrawing {
public:
    DroppedItemsDrawing();
    // Every item not picked up, turned toward the camera's eye.
    void draw(const DroppedItemHander& items, const World& world, const ViewCamera& camera);

private:
    GLManualRectangle rectangle_;
};
