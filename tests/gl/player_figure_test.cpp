// Other players' figures with their names: the name stands above the head and reads the same from
// every side, and the pass leaves GL as it found it.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/vorrel_content.h"
#include "engine/offscreen.h"
#include "gl/gl_fixture.h"
#include "render/player_figures.h"

namespace {

// Frame size shared by the offscreen target and Shot's pixel arithmetic; 1280 / 720 equals the
// 16:9 aspect given to the cameras, so circles stay round.
constexpr int kWidth = 1280, kHeight = 720;
const vec3 kSky(0.53f, 0.81f, 0.92f);

class PlayerFigureTest : public GLContextTest {
protected:
    // Hides the base's static function of the same name, so it has to call it for the context to
    // exist. The content is then read once for the suite, with the working directory moved only
    // for the load because the paths are relative. Without a context it returns early and loaded_
    // stays false, but SetUp skips before looking at it.
    static void SetUpTestSuite() {
        GLContextTest::SetUpTestSuite();
        if (!hasContext()) return;
        const fs::path original = fs::current_path();
        fs::current_path(VORREL_RUN_DIR);
        loaded_ = VorrelContent::loadAll() && globalText.loadFromFile("vorrel/fonts/dp.otf", 8);
        fs::current_path(original);
    }
    // The figure's files are read at its first drawing, from the run folder.
    void SetUp() override {
        GLContextTest::SetUp();
        // GTEST_SKIP in the base SetUp returns only from that function, so the skip has to be
        // checked again here.
        if (IsSkipped()) return;
        if (!loaded_) FAIL() << "content missing";
        original_ = fs::current_path();
        fs::current_path(VORREL_RUN_DIR);
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp; original_ is then still empty and
        // the directory was never changed.
        if (!original_.empty()) fs::current_path(original_);
    }
    fs::path original_;
    static bool loaded_;
};
bool PlayerFigureTest::loaded_ = false;

struct Shot {
    std::vector<unsigned char> pixels;  // rows top down
    // Four bytes a pixel, rows packed without padding: (10, 2) starts at byte (2 * 1280 + 10) * 4
    // = 10280. There is no bounds check.
    unsigned char at(int x, int y, int channel) const {
        return pixels[(static_cast<size_t>(y) * kWidth + x) * 4 + channel];
    }
    bool white(int x, int y) const { return at(x, y, 0) == 255 && at(x, y, 1) == 255 && at(x, y, 2) == 255; }
    // Within 2 steps of the clear colour in each channel, since 0.81 * 255 = 206.55 may be stored
    // rounded either way. Alpha is ignored.
    bool sky(int x, int y) const {
        for (int c = 0; c < 3; ++c)
            if (std::abs(at(x, y, c) - static_cast<int>(std::lround(kSky[c] * 255.0f))) > 2) return false;
        return true;
    }
};

// A point on a circle of radius 10 around the y axis, with 0 degrees on +x, looking at (0, 2, 0).
// Height 2.5 is almost level; height 9 looks down at about 35 degrees.
ViewCamera cameraAround(float degrees, float height) {
    const float a = Trygonometry::radians(degrees);
    return ViewCamera::lookingAt(vec3(10.0f * std::cos(a), height, 10.0f * std::sin(a)), vec3(0.0f, 2.0f, 0.0f),
                                 Trygonometry::radians(75.0f), 16.0f / 9.0f, 0.1f, 1250.0f, 1.0f);
}

Shot draw(PlayerFigures& figures, const std::vector<RemotePlayers::Drawn>& players, const ViewCamera& camera) {
    GLOffscreenFrame frame(kWidth, kHeight);
    frame.bind();
    frame.clear(kSky.r, kSky.g, kSky.b);
    figures.draw(players, nullptr, camera);
    std::vector<unsigned char> bottomUp = frame.readPixels(0, 0, kWidth, kHeight);
    Shot shot;
    shot.pixels.resize(bottomUp.size());
    // glReadPixels order starts at the bottom row, so row 0 of the shot is copied from row 719.
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(bottomUp.begin() + static_cast<long>(kHeight - 1 - y) * kWidth * 4, kWidth * 4,
                    shot.pixels.begin() + static_cast<long>(y) * kWidth * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return shot;
}

TEST_F(PlayerFigureTest, TheNameStandsAboveTheHeadAndReadsTheSameFromEverySide) {
    PlayerFigures figures;
    const std::string name = "Bob the builder";
    RemotePlayers::Drawn bob;
    bob.id = 3;
    // Only a pointer is stored, so the string must outlive the players.
    bob.name = &name;
    bob.pose.position = vec3(0.0f);
    // Not a multiple of the 45 degree camera steps, so the body is seen at an angle from all eight
    // directions.
    bob.pose.yawDegrees = 30.0f;
    const std::vector<RemotePlayers::Drawn> players{bob};
    std::string firstMask;
    int sides = 0;
    for (float height : {2.5f, 9.0f})
        for (float degrees = 0.0f; degrees < 360.0f; degrees += 45.0f) {
            const ViewCamera camera = cameraAround(degrees, height);
            const std::vector<PlayerFigures::NameTag> tags = PlayerFigures::nameTags(players, camera);
            ASSERT_EQ(tags.size(), 1u);
            const PlayerFigures::NameTag& tag = tags[0];
            const Shot shot = draw(figures, players, camera);
            // The text's white pixels, and the figure: whatever is neither sky nor the tag's box.
            int textLeft = kWidth, textRight = -1, textTop = kHeight, textBottom = -1;
            // The extents start inside out, so the first matching pixel sets both ends; a right
            // edge still at -1 means nothing was found.
            int figureLeft = kWidth, figureRight = -1, figureTop = kHeight;
            // The tag's surroundings with a small margin: for a top left of (600, 300) and width
            // 80, x 597 to 683 and y 298 to 310. Counted as figure, the box would lift figureTop
            // to the name's own height.
            const auto inTag = [&](int x, int y) {
                return x >= tag.topLeft.x - 3 && x <= tag.topLeft.x + tag.width + 3 && y >= tag.topLeft.y - 2 &&
                       y <= tag.topLeft.y + 10;
            };
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    if (shot.white(x, y)) {
                        textLeft = std::min(textLeft, x), textRight = std::max(textRight, x);
                        textTop = std::min(textTop, y), textBottom = std::max(textBottom, y);
                    } else if (!shot.sky(x, y) && !inTag(x, y)) {
                        figureLeft = std::min(figureLeft, x), figureRight = std::max(figureRight, x);
                        figureTop = std::min(figureTop, y);
                    }
                }
            const std::string where = "camera at " + std::to_string(degrees) + " degrees, height " +
                                      std::to_string(height);
            ASSERT_GE(textRight, 0) << "no name drawn, " << where;
            ASSERT_GE(figureRight, 0) << "no figure drawn, " << where;
            // y grows downwards, so the smaller value is the higher one.
            EXPECT_LT(textBottom, figureTop) << "the name is not above the head, " << where;
            EXPECT_LT(figureTop - textBottom, 40) << "the name is far from the head, " << where;
            const float textCentre = (textLeft + textRight) / 2.0f, figureCentre = (figureLeft + figureRight) / 2.0f;
            EXPECT_NEAR(textCentre, figureCentre, 12.0f) << where;
            // The same pixels from every side: the name faces the camera, never mirrored or turned.
            std::string mask;
            // Cropped to the text's own extents, so the mask compares shape and not screen
            // position.
            for (int y = textTop; y <= textBottom; ++y) {
                for (int x = textLeft; x <= textRight; ++x) mask += shot.white(x, y) ? '#' : '.';
                mask += '\n';
            }
            if (firstMask.empty()) firstMask = mask;
            EXPECT_EQ(mask, firstMask) << where;
            ++sides;
        }
    // Two heights times eight directions; 45 is exact in a float, so the loop ends at 360 without
    // an extra step.
    EXPECT_EQ(sides, 16);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PlayerFigureTest, NamesBehindTheEyeOrNamelessAreNotDrawnAndFartherNamesComeFirst) {
    const std::string near = "near", far = "far", none;
    std::vector<RemotePlayers::Drawn> players(4);
    players[0].name = &near;
    players[0].pose.position = vec3(4.0f, 0.0f, 0.0f);
    players[1].name = &far;
    players[1].pose.position = vec3(30.0f, 0.0f, 0.0f);
    players[2].name = &none;  // a player whose join's message has not come yet
    players[3].name = &far;
    players[3].pose.position = vec3(-20.0f, 0.0f, 0.0f);  // behind the eye
    // Looks along +x from the origin's column, which puts the named players 4 and 30 units ahead
    // and 20 behind.
    const ViewCamera camera = ViewCamera::lookingAt(vec3(0.0f, 3.0f, 0.0f), vec3(10.0f, 3.0f, 0.0f),
                                                    Trygonometry::radians(75.0f), 16.0f / 9.0f, 0.1f, 1250.0f, 1.0f);
    const std::vector<PlayerFigures::NameTag> tags = PlayerFigures::nameTags(players, camera);
    ASSERT_EQ(tags.size(), 2u);
    // The nearer player was listed first, so this order can only come from sorting by depth.
    EXPECT_EQ(tags[0].name, "far");
    EXPECT_EQ(tags[1].name, "near");
    EXPECT_GT(tags[0].depth, tags[1].depth);
    // Whole units, so the pixel font stays crisp.
    for (const PlayerFigures::NameTag& tag : tags) {
        EXPECT_EQ(tag.topLeft.x, std::round(tag.topLeft.x));
        EXPECT_EQ(tag.topLeft.y, std::round(tag.topLeft.y));
    }
    // With no one to draw nothing is drawn or loaded.
    PlayerFigures figures;
    const Shot empty = draw(figures, {}, camera);
    // Samples every seventh pixel both ways, 183 x 103 points, and stops at the first that is not
    // sky.
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 7) ASSERT_TRUE(empty.sky(x, y));
}

}  // namespace
