#pragma once
// The player's settings: what each one is, its default and its range.
// Contract:
//  - Settings{} is the game as it plays with no settings file: every default reproduces the
//    constants the game had before settings existed.
//  - Bindings name physical keys (the platform's scancodes) or mouse buttons, so that a binding
//    made on one keyboard layout presses the same key on any other. Device::Default means the
//    action's built-in key (BuiltInKey, read by its virtual-key code as the game always has, so
//    the defaults play exactly as before bindings existed); Device::None leaves the action
//    without a key. ResolveBinding turns a binding into the input the game reads.
//  - Ranges are inclusive; Clamp() brings every number into its range.
//  - The play style is one choice for many small ones: Classic plays as the game always has,
//    Comfort turns on every comfort (ComfortOption) and draws 16 chunks far instead of the whole
//    world. Each comfort and the view distance may then differ from the style's choice (the
//    player mixes); ChoosePlayStyle changes the style and moves to the new style's choice every
//    setting that was at the old one's, so what the player changed stays.
#include <array>
#include <cstdint>
#include <string>

#include "engine/input.h"

enum class GameAction : uint8_t {
    Forward,
    Back,
    Left,
    Right,
    Jump,
    Sprint,
    Crouch,
    Zoom,
    Inventory,
    Respawn,
    Screenshot,
    Chat,  // opens the chat line in a shared world; does nothing in a world of one's own
    Count,
};
constexpr int kGameActionCount = static_cast<int>(GameAction::Count);

enum class PlayStyle : uint8_t { Classic, Comfort };

// The comforts a player chooses one by one (the world's own, such as the edge wall or flying, are
// its rules: world/world_rules.h).
enum class ComfortOption : uint8_t {
    AimOutline,    // an outline round the block in reach, and the face a build goes against
    HeldDigging,   // holding a button breaks or builds again every 0.25 s
    ShiftClick,    // shift-click moves a stack between the hotbar and the storage row
    BrightNights,  // the world's light never below a quarter of the day's; stars at night
    WorldDay,      // the day starts with the world and is saved with it
    ItemNames,     // item names under the pointer and the Recipes list
    FurnaceBars,   // the furnace screen's slot labels and its smelting and fuel bars
    Sounds,        // dig, build and footstep sounds
    Music,         // the music tracks, one after the other
    Planting,      // saplings are planted; ingots are never built into the world
    Count,
};
constexpr int kComfortCount = static_cast<int>(ComfortOption::Count);

struct InputBinding {
    enum class Device : uint8_t { Default, Key, Mouse, None };
    Device device = Device::Default;
    int code = 0;  // a scancode for Key, a button 0..7 for Mouse
    bool operator==(const InputBinding&) const = default;
};

struct Settings {
    static constexpr float kMinSensitivity = 0.1f, kMaxSensitivity = 5.0f;
    static constexpr float kMinFieldOfView = 50.0f, kMaxFieldOfView = 110.0f;
    static constexpr int kWholeWorld = 0;  // view distance: draw every chunk
    static constexpr int kMinViewDistance = 2, kMaxViewDistance = 1024;
    static constexpr int kMaxMouseButton = 7;
    static constexpr int kComfortViewDistance = 16;  // Comfort's view distance, in chunks

    PlayStyle playStyle = PlayStyle::Classic;
    std::array<bool, kComfortCount> comforts{};  // Classic's choice: none
    float mouseSensitivity = 1.0f;
    bool invertMouse = false;
    float fieldOfView = 75.0f;       // degrees
    int viewDistance = kWholeWorld;  // chunks from the eye
    int masterVolume = 100;          // 0..100
    int musicVolume = 100;
    int effectsVolume = 100;
    bool fullscreen = false;
    bool pauseOnFocusLoss = true;
    std::array<InputBinding, kGameActionCount> bindings{};
    // The name others see in a shared world (net/text_rules.h's name rule); empty until the player
    // first chooses one, when joining or opening a world to others.
    std::string playerName;

    bool comfort(ComfortOption option) const { return comforts[static_cast<size_t>(option)]; }
    bool& comfort(ComfortOption option) { return comforts[static_cast<size_t>(option)]; }
    InputBinding& binding(GameAction action) { return bindings[static_cast<size_t>(action)]; }
    const InputBinding& binding(GameAction action) const { return bindings[static_cast<size_t>(action)]; }
    void Clamp();
    bool operator==(const Settings&) const = default;
};

// What a play style chooses for each comfort and for the view distance.
bool StyleChoice(PlayStyle style, ComfortOption option);
int StyleViewDistance(PlayStyle style);
void ChoosePlayStyle(Settings& settings, PlayStyle style);
// "classic", "comfort": the style's name in the file.
const char* PlayStyleName(PlayStyle style);
// "aim_outline", ...: the comfort's name in the file (after "comfort_"); its label in the settings
// window, and the sentence its tooltip tells.
const char* ComfortName(ComfortOption option);
const char* ComfortLabel(ComfortOption option);
const char* ComfortDescription(ComfortOption option);
// Whether the settings window offers it (each comfort does once it acts).
bool ComfortOffered(ComfortOption option);

// "forward", "jump", ...: the action's name in the file and in the settings window's rows.
const char* ActionName(GameAction action);

// The action's key with no binding, as a virtual-key code: W S A D, Space, Shift, Ctrl, C, E, R, F2, T.
int BuiltInKey(GameAction action);
PhysicalInput ResolveBinding(const InputBinding& binding, GameAction action);
inline PhysicalInput ResolveBinding(const Settings& settings, GameAction action) {
    return ResolveBinding(settings.binding(action), action);
}
// True while the key or button the action is bound to is down (engine/input.h's rules).
inline bool IsActionDown(const Settings& settings, GameAction action) {
    return isInputDown(ResolveBinding(settings, action));
}

// The gain a sound is played at for a master volume and its own part's (music or effects), each
// 0..100: their product, 1 for both at 100.
float VolumeGain(int master, int part);
