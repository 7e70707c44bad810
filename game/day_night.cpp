#include "game/day_night.h"

#include <chrono>
#include <cmath>
#include <utility>

namespace {
constexpr double kTwoPi = 6.283185307179586;

float factorOf(double elapsed) {
    const double phase = std::fmod(elapsed, DayClock::kDaySeconds);
    return static_cast<float>(std::cos(phase / DayClock::kDaySeconds * kTwoPi) * 0.5 + 0.5);
}
}  // namespace

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

DayClock DayClock::Calendar(CalendarSource now, double startOffset) {
    DayClock clock;
    clock.calendarNow_ = now ? std::move(now) : CalendarSource([] { return std::time(nullptr); });
    clock.offset_ = std::isfinite(startOffset) ? startOffset : 0.0;
    return clock;
}

DayClock DayClock::OfWorld(SecondsSource now, double timeOfDay) {
    DayClock clock;
    clock.calendar_ = false;
    clock.secondsNow_ = now ? std::move(now) : SecondsSource(SteadySeconds);
    clock.offset_ = std::isfinite(timeOfDay) ? timeOfDay : 0.0;
    clock.lastReading_ = clock.secondsNow_();  // the world's day runs from now
    clock.started_ = true;
    return clock;
}

double DayClock::elapsed() const {
    if (calendar_) {
        // Taken on the first read, during the first frame, so the day starts at its brightest
        // when the window opens rather than when a world is created.
        if (!started_) {
            startTime_ = calendarNow_();
            started_ = true;
        }
        return std::difftime(calendarNow_(), startTime_) + offset_;
    }
    const double now = secondsNow_();
    if (!held_) {
        offset_ += now - lastReading_;
        lastReading_ = now;
    }
    return offset_;
}

float DayClock::skyFactor() const { return factorOf(elapsed()); }

double DayClock::timeOfDay() const {
    const double t = std::fmod(elapsed(), kDaySeconds);
    return t < 0.0 ? t + kDaySeconds : t;
}

void DayClock::setTimeOfDay(double seconds) {
    if (calendar_) return;
    offset_ = std::isfinite(seconds) ? seconds : 0.0;
    lastReading_ = secondsNow_();
}

void DayClock::hold(bool held) {
    if (held == held_) return;
    if (!calendar_) elapsed();  // the time up to now counts; a held clock counts no more
    held_ = held;
    if (!calendar_ && !held) lastReading_ = secondsNow_();
}

SkyColour skyColourFor(float factor) {
    return SkyColour{static_cast<unsigned char>(135.0f * factor), static_cast<unsigned char>(206.0f * factor),
                     static_cast<unsigned char>(235.0f * factor)};
}
