/*
 * Gives the two shared camera vectors their storage, zeroed at start-up.
 */
#include "player/camera_globals.h"

vec3 vpCameraPosition{0.0f, 0.0f, 0.0f};
vec3 vpCameraFront{0.0f, 0.0f, 0.0f};
