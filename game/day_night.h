#pragma once
// DayClock: the day and night cycle, one brightness factor in [0, 1] over a ten-minute day.
// Contract:
//  - Calendar(now): the clock the game has always had. Its first read is full day (1.0) and takes
//    the start; then the factor is cos(phase / 600 * 2 pi) * 0.5 + 0.5 of the whole calendar
//    seconds elapsed since (now(), std::time by default), in double precision, so it changes once a
//    second, runs on in the menu, while paused and unfocused, and follows a changed system clock.
//  - OfWorld(now, timeOfDay): a world's own day. It stands at `timeOfDay` seconds into the day when
//    made (a new world at 0, its brightest; a loaded one where it was saved) and goes on with the
//    seconds `now` counts (a steady clock, fractions included) while it is not held: hold(true)
//    stops it (the game paused or not running), hold(false) goes on from where it stood.
//  - timeOfDay() is 0 <= t < 600 seconds into the day; skyFactor() its brightness by the same
//    cosine. A time of day that is not finite starts at 0, one outside the day is taken modulo it.
//  - The time source is the caller's: tests drive it, and a server can run one clock for everyone.
//    Copies are independent clocks that read the same source.
#include <ctime>
#include <functional>

class DayClock {
public:
    static constexpr double kDaySeconds = 600.0;
    using CalendarSource = std::function<std::time_t()>;
    using SecondsSource = std::function<double()>;

    // `startOffset` (tests only) makes the first read as far into the day as that.
    static DayClock Calendar(CalendarSource now = {}, double startOffset = 0.0);
    static DayClock OfWorld(SecondsSource now = {}, double timeOfDay = 0.0);

    // Reading a clock changes nothing it tells: these are const, however a world's clock keeps count.
    float skyFactor() const;
    double timeOfDay() const;
    // The factor of a day `seconds` into it (a server's clock, as its guests are told it), by the
    // same cosine.
    static float FactorAt(double seconds);
    void hold(bool held);
    bool held() const { return held_; }
    // A world's clock goes on from `seconds` into the day (a loaded world's saved time).
    void setTimeOfDay(double seconds);

private:
    DayClock() = default;
    double elapsed() const;  // seconds since the day began, unwrapped

    bool calendar_ = true;
    CalendarSource calendarNow_;
    SecondsSource secondsNow_;
    mutable double offset_ = 0.0;        // calendar: the tests' head start; world: its seconds so far
    mutable std::time_t startTime_ = 0;  // calendar: taken at the first read
    mutable bool started_ = false;
    mutable double lastReading_ = 0.0;  // world: the source when last counted
    bool held_ = false;
};

// The steady seconds a world's day counts by default.
double SteadySeconds();

// The clear colour of the sky for a factor: (135, 206, 235) scaled, each channel truncated.
struct SkyColour {
    unsigned char r, g, b;
};
SkyColour skyColourFor(float factor);
