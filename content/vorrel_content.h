#pragma once
// VorrelContent: every asset the game loads, in fixed slots, loaded once at start-up.
// Contract: initializeContent() runs once, after the GL context exists and the log is open;
// it logs one line per file that fails and one summary per asset kind, and ends the program
// (status 1, after closing the log) when a shader fails to build. Afterwards the arrays are
// read by index and never change. Before it runs every member is null.
#include <cstdint>

#include "engine/obj_model.h"
#include "engine/shader.h"
#include "engine/sound.h"
#include "engine/text.h"
#include "engine/texture.h"

struct ShaderUniforms {
    int32_t basicModel, basicProjection, basicView, basicColor, basicLightOverride, basicSkyFactor, basicTexture,
        basicSecondTexture, basicUsingSecondTexture, basicFade, basicFadeColour;
    int32_t uiModel, uiProjection, uiColor;
    int32_t tuiModel, tuiProjection, tuiColor;
};

class VorrelContent {
public:
    static void initializeContent();
    // Same as initializeContent but returns instead of exiting on a shader failure; returns
    // false then. Used by initializeContent and by tests.
    static bool loadAll();

    // Slots named in content/texture_ids.h.
    static GLTexture* textures;        // 16: block faces, 0..14 (BlockTexture)
    static GLTexture* textures_items;  // 24: interface textures, 12..17 (InterfaceTexture)
    static GLTexture* sideTextures;    // 24: icons by BLOCK_TYPE
    static GLTexture* bbAnimFrames;    // 4
    static Model* models;              // 1
    static OpenGLShader* shaders;      // 3: basic, ui, tui
    static ShaderUniforms* shaderUniforms;
    static PreparedSound* sounds;  // 8: 0 place, 1 dig, 2 pickup, 3 step; 4 and 5 the music
    static constexpr int kPlaceSound = 0, kDigSound = 1, kStepSound = 3;
    static constexpr int kMusicTracks[2] = {4, 5};
};

extern GLText globalText;
