// The passes the comforts add: the aim outline over the world and the stars behind it. Each draws
// where it should and leaves the GL state as it found it.
#include <epoxy/gl.h>

#include <array>
#include <cstdlib>

#include "engine/offscreen.h"
#include "engine/texture.h"
#include "gl/gl_fixture.h"
#include "render/aim_outline.h"
#include "render/night_sky.h"

namespace {
constexpr int kSide = 256;

// Every piece of state a pass may touch, to compare before and after.
struct State {
    GLint program, vertexArray, depthFunc, blendSource, blendDestination, activeTexture, texture;
    GLboolean depthTest, depthWrites, blend, cull;
    bool operator==(const State&) const = default;
};
State readState() {
    State s{};
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vertexArray);
    glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDestination);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
    s.depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthWrites);
    s.blend = glIsEnabled(GL_BLEND);
    s.cull = glIsEnabled(GL_CULL_FACE);
    return s;
}

// Unusual state, so that a pass that assumes the window's defaults shows it.
void oddState(GLuint vertexArray, GLuint texture) {
    glBindVertexArray(vertexArray);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glEnable(GL_CULL_FACE);
}

std::array<unsigned char, 3> at(const std::vector<unsigned char>& rgba, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * kSide + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

// Looking down -z from the origin, 75 degrees wide, as the player's camera.
ViewCamera camera(float sky) {
    return ViewCamera::lookingAt(vec3(0.0f), vec3(0.0f, 0.0f, -1.0f), glm::radians(75.0f), 1.0f, 0.1f, 1250.0f, sky);
}

class ComfortPassesTest : public GLContextTest {};
}  // namespace

TEST_F(ComfortPassesTest, TheOutlineDrawsTheEdgesOfTheCellInAimAndNothingElse) {
    GLOffscreenFrame frame(kSide, kSide);
    ASSERT_TRUE(frame.complete());
    frame.bind();
    GLNative::setDefaultDrawState();
    GLuint vertexArray = 0, texture = 0;
    glGenVertexArrays(1, &vertexArray);
    glGenTextures(1, &texture);
    AimOutline outline;
    AimTarget target;
    target.hit = true;
    target.cell = vec3(0.0f, 0.0f, -6.0f);  // its front face at z -5, 33 pixels each side of the middle

    frame.clear(0.5f, 0.5f, 0.5f);
    oddState(vertexArray, texture);
    glDepthFunc(GL_LEQUAL);  // a depth test the outline passes: the frame is cleared to the farthest depth
    const State before = readState();
    outline.draw(camera(1.0f), target, false);
    EXPECT_EQ(readState(), before) << "the outline left state changed";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const std::vector<unsigned char> day = frame.readPixels(0, 0, kSide, kSide);
    const int middle = kSide / 2, edge = 33;
    int dark = 0;
    for (int y = middle - 20; y <= middle + 20; ++y)
        for (int dx = -2; dx <= 2; ++dx) dark += at(day, middle + edge + dx, y)[0] < 80;
    EXPECT_GE(dark, 41) << "a dark line along the right edge, at least one pixel a row";
    const std::array<unsigned char, 3> grey = at(day, 2, 2);  // as cleared
    EXPECT_EQ(at(day, middle, middle), grey) << "the face itself is clear";

    // A side to build against is veiled; at night the lines are pale.
    target.hasFace = true;
    target.face = FACE_POS_Z;
    frame.clear(0.1f, 0.1f, 0.1f);
    outline.draw(camera(0.25f), target, true);
    const std::vector<unsigned char> night = frame.readPixels(0, 0, kSide, kSide);
    EXPECT_GT(at(night, middle, middle)[0], at(night, 2, 2)[0] + 30) << "the veil over the side a build goes against";
    EXPECT_GT(at(night, middle + edge, middle)[0], at(night, 2, 2)[0] + 40) << "pale lines in the dim";

    // Nothing in aim: nothing drawn.
    frame.clear(0.5f, 0.5f, 0.5f);
    outline.draw(camera(1.0f), AimTarget{}, true);
    const std::vector<unsigned char> none = frame.readPixels(0, 0, kSide, kSide);
    int changed = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) changed += at(none, x, y) != grey;
    EXPECT_EQ(changed, 0);
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteTextures(1, &texture);
}

TEST_F(ComfortPassesTest, StarsComeOutAsTheSkyDarkensBehindWhateverIsDrawnAfter) {
    ScratchRunFolder run;
    GLOffscreenFrame frame(kSide, kSide);
    ASSERT_TRUE(frame.complete());
    frame.bind();
    GLNative::setDefaultDrawState();
    EXPECT_EQ(StarBrightness(1.0f), 0.0f);
    EXPECT_EQ(StarBrightness(kStarsFrom), 0.0f);
    EXPECT_EQ(StarBrightness(0.0f), 1.0f);
    EXPECT_GT(StarBrightness(0.3f), 0.0f);

    NightSky sky;
    const auto lit = [&] {
        const std::vector<unsigned char> pixels = frame.readPixels(0, 0, kSide, kSide);
        int count = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) count += pixels[i] > 40;
        return count;
    };
    frame.clear(0.0f, 0.0f, 0.0f);
    sky.draw(camera(0.9f), 0.9f);
    EXPECT_EQ(lit(), 0) << "no stars by day";

    GLuint vertexArray = 0, texture = 0;
    glGenVertexArrays(1, &vertexArray);
    glGenTextures(1, &texture);
    oddState(vertexArray, texture);
    const State before = readState();
    sky.draw(camera(0.0f), 0.0f);
    EXPECT_EQ(readState(), before) << "the stars left state changed";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const int stars = lit();
    EXPECT_GT(stars, 40) << "stars at midnight";
    EXPECT_LT(stars, kSide * kSide / 20) << "a sky of points, not a lit one";
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteTextures(1, &texture);
}
