#pragma once
// WorldMarks: flat-coloured, see-through triangles in the world (the aim outline), drawn over the
// world as it stands.
// Contract:
//  - draw(view, projection, triangles, colour): three points a triangle, in world units, seen
//    through the camera's matrices; tested against the depth already drawn (LEQUAL, so blocks in
//    front hide them), writing no depth, blended by the colour's alpha, both sides.
//  - It is one GL pass (engine/gl_pass.h): it sets the state it needs and puts back what it changed.
//  - Nothing happens without a context or with no triangles. Move-only (RAII): it owns its
//    program and buffers, built on the first draw.
#include <vector>

#include "engine/gl_buffers.h"
#include "engine/math.h"
#include "engine/shader.h"

class WorldMarks {
public:
    WorldMarks() = default;
    WorldMarks(WorldMarks&&) noexcept = default;
    WorldMarks& operator=(WorldMarks&&) noexcept = default;

    void draw(const mat4& view, const mat4& projection, const std::vector<vec3>& triangles, vec4 colour);

private:
    bool prepare();

    OpenGLShader program_;
    int viewLocation_ = -1, projectionLocation_ = -1, colourLocation_ = -1;
    bool tried_ = false, ready_ = false;
    GLManualBuffers buffers_;
};
