#include "game/day_night.h"

#include <cmath>

namespace {
std::time_t (*clockSource)() = nullptr;
std::time_t startTime = 0;

std::time_t calendarNow() { return clockSource != nullptr ? clockSource() : std::time(nullptr); }
}  // namespace

double skyClockSeconds() {
    // Taken on first use, during the first frame, so the day starts at its brightest when the
    // window opens rather than when a world is created.
    if (startTime == 0) startTime = calendarNow();
    return std::difftime(calendarNow(), startTime);
}

float skyFactorAt(double elapsed, unsigned long long period) {
    const double phase = std::fmod(elapsed, static_cast<double>(period));
    return static_cast<float>(std::cos(phase / static_cast<double>(period) * 6.283185307179586) * 0.5 + 0.5);
}

float getSkyFactor(unsigned long long period) { return skyFactorAt(skyClockSeconds(), period); }

void setSkyClockSource(std::time_t (*now)()) { clockSource = now; }
void resetSkyClock() { startTime = 0; }

SkyColour skyColourFor(float factor) {
    return SkyColour{static_cast<unsigned char>(135.0f * factor), static_cast<unsigned char>(206.0f * factor),
                     static_cast<unsigned char>(235.0f * factor)};
}
