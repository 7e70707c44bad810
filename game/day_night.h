#pragma once
// Day and night clock: one brightness factor in [0, 1] following the wall clock.
// Contract: 1.0 at the first call, a cosine of the calendar seconds elapsed since then with the
// given period, so it changes once a second; nothing pauses or resets it. Every caller passes
// 600 (a ten-minute day).
#include <ctime>

float getSkyFactor(unsigned long long period);
// The seconds of the day the clock above stands at: the whole calendar seconds since its first call.
double skyClockSeconds();
// The factor of a day that stands `seconds` into it (a server's clock, told to its guests), by the
// same cosine.
float skyFactorAt(double seconds, unsigned long long period);

// Tests drive the calendar clock: while set, getSkyFactor reads this function instead of time().
// resetSkyClock forgets the start time so the next call starts a new day.
void setSkyClockSource(std::time_t (*now)());
void resetSkyClock();

// The clear colour of the sky for a factor: (135, 206, 235) scaled, each channel truncated.
struct SkyColour {
    unsigned char r, g, b;
};
SkyColour skyColourFor(float factor);
