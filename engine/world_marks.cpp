/*
 * Draws a list of triangles in one colour, building the shader on first use and refilling the
 * buffers on each call. draw checks the context and input, opens a GLPass that lasts until it
 * returns, and then calls prepare, which compiles once and remembers the outcome.
 */
#include "engine/world_marks.h"

#include <epoxy/gl.h>

#include "engine/gl_pass.h"
#include "engine/gl_state.h"

namespace {
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uView;
uniform mat4 uProjection;
void main() { gl_Position = uProjection * uView * vec4(aPosition, 1.0); }
)";

const char* kFragment = R"(#version 330 core
uniform vec4 uColour;
out vec4 fragColor;
void main() { fragColor = uColour; }
)";

}  // namespace

bool WorldMarks::prepare() {
    if (tried_) return ready_;
    // Set before compiling, so a program that fails is not compiled again each frame; ready_ stays
    // false and draw returns early.
    tried_ = true;
    ready_ = program_.loadFromSource(kVertex, kFragment) == 1;
    viewLocation_ = program_.getUnfiformLocation("uView");
    projectionLocation_ = program_.getUnfiformLocation("uProjection");
    colourLocation_ = program_.getUnfiformLocation("uColour");
    return ready_;
}

void WorldMarks::draw(const mat4& view, const mat4& projection, const std::vector<vec3>& triangles, vec4 colour) {
    if (!GLNative::hasContext() || triangles.empty()) return;
    // Tested against the world's depth, writing none, blended by source alpha.
    const GLPass pass(GLPassState{true, false, true});
    if (!prepare()) return;
    // x y z u v: the buffers' plain layout; the marks take no texture.
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    vertices.reserve(triangles.size() * 5);
    indices.reserve(triangles.size());
    for (const vec3& p : triangles) {
        // Points are not shared, so the indices simply count up: 0, 1, 2 for the first triangle,
        // 3, 4, 5 for the second.
        indices.push_back(static_cast<uint32_t>(indices.size()));
        vertices.insert(vertices.end(), {p.x, p.y, p.z, 0.0f, 0.0f});
    }
    buffers_.upload(vertices.data(), triangles.size(), 5, indices.data(), indices.size());
    glUseProgram(program_.program());
    program_.setMat4(viewLocation_, view);
    program_.setMat4(projectionLocation_, projection);
    program_.setVec4(colourLocation_, colour);
    GLImmediateRender::drawElements(buffers_.getNativeBuffers(), static_cast<int>(indices.size()));
}
