#pragma once
// Vector and matrix math of the engine: thin names over GLM.
// Contract: every Math:: operation returns m times the new transform (column vectors),
// exactly as GLM computes it; no function here allocates or touches the GPU.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using mat4 = glm::mat4;

struct RGB8 {
    uint8_t r = 0, g = 0, b = 0;
};

namespace Math {
inline mat4 identity() { return mat4(1.0f); }
inline mat4 translate(const mat4& m, const vec3& v) { return glm::translate(m, v); }
inline mat4 rotate(const mat4& m, float radians, const vec3& axis) { return glm::rotate(m, radians, axis); }
inline mat4 scale(const mat4& m, const vec3& v) { return glm::scale(m, v); }
inline mat4 ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    return glm::ortho(left, right, bottom, top, zNear, zFar);
}
inline mat4 perspective(float fovY, float aspect, float zNear, float zFar) {
    return glm::perspective(fovY, aspect, zNear, zFar);
}
inline mat4 lookAt(const vec3& eye, const vec3& target, const vec3& up) { return glm::lookAt(eye, target, up); }
inline vec3 normalize(const vec3& v) { return glm::normalize(v); }
}  // namespace Math

namespace Trygonometry {
inline float radians(float degrees) { return glm::radians(degrees); }
}  // namespace Trygonometry
