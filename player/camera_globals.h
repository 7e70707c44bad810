#pragma once
// The eye position and view direction of the last player update.
// Contract: written only at the end of Player::update; read by the next update's rays, by
// dropped items (pickup and facing) and by the window title. (0, 0, 0) until the first update.
#include "engine/math.h"

extern vec3 vpCameraPosition, vpCameraFront;
