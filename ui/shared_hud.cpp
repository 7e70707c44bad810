/*
 * Draws the chat and the player list as coloured boxes with text on top. draw() lays out the chat
 * rows, the typing field and the list in turn and sends each piece through box() or text(), which
 * copy it to the recorder, if one is set, and then to the GPU if drawing_ is set. beginDrawing()
 * has to run before them, because it decides drawing_ and makes the white texture. Measuring and
 * printing share the one globalText, so its string changes with each measurement.
 */
#include "ui/shared_hud.h"

#include <algorithm>
#include <cmath>

#include "content/vorrel_content.h"
#include "engine/gl_buffers.h"
#include "engine/gl_pass.h"
#include "net/text_rules.h"

namespace {

const vec4 kBoxColour(0.0f, 0.0f, 0.0f, 0.4f);
const vec4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);
const vec4 kHostYellow(1.0f, 1.0f, 0.4f, 1.0f);
constexpr float kPadding = 2.0f;
constexpr float kTextInset = 1.0f;  // the text's top below its box's top

bool contentLoaded() {
    return VorrelContent::shaders != nullptr && VorrelContent::shaderUniforms != nullptr && globalText.isLoaded();
}

mat4 drawingSpace() { return Math::ortho(0.0f, 1280.0f, 720.0f, 0.0f, -1.0f, 1.0f); }

}  // namespace

// Measures by replacing globalText's string, although the method is const. text() therefore sets
// its own string again right before it draws.
float SharedHud::width(std::string_view text) const {
    globalText.setString(std::string(text));
    return globalText.getTextWidth(1.0f);
}

bool SharedHud::beginDrawing() {
    drawing_ = contentLoaded();
    // Made at the first draw that finds the content loaded, then kept. One white pixel serves
    // boxes of every colour, since the colour reaches the shader as a uniform.
    if (drawing_ && !white_.isLoaded()) {
        const unsigned char pixel[4] = {255, 255, 255, 255};
        white_.loadFromPixels(1, 1, pixel);
    }
    return drawing_;
}

void SharedHud::box(vec2 topLeft, vec2 size, vec4 colour) {
    if (recorder_ != nullptr) recorder_->push_back(HudRecord{HudRecord::Kind::Box, topLeft, size, "", colour});
    if (!drawing_) return;
    const OpenGLShader& shader = VorrelContent::shaders[1];
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
    shader.bind();
    shader.setInt(shader.getUnfiformLocation("t"), 0);
    shader.setMat4(uniforms.uiProjection, drawingSpace());
    shader.setVec4(uniforms.uiColor, colour);
    // The rectangle is scaled first and moved second: a box at (4, 705) of size (440, 10) reaches
    // to (444, 715).
    mat4 model = Math::translate(Math::identity(), vec3(topLeft, 0.0f));
    model = Math::scale(model, vec3(size, 1.0f));
    shader.setMat4(uniforms.uiModel, model);
    GLNative::setActiveTexture(0);
    white_.bind();
    GLImmediateRender::drawElements(rectangle_.getNativeBuffers(), 6);
}

void SharedHud::text(const std::string& line, vec2 topLeft, vec4 colour) {
    const vec2 at(std::round(topLeft.x), std::round(topLeft.y));  // whole units keep the pixel font crisp
    // The recorder gets the rounded position, and empty lines too; only the GPU path skips those.
    if (recorder_ != nullptr) recorder_->push_back(HudRecord{HudRecord::Kind::Text, at, vec2(0.0f), line, colour});
    if (!drawing_ || line.empty()) return;
    const OpenGLShader& shader = VorrelContent::shaders[2];
    const ShaderUniforms& uniforms = *VorrelContent::shaderUniforms;
    shader.bind();
    shader.setInt(shader.getUnfiformLocation("t"), 0);
    shader.setMat4(uniforms.tuiProjection, drawingSpace());
    shader.setVec4(uniforms.tuiColor, colour);
    shader.setMat4(uniforms.tuiModel, Math::identity());
    globalText.setString(line);
    globalText.draw(at.x, at.y, 1.0f);
}

