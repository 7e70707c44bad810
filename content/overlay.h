#pragma once
// Overlay: the drawing calls of the 2-D overlay, shared by the HUD and the furnace screens, so
// that everything the overlay draws passes one place a recorder can watch.
// Contract:
//  - Drawing space 1280 x 720, origin top left, y down: the projection is
//    Math::ortho(0, 1280, 720, 0, -1, 1). z only layers the quads.
//  - beginQuads() binds the ui shader with the projection, white and its sampler on unit 0. quad() draws the one unit
//    rectangle under translate(anchor, z) then scale(size): the anchor is its top left corner.
//    It binds the item icon `iconId` (a VorrelContent::sideTextures index) when that is not
//    negative, else the interface texture `uiTexture` (a textures_items index).
//  - beginLabels() binds the text shader with the projection, white and its sampler on unit 0. label() draws a number
//    as a plain decimal string, its width centred on centreX and its top at y + LABEL_Y_OFFSET;
//    labelColour() sets the colour of the labels after it.
//  - Without loaded content nothing reaches the GPU but every call still reaches the recorder,
//    which receives each quad and label as it would be drawn (tests and diagnostics).
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/rectangle.h"

struct OverlayRecord {
    enum class Kind { Quad, Label };
    Kind kind = Kind::Quad;
    vec3 position{0.0f, 0.0f, 0.0f};  // model translation (labels: after centring and offset)
    vec2 size{0.0f, 0.0f};            // quads only
    int uiTexture = -1;               // VorrelContent::textures_items index, quads only
    int iconId = -1;                  // VorrelContent::sideTextures index, quads only
    std::string text;                 // labels only
    vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
};

class Overlay {
public:
    // The layout names each count's height by a point at or below the bottom of its cell, but
    // GLText draws its 8-unit glyphs from the top of the line downwards. One constant raise puts
    // every count inside its cell: hotbar and result counts in the strip under the icon, storage
    // and grid counts over the icon's lower edge, furnace counts over the icon's middle.
    static constexpr float LABEL_Y_OFFSET = -23.0f;

    void beginQuads();
    void quad(vec2 anchor, float z, vec2 size, int uiTexture, int iconId);
    void beginLabels();
    void labelColour(vec4 colour);
    void label(int value, float centreX, float y, float z);

    void setRecorder(std::vector<OverlayRecord>* sink) { recorder = sink; }

private:
    GLManualRectangle rectangle;
    vec4 textColour{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<OverlayRecord>* recorder = nullptr;
};
