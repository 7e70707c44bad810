#include "game/day_night.h"

#include <cmath>
#include <ctime>

float getSkyFactor(unsigned long long period) {
    // Taken on first use so that the day starts at its brightest when the window opens.
    static time_t startTime = 0;
    if (startTime == 0) startTime = time(nullptr);
    double elapsed = difftime(time(nullptr), startTime);
    double phase = fmod(elapsed, static_cast<double>(period));
    return static_cast<float>(cos(phase / static_cast<double>(period) * 6.283185307179586) * 0.5 + 0.5);
}
