#pragma once
// The fast path's shaders and texture array.
// Contract:
//  - The vertex stage reads the compact vertex of world/chunk_mesh.h (x and z relative to the
//    chunk's origin, a uniform); the light levels come in as
//    uniforms holding level / 15 computed on the CPU, so every value reaching the arithmetic is
//    bit-identical to what the basic shader computes from the engine vertex. The GL test compares
//    the image with the plain drawing of the basic shader.
//  - Two fragment stages. The basic one is the basic shader's own fragment text (as the content
//    built it), sampling a texture array layer instead of one 2-D texture. The lean one (the
//    default when it builds) does the same arithmetic for the world's faces only: the face's shade
//    comes flat from the vertex stage, the overlay, light override and colour (always white for the
//    world) are gone, and the product is `precise` in the one order that gives the basic shader's
//    bits. It comes as two programs: with `discard` for textures with transparent texels, and
//    without it for fully opaque ones, since a discard turns off the software rasterizer's early
//    depth rejection. Each of the two is built twice, with the fade into the sky and without it;
//    use() picks the pair for the camera's view distance (no fade: the whole world is drawn); the
//    fading pair is built the first time it is needed, and should it fail to build, fading
//    frames are drawn with the basic text.
//    Without the lean programs (the driver lacks `precise`) the basic one is used.
//  - The array holds the 15 block-face textures as layers 0..14, read back from the loaded 2-D
//    textures. Ready() is false when the basic shader does not build or a texture is missing or of
//    another size; the world is then not drawn (the log says why).
//  - binaryAlpha(): every layer except glass has only alpha 0 or 1, so those faces may be drawn
//    without blending and in any order. opaque(layer): the layer has no texel with alpha below 1
//    and the lean programs are in use, so its faces may be drawn with bindOpaque().
//  - use() sets the camera's uniforms in every program in use and binds the one with discard;
//    bindCutout() / bindOpaque() switch between them (no rebinding when already bound since use())
//    and hand the program the origin of setOrigin() when it does not hold it yet. The caller's
//    GLPass (engine/gl_pass.h) puts the program binding back.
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
    // Chooses the lean programs when they built (true) or the basic text (false); for comparisons.
    void setLean(bool lean) { useLean_ = lean && lean_[0].ready; }
    bool lean() const { return useLean_; }
    // The lean programs with the fade compiled in even when nothing fades; for comparisons.
    void setFadeAlways(bool always) { fadeAlways_ = always; }
    bool opaque(int layer) const { return leanInUse() && opaque_[layer]; }
    const GLTextureArray& textureArray() const { return array_; }
    // Binds the cutout program and sets the camera's uniforms for this frame.
    void use(const ViewCamera& camera) const;
    void bindCutout() const;
    void bindOpaque() const;
    // The corner of the chunk drawn next (world/chunk_mesh.h): the vertices' x and z are relative to
    // it. The program bound next gets it before it draws.
    void setOrigin(const vec3& origin) { origin_ = origin; }

private:
    struct Uniforms {
        int view = -1, projection = -1, sky = -1, fade = -1, fadeColour = -1, origin = -1;
        mutable vec3 originSet{0.0f};  // what the program holds, when hasOrigin
        mutable bool hasOrigin = false;
    };
    void bind(const OpenGLShader& program, const Uniforms& uniforms) const;
    bool buildLeanPair(bool fade) const;
    // The lean pair for this frame is in use (the fading pair may have failed to build).
    bool leanInUse() const { return useLean_ && lean_[fade_].ready; }
    static Uniforms setConstants(const OpenGLShader& shader);

    struct LeanPair {
        OpenGLShader cutout, opaque;
        Uniforms cutoutUniforms, opaqueUniforms;
        bool tried = false, ready = false;
    };

    bool tried_ = false, ready_ = false, binaryAlpha_ = false, useLean_ = false;
    bool opaque_[kLayers] = {};
    OpenGLShader basic_;
    Uniforms basicUniforms_;
    mutable LeanPair lean_[2];  // without and with the fade; the fading pair built when first needed
    bool fadeAlways_ = false;
    mutable bool fade_ = false;
    GLTextureArray array_;
    mutable const OpenGLShader* bound_ = nullptr;
    vec3 origin_{0.0f};
};
