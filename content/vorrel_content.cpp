/*
 * Fills the static asset arrays that drawing and sound code index directly. The tables pair a
 * fixed slot with a file, and loadAll walks them in turn: textures, model, shaders, uniform
 * locations, sounds. A missing texture or model is logged and loading goes on, while a shader that
 * fails to build stops it. Uniform locations can be asked for only once the shaders are built, so
 * the order of those steps matters. Every array is owned here and is freed only by the next
 * loadAll.
 */
#include "content/vorrel_content.h"

#include <cstdlib>
#include <string>

#include "content/texture_ids.h"
#include "log/file_logger.h"

GLTexture* VorrelContent::textures = nullptr;
GLTexture* VorrelContent::textures_items = nullptr;
GLTexture* VorrelContent::sideTextures = nullptr;
GLTexture* VorrelContent::bbAnimFrames = nullptr;
Model* VorrelContent::models = nullptr;
OpenGLShader* VorrelContent::shaders = nullptr;
ShaderUniforms* VorrelContent::shaderUniforms = nullptr;
PreparedSound* VorrelContent::sounds = nullptr;

// One text object shared by its users: Overlay::label sets its string, measures it and draws it in
// one go, so the string lasts only until the next label.
GLText globalText;

namespace {
// A slot in one of the texture arrays and the file that fills it. The slot must be below the size
// that loadAll gives that array, as nothing checks it while loading.
struct TextureEntry {
    int index;
    const char* path;
};

// In load order (the order of the log's lines).
const TextureEntry kBlockTextures[] = {
    {BlockTexture::kGrassSide, "vorrel/textures/grass.png"},
    {BlockTexture::kGrassTop, "vorrel/textures/grass_up.png"},
    {BlockTexture::kDirt, "vorrel/textures/dirt.png"},
    {BlockTexture::kStone, "vorrel/textures/stone.png"},
    {BlockTexture::kLogSide, "vorrel/textures/log.png"},
    {BlockTexture::kLogEnds, "vorrel/textures/log_up.png"},
    {BlockTexture::kPlanks, "vorrel/textures/planks.png"},
    {BlockTexture::kLeaves, "vorrel/textures/leaves.png"},
    {BlockTexture::kGlass, "vorrel/textures/glass.png"},
    {BlockTexture::kFurnaceFront, "vorrel/textures/furnace.png"},
    {BlockTexture::kFurnaceOther, "vorrel/textures/furnace_up.png"},
    {BlockTexture::kGoldOre, "vorrel/textures/gold_ore.png"},
    {BlockTexture::kIronOre, "vorrel/textures/iron_ore.png"},
    {BlockTexture::kTinOre, "vorrel/textures/tin_ore.png"},
    {BlockTexture::kYellowLamp, "vorrel/textures/yellow_lamp.png"},
};

// Position in this table is not the slot: the inventory tile comes last here yet fills slot 15.
// Rows may be reordered freely, but each index must stay with its file.
const TextureEntry kInterfaceTextures[] = {
    {InterfaceTexture::kCross, "vorrel/textures/ui/cross.png"},
    {InterfaceTexture::kHotbar, "vorrel/textures/ui/hotbar.png"},
    {InterfaceTexture::kHotbarSelector, "vorrel/textures/ui/hotbar_selector.png"},
    {InterfaceTexture::kMainMenuBackground, "vorrel/textures/ui/main_menu_background.png"},
    {InterfaceTexture::kButton, "vorrel/textures/ui/button.png"},
    {InterfaceTexture::kInventoryTile, "vorrel/textures/ui/inventory_tile.png"},
};

// The gap from 12 to 17 is deliberate, since an icon's slot is its BLOCK_TYPE value. Adding a row
// here also changes the total of 42 that loadAll checks.
const TextureEntry kIcons[] = {
    {0, "vorrel/textures/ui/sides/grass_side.png"},    {1, "vorrel/textures/ui/sides/dirt_side.png"},
    {2, "vorrel/textures/ui/sides/stone_side.png"},    {3, "vorrel/textures/ui/sides/log_side.png"},
    {4, "vorrel/textures/ui/sides/planks_side.png"},   {5, "vorrel/textures/ui/sides/leaves_side.png"},
    {6, "vorrel/textures/ui/sides/glass_side.png"},    {7, "vorrel/textures/ui/sides/furnace_side.png"},
    {8, "vorrel/textures/ui/sides/gold_ore_side.png"}, {9, "vorrel/textures/ui/sides/iron_ore_side.png"},
    {10, "vorrel/textures/ui/sides/tin_ore_side.png"}, {11, "vorrel/textures/ui/sides/yellow_lamp_side.png"},
    {18, "vorrel/textures/ui/items/gold_ingot.png"},   {19, "vorrel/textures/ui/items/iron_ingot.png"},
    {20, "vorrel/textures/ui/items/tin_ingot.png"},    {21, "vorrel/textures/ui/items/bronze_ingot.png"},
    {22, "vorrel/textures/ui/items/tree_sapling.png"},
};

struct ShaderEntry {
    const char* vertex;
    const char* fragment;
};
// Here the position is the slot: Overlay uses shaders[1] for quads and shaders[2] for labels, and
// loadAll reads the uniforms of all three by the same numbers. Reordering the rows would give each
// user the wrong program.
const ShaderEntry kShaders[3] = {
    {"solvane/shaders/basic.vs", "solvane/shaders/basic.fs"},
    {"vorrel/shaders/ui.glslv", "vorrel/shaders/ui.glslf"},
    {"vorrel/shaders/tui.glslv", "vorrel/shaders/tui.glslf"},
};

struct SoundEntry {
    int index;
    const char* path;
};
// Fills slots 0 to 5 of the eight that loadAll allocates. Slots 4 and 5 must stay the music,
// because kMusicTracks names them.
const SoundEntry kSounds[] = {
    {0, "vorrel/sounds/block_place_default.wav"},
    {1, "vorrel/sounds/block_destroy_default.wav"},
    {2, "vorrel/sounds/item_pickup_default.wav"},
    {3, "vorrel/sounds/step_default.wav"},  // the footsteps of the Sounds comfort
    {4, "vorrel/music/starry_sky.wav"},
    {5, "vorrel/music/a_tiny_sunny_day.wav"},
};

// N is deduced from the table, so a new row needs no separate count. The loaded total is passed by
// reference and keeps growing over the three tables.
template <size_t N>
void loadTextureTable(GLTexture* slots, const TextureEntry (&table)[N], int& loaded) {
    for (const TextureEntry& entry : table) {
        // A failed file costs only its own slot: it is logged, left out of the total, and the loop
        // moves on to the next row.
        if (slots[entry.index].loadFromFile(entry.path))
            ++loaded;
        else
            FileLogger::logToFile(std::string("Cant open file ") + entry.path);
    }
}
}  // namespace

