// Mouse look's sensitivity and inversion, the camera's own aspect, and the PNG writer of screenshots.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/first_person.h"
#include "engine/image.h"

// Checks how mouse movement becomes degrees of turn, how a camera keeps its aspect and projects
// with it, and that an image written as PNG reads back unchanged. The turn is a plain function of
// its arguments, while each camera holds its aspect itself and is updated before its projection is
// read.
TEST(LookTurn, ScalesByTheSensitivityAndInvertsOnlyTheVerticalPart) {
    // The rows in plain numbers pin the constant as well: (450, -30) at sensitivity 2 gives 90 and
    // 6 degrees only if it is 0.1.
    constexpr float k = FirstPersonCameraProcessor::kSensitivity;
    struct Case {
        vec2 delta;
        float sensitivity;
        bool invert;
        vec2 turn;  // degrees of yaw and pitch
    } cases[] = {
        {{10.0f, 0.0f}, 1.0f, false, {10.0f * k, 0.0f}},
        {{0.0f, 10.0f}, 1.0f, false, {0.0f, -10.0f * k}},  // the mouse down looks down
        {{0.0f, 10.0f}, 1.0f, true, {0.0f, 10.0f * k}},
        {{450.0f, -30.0f}, 2.0f, false, {90.0f, 6.0f}},
        {{450.0f, -30.0f}, 2.0f, true, {90.0f, -6.0f}},
        {{-7.0f, 3.0f}, 0.1f, false, {-7.0f * k * 0.1f, -3.0f * k * 0.1f}},
    };
    for (const Case& c : cases) {
        const vec2 turn = LookTurn(c.delta, c.sensitivity, c.invert);
        EXPECT_NEAR(turn.x, c.turn.x, 1e-4f) << c.delta.x << " " << c.sensitivity << " " << c.invert;
        EXPECT_NEAR(turn.y, c.turn.y, 1e-4f) << c.delta.y << " " << c.sensitivity << " " << c.invert;
    }
}

TEST(LookTurn, TheDefaultTurnsBitForBitAsTheFixedRateDid) {
    for (const vec2 delta : {vec2(1.0f, -1.0f), vec2(123.0f, 77.0f), vec2(-0.3f, 4096.0f)}) {
        const vec2 turn = LookTurn(delta, 1.0f, false);
        const float yaw = 13.0f, pitch = -4.5f;
        // Compared exactly: a factor of 1 changes no bits, and adding the negated pitch equals
        // subtracting it.
        EXPECT_EQ(yaw + turn.x, yaw + delta.x * FirstPersonCameraProcessor::kSensitivity);
        EXPECT_EQ(pitch + turn.y, pitch - delta.y * FirstPersonCameraProcessor::kSensitivity);
    }
}

// Each camera projects with the aspect its owner gave it (16:9 before any), not a window-wide one;
// a value that is not positive and finite leaves it as it was.
TEST(CameraAspect, EachCameraProjectsWithItsOwn) {
    FirstPersonCameraProcessor wide(nullptr), narrow(nullptr);
    EXPECT_EQ(wide.getAspect(), 1280.0f / 720.0f);
    // Set before the refused values, so that falling back to 16:9 would show as well.
    narrow.setAspect(0.5f);
    for (const float refused : {0.0f, -2.0f, std::numeric_limits<float>::infinity(), std::nanf("")})
        narrow.setAspect(refused);
    wide.update();
    narrow.update();
    EXPECT_EQ(wide.getAspect(), 1280.0f / 720.0f);
    EXPECT_EQ(narrow.getAspect(), 0.5f);
    EXPECT_EQ(wide.viewCamera(1.0f).projection,
              Math::perspective(wide.getFov(), 1280.0f / 720.0f, 0.1f, wide.getFar()));
    EXPECT_EQ(narrow.viewCamera(1.0f).projection, Math::perspective(narrow.getFov(), 0.5f, 0.1f, narrow.getFar()));
}

TEST(EncodePng, DecodesBackToTheSamePixels) {
    Image image;
    image.width = 3;
    image.height = 2;
    // Six opaque RGBA pixels, 3 * 2 * 4 = 24 bytes, all different, so swapped rows or channels
    // show.
    image.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 255, 1, 2, 3, 255, 200, 100, 50, 255};
    std::vector<unsigned char> png;
    ASSERT_TRUE(encodePng(image, png));
    Image back;
    ASSERT_TRUE(decodeImage(png.data(), png.size(), back));
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);

    // The vector still holds the PNG from above; a refused image must empty it, not leave the old
    // bytes.
    EXPECT_FALSE(encodePng(Image{}, png));
    EXPECT_TRUE(png.empty());
}
