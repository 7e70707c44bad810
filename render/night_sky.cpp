/*
 * Fades the stars in against the sky factor and skips the box entirely while they would be
 * invisible.
 */
#include "render/night_sky.h"

#include <algorithm>

#include "log/file_logger.h"

float StarBrightness(float skyFactor) {
    // A factor of 0.275 gives 0.175 / 0.35, half brightness.
    return std::clamp((kStarsFrom - skyFactor) / (kStarsFrom - kStarsFull), 0.0f, 1.0f);
}

void NightSky::draw(const ViewCamera& camera, float skyFactor) {
    const float brightness = StarBrightness(skyFactor);
    if (brightness <= 0.0f) return;
    box_.draw(camera.view, camera.projection, brightness);
    if (box_.textureMissing() && !told_) {
        told_ = true;
        FileLogger::logToFile("Cant open file vorrel/textures/sky/stars.png");
    }
}
