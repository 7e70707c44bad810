#pragma once
// SharedHud: what a shared world adds to the HUD: the chat's lines and the line being typed at the
// bottom left, and, while Tab is held, the list of players with their round trips to the host.
// Contract:
//  - Drawn in the HUD's 1280 x 720 drawing space with the game's own font (globalText, one unit a
//    pixel, on whole units), each text on a dim box, over everything the frame drew before it: one
//    GL pass (engine/gl_pass.h) with no depth test, which sets the uniforms it reads and puts back
//    the GL state it changed. Nothing is drawn when there is nothing to show.
//  - The chat stands left of the hotbar (x 4 to 444): the field, while open, on the bottom row with
//    a caret at the cursor; above it the lines ChatLog::shown() gives, newest lowest, each wrapped
//    to the chat's width, as many rows as fit above the field (the oldest left out). Joins, leaves
//    and the host's own lines are yellow, players' lines white.
//  - The player list stands at the top, centred: "Players (N)", then a row per player in the order
//    given with the name on the left and on the right "host" for the host or the round trip
//    ("23 ms").
//  - Without loaded content nothing reaches the GPU, but every box and text still reaches the
//    recorder, as it would be drawn (tests and diagnostics).
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/rectangle.h"
#include "engine/texture.h"
#include "ui/chat.h"
#include "ui/multiplayer.h"

struct HudRecord {
    enum class Kind { Box, Text };
    Kind kind = Kind::Box;
    vec2 position{0.0f};  // top left
    vec2 size{0.0f};      // boxes only
    std::string text;     // texts only
    vec4 colour{1.0f};
};

class SharedHud {
public:
    static constexpr float kChatLeft = 4.0f, kChatWidth = 440.0f;
    static constexpr float kRowHeight = 10.0f;
    static constexpr float kFieldTop = 706.0f;
    static constexpr float kListTop = 40.0f, kListWidth = 320.0f;

    // `players`: the list to show while Tab is held, or null.
    void draw(const ChatLog& log, const ChatField& field, const std::vector<SharedPlayer>* players, double now);
    void setRecorder(std::vector<HudRecord>* sink) { recorder_ = sink; }

private:
    void box(vec2 topLeft, vec2 size, vec4 colour);
    void text(const std::string& text, vec2 topLeft, vec4 colour);
    float width(std::string_view text) const;
    bool beginDrawing();

    GLManualRectangle rectangle_;
    GLTexture white_;
    std::vector<HudRecord>* recorder_ = nullptr;
    bool drawing_ = false;  // content is loaded: boxes and texts reach the GPU
};
