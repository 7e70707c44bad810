#pragma once
// The fast path's shader and texture array.
// Contract:
//  - The vertex stage reads the compact vertex of render/chunk_pack.h; the fragment stage is the
//    basic shader's own fragment text (as the content built it), sampling a texture array layer
//    instead of one 2-D texture; the light levels come in as uniforms holding level / 15 computed
//    on the CPU, so every value reaching the arithmetic is bit-identical to the reference path's.
//    The GL test compares the two images.
//  - The array holds the 15 block-face textures as layers 0..14, read back from the loaded 2-D
//    textures. Ready() is false when the shader does not build or a texture is missing or of
//    another size; the renderer then draws the reference way.
//  - binaryAlpha(): every layer except glass has only alpha 0 or 1, so those faces may be drawn
//    without blending and in any order.
//  - prepare() leaves its own program bound; callers bind what they draw with next.
#include "engine/math.h"
#include "engine/shader.h"
#include "engine/texture.h"

struct ViewCamera;

class WorldProgram {
public:
    static constexpr int kLayers = 15;
    bool prepare();  // once, with a context and the content loaded; answers Ready()
    bool ready() const { return ready_; }
    bool binaryAlpha() const { return binaryAlpha_; }
    const GLTextureArray& textureArray() const { return array_; }
    // Binds the program and sets the camera's uniforms for this frame.
    void use(const ViewCamera& camera) const;

private:
    bool tried_ = false, ready_ = false, binaryAlpha_ = false;
    OpenGLShader shader_;
    GLTextureArray array_;
    int view_ = -1, projection_ = -1, sky_ = -1;
};
