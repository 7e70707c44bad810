/*
 * Turns mouse motion into a first-person view and hands its matrices to a shader. Setters store
 * values for later. update() applies the mouse turn, then rebuilds view, projection and eye
 * together, so they always match.
 */
#include "engine/first_person.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/shader.h"

FirstPersonCameraProcessor::FirstPersonCameraProcessor(OpenGLShader* shader) : shader_(shader) {}

void FirstPersonCameraProcessor::setAspect(float aspect) {
    if (aspect > 0.0f && std::isfinite(aspect)) aspect_ = aspect;
}

void FirstPersonCameraProcessor::setYawPitch(float yawDegrees, float pitchDegrees) {
    yaw_ = yawDegrees;
    pitch_ = std::clamp(pitchDegrees, -kPitchLimit, kPitchLimit);
}

vec3 FirstPersonCameraProcessor::getLookPosition() const {
    const float yaw = glm::radians(yaw_), pitch = glm::radians(pitch_);
    return vec3(std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch));
}

// A motion of (10, 5) at sensitivity 1 gives 1 degree of yaw and -0.5 of pitch, or +0.5 when
// inverted.
vec2 LookTurn(vec2 mouseDelta, float sensitivity, bool invert) {
    // At sensitivity 1 the scale is kSensitivity itself, so the default turns bit for bit as
    // before the setting existed.
    const float scale = FirstPersonCameraProcessor::kSensitivity * sensitivity;
    const float pitch = mouseDelta.y * scale;
    return vec2(mouseDelta.x * scale, invert ? pitch : -pitch);
}

void FirstPersonCameraProcessor::update() {
    const vec2 turn = LookTurn(Win32_Mouse::getMouseDelta(), sensitivity_, invert_);
    // fmod keeps the sign, so yaw stays between -360 and 360: 359.5 plus 1 becomes 0.5.
    yaw_ = std::fmod(yaw_ + turn.x, 360.0f);
    // Straight up or down would put the look direction parallel to lookAt's up vector, leaving no
    // sideways axis.
    pitch_ = std::clamp(pitch_ + turn.y, -kPitchLimit, kPitchLimit);
    view_ = Math::lookAt(position_, position_ + getLookPosition(), vec3(0.0f, 1.0f, 0.0f));
    projection_ = Math::perspective(fov_, aspect_, 0.1f, far_);
    eye_ = position_;
    if (shader_ == nullptr) return;
    // Locations belong to one program, so a changed program name forces a new lookup.
    if (locationsProgram_ != shader_->program() || locationsProgram_ == 0) {
        locationsProgram_ = shader_->program();
        viewLocation_ = shader_->getUnfiformLocation("uView");
        projectionLocation_ = shader_->getUnfiformLocation("uProjection");
    }
    shader_->bind();
    shader_->setMat4(viewLocation_, view_);
    shader_->setMat4(projectionLocation_, projection_);
}
