// The day and night clock on a calendar clock the test controls.
#include <gtest/gtest.h>

#include <cmath>

#include "game/day_night.h"

namespace {
std::time_t fakeNow = 1000000;
std::time_t fakeClock() { return fakeNow; }

class DayNightTest : public ::testing::Test {
protected:
    void SetUp() override {
        fakeNow = 1000000;
        setSkyClockSource(fakeClock);
        resetSkyClock();
    }
    void TearDown() override {
        setSkyClockSource(nullptr);
        resetSkyClock();
    }
};
}  // namespace

TEST_F(DayNightTest, FollowsTheTenMinuteCycleFromTheFirstCall) {
    struct Case {
        int seconds;
        float factor;
        SkyColour colour;
    };
    const Case cases[] = {
        {0, 1.0f, {135, 206, 235}},   {100, 0.75f, {101, 154, 176}}, {150, 0.5f, {67, 103, 117}},
        {300, 0.0f, {0, 0, 0}},       {450, 0.5f, {67, 103, 117}},   {600, 1.0f, {135, 206, 235}},
        {1200 + 100, 0.75f, {101, 154, 176}},
    };
    ASSERT_EQ(getSkyFactor(600), 1.0f);  // the first call takes the start time and is full day
    for (const Case& c : cases) {
        fakeNow = 1000000 + c.seconds;
        const float factor = getSkyFactor(600);
        EXPECT_NEAR(factor, c.factor, 1e-6f) << c.seconds << " s";
        const SkyColour colour = skyColourFor(factor);
        EXPECT_EQ(colour.r, c.colour.r) << c.seconds << " s";
        EXPECT_EQ(colour.g, c.colour.g) << c.seconds << " s";
        EXPECT_EQ(colour.b, c.colour.b) << c.seconds << " s";
    }
}

TEST_F(DayNightTest, ChangesOnlyWhenTheCalendarSecondTicks) {
    getSkyFactor(600);
    fakeNow += 37;
    const float a = getSkyFactor(600);
    const float b = getSkyFactor(600);
    EXPECT_EQ(a, b);
    fakeNow += 1;
    EXPECT_NE(getSkyFactor(600), a);
}

TEST_F(DayNightTest, ClockSetBackwardsMovesTheCycleBack) {
    getSkyFactor(600);
    fakeNow -= 300;  // the system clock was changed: half a cycle in the other direction
    EXPECT_NEAR(getSkyFactor(600), 0.0f, 1e-6f);
}
