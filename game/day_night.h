#pragma once
// Day and night clock: one brightness factor in [0, 1] following the wall clock.
// Contract: 1.0 at the first call, a cosine of the calendar seconds elapsed since then with the
// given period, so it changes once a second; nothing pauses or resets it. Every caller passes
// 600 (a ten-minute day).
float getSkyFactor(unsigned long long period);
