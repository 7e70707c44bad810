#pragma once
// The night sky (a comfort): stars that come out as the day's light goes.
// Contract:
//  - StarBrightness(skyFactor): 0 while the sky is bright (a factor of kStarsFrom and more),
//    rising to 1 at kStarsFull and below.
//  - NightSky::draw(camera) puts the stars (the generated texture vorrel/textures/sky/stars.png,
//    loaded on the first draw; a missing file is logged once and shows no stars) all round the eye
//    through engine/sky_box.h. It comes after the sky's clear and before the world, which covers it.
#include "engine/sky_box.h"
#include "engine/view_camera.h"

constexpr float kStarsFrom = 0.45f;
constexpr float kStarsFull = 0.1f;

float StarBrightness(float skyFactor);

class NightSky {
public:
    void draw(const ViewCamera& camera, float skyFactor);

private:
    SkyBox box_{"vorrel/textures/sky/stars.png"};
    bool told_ = false;
};
