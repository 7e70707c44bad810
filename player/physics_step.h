#pragma once
// How a frame's time is cut for the physics of the player and the dropped items.
// Contract: a frame of at most kMaxStep seconds is one step of its whole length; a longer one is
// cut into equal steps of at most kMaxStep, so that even at the fastest fall (75 units/s) nothing
// moves further than a cell's height (2 units) between two collision tests, and a stalled frame
// plays out as the same path a fast machine would take. A frame longer than kMaxFrameSeconds (a
// suspended machine) is simulated as kMaxFrameSeconds, so one frame's work stays bounded.
#include <algorithm>
#include <cmath>

namespace PhysicsStep {

inline constexpr float kMaxStep = 1.0f / 40.0f;  // 1.875 units at 75 units/s
inline constexpr float kMaxFrameSeconds = 10.0f;

struct Steps {
    int count;
    float seconds;  // the length of each step
};

inline Steps stepsFor(float dt) {
    if (!(dt > kMaxStep)) return Steps{1, dt};
    const float simulated = std::min(dt, kMaxFrameSeconds);
    const int count = static_cast<int>(std::ceil(simulated / kMaxStep));
    return Steps{count, simulated / static_cast<float>(count)};
}

}  // namespace PhysicsStep
