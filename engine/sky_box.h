#pragma once
// SkyBox: a texture all round the eye, far behind everything (the stars of the night sky).
// Contract:
//  - SkyBox(path): its texture is that PNG, loaded on the first draw; textureMissing() tells when it
//    could not be (the box then draws nothing).
//  - draw(view, projection, brightness): the six inner faces of a box centred on the eye (the
//    view's rotation only, so it never comes nearer), the texture once on each face, added to what
//    is drawn (one, one) at `brightness` (0..1), with no depth test and no depth written, so
//    whatever is drawn after it covers it. Nothing for a brightness of 0 or less.
//  - It is one GL pass (engine/gl_pass.h): it sets the state it needs and puts back what it changed.
//  - Nothing happens without a context. Move-only (RAII), built on the first draw.
#include <string>
#include <utility>

#include "engine/gl_buffers.h"
#include "engine/math.h"
#include "engine/shader.h"
#include "engine/texture.h"

class SkyBox {
public:
    explicit SkyBox(std::string texturePath) : texturePath_(std::move(texturePath)) {}
    SkyBox(SkyBox&&) noexcept = default;
    SkyBox& operator=(SkyBox&&) noexcept = default;

    void draw(const mat4& view, const mat4& projection, float brightness);
    bool textureMissing() const { return tried_ && !texture_.isLoaded(); }

private:
    bool prepare();

    std::string texturePath_;
    GLTexture texture_;
    OpenGLShader program_;
    int viewLocation_ = -1, projectionLocation_ = -1, brightnessLocation_ = -1, textureLocation_ = -1;
    bool tried_ = false, ready_ = false;
    GLManualBuffers buffers_;
};
