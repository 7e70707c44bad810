// The window title text and the splash choice.
#include <gtest/gtest.h>

#include <set>

#include "game/title.h"

TEST(TitleTest, FirstTitleEndsWithTheFrameRateLabel) {
    const std::wstring first = kTitlePrefix + buildSplashPart(19);
    EXPECT_EQ(first, L"Vorrel Alpha 1.7.1 Infinity Development Part I | Meow :3 | FPS: ");
}

TEST(TitleTest, FullTitleShowsFramesAndTheEyeInBlocks) {
    struct Case {
        int frames;
        vec3 eye;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {143, vec3(25.0f, 60.6f, -8.5f),
         L"Vorrel Alpha 1.7.1 Infinity Development Part I | Meow :3 | FPS: 143 X: 12.500000 Y: 30.299999 Z: -4.250000"},
        {1, vec3(0.0f),
         L"Vorrel Alpha 1.7.1 Infinity Development Part I | Meow :3 | FPS: 1 X: 0.000000 Y: 0.000000 Z: 0.000000"},
        {0, vec3(1000.0f, 203.6f, 40.0f),
         L"Vorrel Alpha 1.7.1 Infinity Development Part I | Meow :3 | FPS: 0 X: 500.000000 Y: 101.800003 Z: 20.000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(buildTitle(buildSplashPart(19), c.frames, c.eye), c.expected);
}

TEST(TitleTest, SplashTextsAreTheFixedList) {
    EXPECT_STREQ(kSplashTexts[0], L"Also try fenmarsh");
    EXPECT_STREQ(kSplashTexts[26], L"You still can fall down. heh.");
    std::set<std::wstring> distinct(kSplashTexts, kSplashTexts + kSplashCount);
    EXPECT_EQ(distinct.size(), 27u);
}

TEST(TitleTest, EverySplashCanBeChosenAndNoneOutsideTheList) {
    std::random_device source;
    std::set<int> seen;
    for (int i = 0; i < 5000 && seen.size() < 27; ++i) {
        const int index = chooseSplashIndex(source);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, kSplashCount);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 27u);
}
