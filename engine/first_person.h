#pragma once
// First-person camera and player processors.
// Contract: FirstPersonCameraProcessor::update() applies mouse look from the raw mouse delta
// (pitch kept short of straight up and down) and sets "uView" and "uProjection" on its shader;
// the projection's aspect is the camera's own, which its owner sets from the window (16:9 until
// then; a value that is not positive and finite is ignored). viewCamera() answers the same matrices and eye, as
// the last update() made them, for the world's drawing. getYaw() is in degrees; getLookPosition()
// is the view direction, whose horizontal part is (cos yaw, sin yaw). The look rule (LookTurn)
// scales the mouse's motion by the player's sensitivity and may invert its vertical part; at
// sensitivity 1, not inverted, the view turns kSensitivity degrees per raw mouse unit.
#include "engine/math.h"
#include "engine/view_camera.h"

class OpenGLShader;
class InteractablePhysicsObjectProcessor;

// Degrees of yaw (x) and pitch (y) a raw mouse motion turns the view by. Screen y grows
// downwards, so moving the mouse up looks up (down when inverted).
vec2 LookTurn(vec2 mouseDelta, float sensitivity, bool invert);

class FirstPersonCameraProcessor {
public:
    explicit FirstPersonCameraProcessor(OpenGLShader* shader);
    void setPosition(const vec3& eye) { position_ = eye; }
    vec3 getPosition() const { return position_; }
    void update();
    float getYaw() const { return yaw_; }
    float getPitch() const { return pitch_; }
    void setYawPitch(float yawDegrees, float pitchDegrees);
    vec3 getLookPosition() const;
    void setFov(float radians) { fov_ = radians; }
    float getFov() const { return fov_; }
    void setFar(float distance) { far_ = distance; }
    void setLook(float sensitivity, bool invert) {
        sensitivity_ = sensitivity;
        invert_ = invert;
    }
    float getFar() const { return far_; }
    // The view of the last update(), with the frame's sky factor.
    ViewCamera viewCamera(float skyFactor) const { return ViewCamera{view_, projection_, eye_, skyFactor}; }
    void setAspect(float aspect);
    float getAspect() const { return aspect_; }
    static constexpr float kSensitivity = 0.1f;  // degrees per raw mouse unit
    static constexpr float kPitchLimit = 89.0f;

private:
    OpenGLShader* shader_;
    vec3 position_{0.0f};
    float yaw_ = 0.0f, pitch_ = 0.0f;
    float fov_ = 1.3089969f, far_ = 1000.0f;
    float aspect_ = 1280.0f / 720.0f;
    float sensitivity_ = 1.0f;
    bool invert_ = false;
    mat4 view_{1.0f}, projection_{1.0f};
    vec3 eye_{0.0f};
    // Uniform locations of the program they were looked up in, so a frame costs no name lookups.
    unsigned locationsProgram_ = 0;
    int viewLocation_ = -1, projectionLocation_ = -1;
};

class FirstPersonPlayerProcessor {
public:
    explicit FirstPersonPlayerProcessor(OpenGLShader* shader) : camera(shader) {}
    virtual ~FirstPersonPlayerProcessor() = default;
    virtual void update() { camera.update(); }
    virtual void interactWithPhysicsObjectProcessor(InteractablePhysicsObjectProcessor*) {}
    virtual bool isLookingAtPosition(vec3 target, float, float maxDistance) {
        return glm::length(target - camera.getPosition()) <= maxDistance;
    }
    virtual vec3 getPosition() { return camera.getPosition(); }
    virtual vec3 getCameraTargetPosition() { return camera.getPosition() + camera.getLookPosition(); }
    virtual vec3 getCameraLookPosition() { return camera.getLookPosition(); }
    FirstPersonCameraProcessor& getCamera() { return camera; }

protected:
    FirstPersonCameraProcessor camera;
};
