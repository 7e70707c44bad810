// The window title text and the splash choice.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <set>

#include "game/title.h"

// Index 19 is the "Meow :3" entry of the zero-based list checked further down, so moving that
// entry breaks the expected titles here too.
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
    // The title shows half of each eye coordinate with six decimals: 25.0 gives 12.500000 and -8.5
    // gives -4.250000. The halves are float values, which is why 60.6 is expected as 30.299999 and
    // 203.6 as 101.800003.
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

TEST(TitleTest, ASharedWorldCountsItsPlayersBetweenTheSplashAndTheFrameRate) {
    // The count goes in ahead of the frame-rate label that ends the splash part, so that label has
    // to be found at the end of the part and moved behind "Players: 2".
    EXPECT_EQ(buildTitle(buildSplashPart(19), 60, vec3(2.0f, 4.0f, 6.0f), 2),
              L"Vorrel Alpha 1.7.1 Infinity Development Part I | Meow :3 | Players: 2 | FPS: 60 X: 1.000000 Y: "
              L"2.000000 Z: 3.000000");
    // A splash text holding the frame-rate label itself is no trouble: only the part's own end counts.
    EXPECT_EQ(buildTitle(L"a | FPS: b | FPS: ", 1, vec3(0.0f), 17),
              std::wstring(kTitlePrefix) + L"a | FPS: b | Players: 17 | FPS: 1 X: 0.000000 Y: 0.000000 Z: 0.000000");
    // A count of 0 must give the same title as leaving the argument out, with no "Players: 0" in
    // it.
    EXPECT_EQ(buildTitle(buildSplashPart(3), 9, vec3(0.0f), 0), buildTitle(buildSplashPart(3), 9, vec3(0.0f)))
        << "alone, the title as always";
}

TEST(TitleTest, SplashTextsAreTheFixedList) {
    // The order matters as much as the words, because a splash is picked by its index and the
    // tests above rely on indices 3 and 19.
    const wchar_t* const expected[] = {
        L"Also try fenmarsh",
        L"1000 and 1 bug",
        L"Powered by solvane",
        L"Feels like pre-alpha",
        L"Elephants are a lie",
        L"Contains only 0.1% of gameplay!",
        L"No content - no problem",
        L"Wake up, mr. Brumbel",
        L"Magic trees are literally include magic",
        L"How was your day? :>",
        L"Solvane Batch power >:D",
        L"Every next day will look like this->",
        L"Sometimes I'm dreaming about... sleep...",
        L"Ayo, mr Brumbel! We need to mine!",
        L"Haii!! Wanna hangout? :3",
        L"Multiplayer soon!",
        L"Hey! Make me a lamp!",
        L"Optimizations!!!",
        L"Infinity Update Forever <3",
        L"Meow :3",
        L"Vorrel is boring without you :(",
        L"You're my sunshine, my only sunshine",
        L"Vorrel is a lie",
        L"Extreme Vorrel Edition",
        L"Also try Drevenholt",
        L"Mothz9000",
        L"You still can fall down. heh.",
    };
    // A text added to or dropped from only one of the two lists stops the build here, so the loop
    // below cannot run past the end of either.
    static_assert(std::size(expected) == kSplashCount);
    for (int i = 0; i < kSplashCount; ++i) EXPECT_STREQ(kSplashTexts[i], expected[i]) << i;
}

TEST(TitleTest, EverySplashCanBeChosenAndNoneOutsideTheList) {
    // Seeds stand in for the non-deterministic source, so a run that misses a text is repeatable.
    std::set<int> seen;
    // With 27 texts, 2000 seeds give about 74 draws for each text if the choice is even, so a text
    // that is never drawn points to the choice and not to bad luck.
    for (uint32_t seed = 0; seed < 2000; ++seed) {
        const int index = chooseSplashIndex(seed);
        // The bounds are asserted before the insert, so the set holds only valid indices and its
        // size can equal kSplashCount only when every index was drawn.
        ASSERT_GE(index, 0) << seed;
        ASSERT_LT(index, kSplashCount) << seed;
        EXPECT_EQ(chooseSplashIndex(seed), index) << seed;  // the seed alone decides
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kSplashCount));
    // The extremes of the seed range draw inside the list too.
    for (uint32_t seed : {0xffffffffu, 0x80000000u}) {
        // Both seeds have the top bit set, so treating them as signed before taking a remainder
        // could give a negative index.
        EXPECT_GE(chooseSplashIndex(seed), 0);
        EXPECT_LT(chooseSplashIndex(seed), kSplashCount);
    }
}
