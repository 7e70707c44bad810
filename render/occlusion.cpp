#include "render/occlusion.h"

#include <epoxy/gl.h>

#include <cstdint>

namespace {
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aCorner;
uniform mat4 uViewProjection;
uniform vec3 uMin;
uniform vec3 uMax;
void main() {
    gl_Position = uViewProjection * vec4(mix(uMin, uMax, aCorner), 1.0);
}
)";
const char* kFragmentSource = R"(#version 330 core
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";
}  // namespace

bool OcclusionTester::prepare() {
    if (tried_) return ready_;
    tried_ = true;
    if (shader_.loadFromSource(kVertexSource, kFragmentSource) != 1) return false;
    viewProjection_ = glGetUniformLocation(shader_.program(), "uViewProjection");
    min_ = glGetUniformLocation(shader_.program(), "uMin");
    max_ = glGetUniformLocation(shader_.program(), "uMax");

    // A unit cube, every triangle counter-clockwise seen from outside, so that only the sides
    // facing the eye are drawn: they cover the whole box on screen and lie nearer than the far
    // sides, so a far-side sample never passes the depth test where no near-side one does.
    static const float kCorners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    static const uint8_t kIndices[36] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 5, 4, 0, 1, 5,
                                         3, 6, 2, 3, 7, 6, 0, 7, 3, 0, 4, 7, 1, 6, 5, 1, 2, 6};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof kCorners, kCorners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof kIndices, kIndices, GL_STATIC_DRAW);
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

void OcclusionTester::run(const mat4& viewProjection, const std::vector<Box>& boxes, std::vector<char>& mayBeSeen) {
    mayBeSeen.assign(boxes.size(), 1);
    if (!ready_ || boxes.empty()) return;
    if (queries_.size() < boxes.size()) {
        const size_t first = queries_.size();
        queries_.resize(boxes.size());
        glGenQueries(static_cast<GLsizei>(boxes.size() - first), queries_.data() + first);
    }
    GLboolean colourMask[4], depthMask = GL_TRUE;
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    const GLboolean cullFace = glIsEnabled(GL_CULL_FACE);
    GLint cullMode = GL_BACK, frontFace = GL_CCW;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullMode);
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    shader_.bind();
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
    glBindVertexArray(vao_);
    for (size_t i = 0; i < boxes.size(); ++i) {
        glUniform3fv(min_, 1, &boxes[i].min[0]);
        glUniform3fv(max_, 1, &boxes[i].max[0]);
        glBeginQuery(GL_SAMPLES_PASSED, queries_[i]);
        glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_BYTE, nullptr);
        glEndQuery(GL_SAMPLES_PASSED);
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        GLuint samples = 1;
        glGetQueryObjectuiv(queries_[i], GL_QUERY_RESULT, &samples);
        mayBeSeen[i] = samples != 0;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    glDepthMask(depthMask);
    glCullFace(static_cast<GLenum>(cullMode));
    glFrontFace(static_cast<GLenum>(frontFace));
    if (!cullFace) glDisable(GL_CULL_FACE);
}
