#pragma once
// The drawing of planted saplings (player/saplings.h): two upright quads crossed at right angles
// in the middle of each sapling's cell, standing on the cell's floor, with the sapling item's
// picture, lit as a dropped item is (world/cell_light.h), with the basic shader.
// Contract: draws only. draw() is one GL pass (engine/gl_pass.h): it sets every uniform of the
// basic shader it reads and puts back the GL state it changed. Nothing without saplings, and
// nothing without loaded content (tests, headless runs).
#include "engine/math.h"
#include "engine/rectangle.h"
#include "engine/view_camera.h"

class Saplings;
class World;

class SaplingsDrawing {
public:
    static constexpr float kWidth = 1.4f, kHeight = 1.6f;  // world units: a small plant in a 2-unit cell

    SaplingsDrawing();
    void draw(const Saplings& saplings, const World& world, const ViewCamera& camera);

private:
    GLManualRectangle rectangle_;
};
