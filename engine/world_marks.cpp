#include "engine/world_marks.h"

#include <epoxy/gl.h>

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

// The state this pass changes, as it found it.
struct SavedState {
    GLint program = 0, vertexArray = 0, depthFunc = GL_LESS, blendSource = GL_ONE, blendDestination = GL_ZERO;
    GLint blendSourceAlpha = GL_ONE, blendDestinationAlpha = GL_ZERO;
    GLboolean depthTest = GL_FALSE, depthWrites = GL_TRUE, blend = GL_FALSE, cull = GL_FALSE;
    SavedState() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSource);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDestination);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSourceAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDestinationAlpha);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
    }
    ~SavedState() {
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glDepthFunc(static_cast<GLenum>(depthFunc));
        glBlendFuncSeparate(static_cast<GLenum>(blendSource), static_cast<GLenum>(blendDestination),
                            static_cast<GLenum>(blendSourceAlpha), static_cast<GLenum>(blendDestinationAlpha));
        (depthTest ? glEnable : glDisable)(GL_DEPTH_TEST);
        glDepthMask(depthWrites);
        (blend ? glEnable : glDisable)(GL_BLEND);
        (cull ? glEnable : glDisable)(GL_CULL_FACE);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;
};
}  // namespace

bool WorldMarks::prepare() {
    if (tried_) return ready_;
    tried_ = true;
    ready_ = program_.loadFromSource(kVertex, kFragment) == 1;
    viewLocation_ = program_.getUnfiformLocation("uView");
    projectionLocation_ = program_.getUnfiformLocation("uProjection");
    colourLocation_ = program_.getUnfiformLocation("uColour");
    return ready_;
}

void WorldMarks::draw(const mat4& view, const mat4& projection, const std::vector<vec3>& triangles, vec4 colour) {
    if (!GLNative::hasContext() || triangles.empty()) return;
    const SavedState saved;
    if (!prepare()) return;
    // x y z u v: the buffers' plain layout; the marks take no texture.
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    vertices.reserve(triangles.size() * 5);
    indices.reserve(triangles.size());
    for (const vec3& p : triangles) {
        indices.push_back(static_cast<uint32_t>(indices.size()));
        vertices.insert(vertices.end(), {p.x, p.y, p.z, 0.0f, 0.0f});
    }
    buffers_.upload(vertices.data(), triangles.size(), 5, indices.data(), indices.size());
    glUseProgram(program_.program());
    program_.setMat4(viewLocation_, view);
    program_.setMat4(projectionLocation_, projection);
    program_.setVec4(colourLocation_, colour);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    GLImmediateRender::drawElements(buffers_.getNativeBuffers(), static_cast<int>(indices.size()));
}