void SharedHud::draw(const ChatLog& log, const ChatField& field, const std::vector<SharedPlayer>* players, double now) {
    const std::vector<const ChatLog::Line*> shown = log.shown(now, field.isOpen());
    if (shown.empty() && !field.isOpen() && players == nullptr) return;
    const GLPass pass(GLPassState{false, false, true});
    beginDrawing();
    const auto measure = [this](std::string_view piece) { return width(piece); };

    // The rows of the shown lines, newest last, as many as fit above the field.
    struct Row {
        std::string text;
        bool fromHost;
    };
    std::vector<Row> rows;
    // (706 - 10) / 10 is 69.6, cut to 69 rows, so a full chat starts at y 706 - 690 = 16.
    const size_t fitting = static_cast<size_t>((kFieldTop - kRowHeight) / kRowHeight);
    // Walks from the newest line back, and within a line from its last row up, so the limit drops
    // the oldest rows; a long line can lose just its beginning. The reverse afterwards restores
    // reading order.
    for (auto line = shown.rbegin(); line != shown.rend() && rows.size() < fitting; ++line) {
        const std::vector<std::string> wrapped = WrapText((*line)->text, kChatWidth - 2.0f * kPadding, measure);
        for (auto row = wrapped.rbegin(); row != wrapped.rend() && rows.size() < fitting; ++row)
            rows.push_back(Row{*row, (*line)->fromHost});
    }
    std::reverse(rows.begin(), rows.end());
    float top = kFieldTop - kRowHeight * static_cast<float>(rows.size());
    for (const Row& row : rows) {
        box(vec2(kChatLeft, top - kTextInset), vec2(kChatWidth, kRowHeight), kBoxColour);
        text(row.text, vec2(kChatLeft + kPadding, top), row.fromHost ? kHostYellow : kWhite);
        top += kRowHeight;
    }

    if (field.isOpen()) {
        const float fieldTop = kFieldTop;
        box(vec2(kChatLeft, fieldTop - kTextInset), vec2(kChatWidth, kRowHeight + 1.0f), kBoxColour);
        // A long line shows its end: the part that fits before the cursor.
        const std::string& typed = field.text();
        // A byte offset that moves one whole UTF-8 character per step: past the lead byte, then
        // past every byte of the form 10xxxxxx. A character stored as C3 A9 goes in one step, so
        // the visible text never starts inside one.
        size_t first = 0;
        while (first < field.cursor() &&
               width(std::string_view(typed).substr(first, field.cursor() - first)) > kChatWidth - 3.0f * kPadding) {
            ++first;
            while (first < typed.size() && (static_cast<unsigned char>(typed[first]) & 0xC0) == 0x80) ++first;
        }
        const std::string visible = typed.substr(first);
        text(visible, vec2(kChatLeft + kPadding, fieldTop), kWhite);
        const float caret = std::round(kChatLeft + kPadding +
                                       width(std::string_view(typed).substr(first, field.cursor() - first)));
        box(vec2(caret, fieldTop), vec2(1.0f, kRowHeight - 1.0f), kWhite);
    }

    if (players != nullptr) {
        const float left = std::round((1280.0f - kListWidth) / 2.0f);
        // One row more than there are players, for the heading: three players give 10 * 4 + 2 * 2
        // = 44 units.
        const float height = kRowHeight * static_cast<float>(players->size() + 1) + 2.0f * kPadding;
        box(vec2(left, kListTop), vec2(kListWidth, height), kBoxColour);
        float rowTop = kListTop + kPadding;
        text("Players (" + std::to_string(players->size()) + ")", vec2(left + kPadding, rowTop), kHostYellow);
        for (const SharedPlayer& player : *players) {
            rowTop += kRowHeight;
            text(net::cleanText(player.name, net::kMaxNameBytes), vec2(left + kPadding, rowTop), kWhite);
            // A negative round trip is shown as 0 ms.
            const std::string trip = player.host ? "host" : std::to_string(std::max(0, player.roundTripMs)) + " ms";
            text(trip, vec2(left + kListWidth - kPadding - width(trip), rowTop), kWhite);
        }
    }
}
