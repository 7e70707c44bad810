// The day and night clocks on time sources the test controls.
#include <gtest/gtest.h>

#include <cmath>

#include "game/day_night.h"

namespace {
struct FakeTime {
    std::time_t calendar = 1000000;
    double steady = 5000.0;
    DayClock::CalendarSource calendarSource() {
        return [this] { return calendar; };
    }
    DayClock::SecondsSource steadySource() {
        return [this] { return steady; };
    }
};
}  // namespace

// The window's clock: a cosine of the calendar seconds since its first read.
TEST(DayClockTest, TheCalendarClockFollowsTheTenMinuteCycleFromItsFirstRead) {
    struct Case {
        int seconds;
        float factor;
        SkyColour colour;
    };
    const Case cases[] = {
        {0, 1.0f, {135, 206, 235}},           {100, 0.75f, {101, 154, 176}},
        {150, 0.5f, {67, 103, 117}},          {300, 0.0f, {0, 0, 0}},
        {450, 0.5f, {67, 103, 117}},          {600, 1.0f, {135, 206, 235}},
        {1200 + 100, 0.75f, {101, 154, 176}},
    };
    FakeTime time;
    DayClock clock = DayClock::Calendar(time.calendarSource());
    time.calendar += 40;  // the clock starts at its first read, not when it is made
    ASSERT_EQ(clock.skyFactor(), 1.0f);
    const std::time_t start = time.calendar;
    for (const Case& c : cases) {
        time.calendar = start + c.seconds;
        const float factor = clock.skyFactor();
        EXPECT_NEAR(factor, c.factor, 1e-6f) << c.seconds << " s";
        const SkyColour colour = skyColourFor(factor);
        EXPECT_EQ(colour.r, c.colour.r) << c.seconds << " s";
        EXPECT_EQ(colour.g, c.colour.g) << c.seconds << " s";
        EXPECT_EQ(colour.b, c.colour.b) << c.seconds << " s";
    }
}

TEST(DayClockTest, TheCalendarClockTicksByTheWholeSecondRunsOnWhenHeldAndFollowsTheSystemClockBack) {
    FakeTime time;
    DayClock clock = DayClock::Calendar(time.calendarSource());
    clock.skyFactor();
    time.calendar += 37;
    const float a = clock.skyFactor();
    EXPECT_EQ(clock.skyFactor(), a);
    clock.hold(true);  // the window's day never waits for the game
    time.calendar += 1;
    EXPECT_NE(clock.skyFactor(), a);
    time.calendar -= 38 + 300;  // the system clock set back: half a cycle the other way
    EXPECT_NEAR(clock.skyFactor(), 0.0f, 1e-6f);
    EXPECT_NEAR(clock.timeOfDay(), 300.0, 1e-9);

    // A head start (the tests' midnight): the first read is that far into the day.
    DayClock midnight = DayClock::Calendar(time.calendarSource(), 300.0);
    EXPECT_NEAR(midnight.skyFactor(), 0.0f, 1e-6f);
}

// A world's day: from where it stood, on steady seconds, standing while held; copies are apart.
TEST(DayClockTest, AWorldsDayGoesOnFromWhereItStoodAndStandsWhileHeld) {
    FakeTime time;
    DayClock fresh = DayClock::OfWorld(time.steadySource());
    EXPECT_EQ(fresh.skyFactor(), 1.0f) << "a new world starts at the day's brightest";
    time.steady += 150.5;
    EXPECT_NEAR(fresh.timeOfDay(), 150.5, 1e-9) << "fractions of a second count";

    DayClock loaded = DayClock::OfWorld(time.steadySource(), 290.0);
    time.steady += 10.0;
    EXPECT_NEAR(loaded.timeOfDay(), 300.0, 1e-9);
    EXPECT_NEAR(loaded.skyFactor(), 0.0f, 1e-6f);
    loaded.hold(true);
    time.steady += 100.0;
    EXPECT_NEAR(loaded.timeOfDay(), 300.0, 1e-9) << "a paused game's day stands";
    loaded.hold(false);
    time.steady += 350.0;
    EXPECT_NEAR(loaded.timeOfDay(), 50.0, 1e-9) << "and goes on, past the day's end";
    EXPECT_NEAR(fresh.timeOfDay(), 150.5 + 10.0 + 100.0 + 350.0 - 600.0, 1e-9) << "another world's clock is its own";

    DayClock damaged = DayClock::OfWorld(time.steadySource(), std::nan(""));
    EXPECT_EQ(damaged.timeOfDay(), 0.0);
}