// Returns false only for a shader failure. The textures and model loaded by then stay in place,
// but shaderUniforms and sounds are still null, so Overlay finds the content not loaded and draws
// nothing.
bool VorrelContent::loadAll() {
    // The game loads once; a second load (tests) replaces what the first one made.
    delete[] textures;
    delete[] textures_items;
    delete[] sideTextures;
    delete[] bbAnimFrames;
    delete[] models;
    delete[] shaders;
    delete shaderUniforms;
    delete[] sounds;
    // The pointers are cleared before anything new is made, so that an early return further down
    // can't leave one pointing at freed memory. On the first load they are null already, and
    // deleting null does nothing.
    textures = textures_items = sideTextures = bbAnimFrames = nullptr;
    models = nullptr;
    shaders = nullptr;
    shaderUniforms = nullptr;
    sounds = nullptr;
    int loadedTextures = 0;
    textures = new GLTexture[BlockTexture::kSlots];
    loadTextureTable(textures, kBlockTextures, loadedTextures);
    textures_items = new GLTexture[InterfaceTexture::kSlots];
    loadTextureTable(textures_items, kInterfaceTextures, loadedTextures);
    sideTextures = new GLTexture[IconTexture::kSlots];
    loadTextureTable(sideTextures, kIcons, loadedTextures);
    bbAnimFrames = new GLTexture[4];
    // The break animation has four frames, 0.png to 3.png, and the slot number is the file name.
    for (int k = 0; k < 4; ++k) {
        const std::string path = "vorrel/textures/animations/break/" + std::to_string(k) + ".png";
        if (bbAnimFrames[k].loadFromFile(path))
            ++loadedTextures;
        else
            FileLogger::logToFile(path);
    }
    // 42 is 15 block textures, 6 interface textures, 17 icons and 4 break frames. It is written
    // out by hand here and in the test below, so both must follow any change to the tables.
    std::string summary = "Loaded textures summary: " + std::to_string(loadedTextures) + "/42";
    if (loadedTextures < 42) summary += "\n!!! Failed to load some textures?";
    FileLogger::logToFile(summary);

    models = new Model[1];
    int loadedModels = 0;
    {
        // A model that can't be loaded is not fatal: slot 0 keeps its default-built Model and the
        // summary reports 0/1.
        ObjModel obj;
        if (obj.LoadFromFile("vorrel/models/mapping.obj")) {
            models[0].SetMesh(obj.GetNativeModelMesh());
            loadedModels = 1;
        } else {
            FileLogger::logToFile("Cant open and load model vorrel/models/mapping.obj");
        }
    }
    summary = "Loaded models summary: " + std::to_string(loadedModels) + "/1";
    if (loadedModels == 0) summary += "\n!!! Failed to load some models?";
    FileLogger::logToFile(summary);

    shaders = new OpenGLShader[3];
    int builtShaders = 0;
    for (int i = 0; i < 3; ++i) {
        // The result is 1 for a built program, -1 for the vertex stage, -2 for the fragment stage
        // and -3 for linking. Each negative code picks the message that is logged before loading
        // stops.
        const int code = shaders[i].loadFromFile(kShaders[i].vertex, kShaders[i].fragment);
        const char* failure = nullptr;
        if (code == 1)
            ++builtShaders;
        else if (code == -1)
            failure =
                "!!! SHADER BUILD FAILED !!!\nBasic vertex shader have errors or game cant open file!\nVorrel closed!";
        else if (code == -2)
            failure =
                "!!! SHADER BUILD FAILED !!!\nBasic fragment shader have errors or game cant open file!\nVorrel closed!";
        else if (code == -3)
            failure = "!!! SHADER BUILD FAILED !!!\nBasic shader cant link program!\nVorrel closed!";
        // The log is closed here because initializeContent exits as soon as it gets false, so the
        // failure has to be the last thing written. Shaders built before this one stay in the
        // array until the next loadAll deletes them.
        if (failure != nullptr) {
            FileLogger::logToFile(failure);
            FileLogger::closeLogger();
            return false;
        }
    }
    FileLogger::logToFile("Loaded shaders summary: " + std::to_string(builtShaders) + "/3");

    // The values below are matched to the fields of ShaderUniforms by position alone: 11 for
    // basic, 3 for ui, 3 for tui. All the fields have the same type, so two swapped lines would
    // still compile and send values to the wrong uniform. A new field needs its line at the same
    // place in both lists.
    shaderUniforms = new ShaderUniforms;
    const OpenGLShader& basic = shaders[0];
    const OpenGLShader& ui = shaders[1];
    const OpenGLShader& tui = shaders[2];
    *shaderUniforms = ShaderUniforms{
        basic.getUnfiformLocation("uModel"),
        basic.getUnfiformLocation("uProjection"),
        basic.getUnfiformLocation("uView"),
        basic.getUnfiformLocation("uColor"),
        basic.getUnfiformLocation("uLightOverride"),
        basic.getUnfiformLocation("uSkyFactor"),
        basic.getUnfiformLocation("t"),
        basic.getUnfiformLocation("t2"),
        basic.getUnfiformLocation("usingSecondTexture"),
        basic.getUnfiformLocation("uFade"),
        basic.getUnfiformLocation("uFadeColour"),
        ui.getUnfiformLocation("uModel"),
        ui.getUnfiformLocation("uProjection"),
        ui.getUnfiformLocation("uColor"),
        tui.getUnfiformLocation("uModel"),
        tui.getUnfiformLocation("uProjection"),
        tui.getUnfiformLocation("uColor"),
    };

    sounds = new PreparedSound[8];
    // Each assignment replaces the whole slot, so the music tracks are marked only after every
    // sound is in place.
    for (const SoundEntry& entry : kSounds) sounds[entry.index] = alPrepareWavSound(entry.path);
    for (int track : VorrelContent::kMusicTracks) alMarkMusic(&sounds[track]);
    return true;
}

void VorrelContent::initializeContent() {
    // std::exit doesn't return, so code after a call to initializeContent can count on the arrays
    // being there.
    if (!loadAll()) std::exit(1);
}
