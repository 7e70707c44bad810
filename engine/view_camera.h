#pragma once
// ViewCamera: what one frame is seen through, handed to the code that draws the world.
// Contract:
//  - Plain data, no GPU: the world's draw hooks carry it, so the world stays free of GL.
//  - view and projection are the matrices the frame's shaders get ("uView", "uProjection"); eye is
//    the point the view looks from (the renderer culls and orders by it, so it must be the eye the
//    view matrix was built from); skyFactor is the day-and-night brightness in [0, 1] ("uSkyFactor").
//  - drawDistance: how far from the eye, across the ground (x and z), the world is drawn; 0 draws
//    all of it. With a draw distance the world fades into fadeColour (the sky's colour the frame
//    was cleared to, 0..1) over its last quarter, so its edge is not cut off against the sky.
//  - lookingAt() builds the camera the way the frame loop and the menu do: Math::lookAt with +y up
//    and Math::perspective.
#include "engine/math.h"

struct ViewCamera {
    mat4 view{1.0f};
    mat4 projection{1.0f};
    vec3 eye{0.0f};
    float skyFactor = 1.0f;
    float drawDistance = 0.0f;
    vec3 fadeColour{0.0f};

    static ViewCamera lookingAt(const vec3& eye, const vec3& target, float fovYRadians, float aspect, float zNear,
                                float zFar, float skyFactor) {
        return ViewCamera{Math::lookAt(eye, target, vec3(0.0f, 1.0f, 0.0f)),
                          Math::perspective(fovYRadians, aspect, zNear, zFar), eye, skyFactor};
    }
};
