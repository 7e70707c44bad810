#pragma once
// GLPass: one drawing pass's share of GL's state, set when the pass begins and put back when it ends,
// so that passes (world, dropped items, HUD and screens, menu, text, still frame) can run in any
// order and none relies on what another left behind.
// Contract:
//  - GLPass(wanted) records what it covers: the bound program, the active texture unit, the 2-D
//    textures bound to units 0 and 1 and the 2-D array texture on unit 0, the bound vertex array,
//    blending (on or off, and its function), the depth test (on or off, its function, depth writes)
//    and face culling. Then it sets the pass's state: the depth test and writes as `wanted` says
//    (the function LEQUAL), blending as wanted with source alpha over one minus source alpha, no
//    face culling, texture unit 0 active. Programs, textures and vertex arrays are the pass's to
//    bind: the pass binds whatever it draws with.
//  - The destructor puts back everything recorded, bindings included; passes nest.
//  - Uniforms belong to programs, not to this state: a pass sets every uniform it reads in the
//    programs it draws with (shared programs such as the basic shader included).
//  - The framebuffer, the viewport and the clear colour are the frame's, not a pass's.
//  - Without a current context nothing is recorded or set.
struct GLPassState {
    bool depthTest = true;
    bool depthWrite = true;
    bool blend = true;
};

class GLPass {
public:
    explicit GLPass(const GLPassState& wanted = GLPassState());
    ~GLPass();
    GLPass(const GLPass&) = delete;
    GLPass& operator=(const GLPass&) = delete;

private:
    bool active_ = false;
    int program_ = 0, activeUnit_ = 0, texture0_ = 0, texture1_ = 0, array0_ = 0, vertexArray_ = 0;
    int blendSourceRgb_ = 0, blendDestinationRgb_ = 0, blendSourceAlpha_ = 0, blendDestinationAlpha_ = 0;
    int depthFunction_ = 0;
    bool blend_ = false, depthTest_ = false, depthWrite_ = false, cull_ = false;
};
