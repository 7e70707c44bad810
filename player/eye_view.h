#pragma once
// The eye of one game: vpCameraPosition and vpCameraFront, the eye position and view direction of
// the last player update.
// Contract: written only at the end of Player::update; read by the next update's rays, by
// dropped items (pickup and facing) and by the window title. (0, 0, 0) until the first update.
#include "engine/math.h"

struct EyeView {
    vec3 position{0.0f, 0.0f, 0.0f};  // vpCameraPosition
    vec3 front{0.0f, 0.0f, 0.0f};     // vpCameraFront
};
