/*
 * Turns the player's settings into values the game can use, and keeps them consistent. The comfort
 * lookups read one constant table indexed by the enum. ChoosePlayStyle() compares the current
 * settings with what the old style would choose before it moves them, and ResolveBinding() falls
 * back on BuiltInKey() for actions left at their default. Nothing here keeps state of its own:
 * changes go into the Settings object being worked on.
 */
#include "ui/settings.h"

#include <algorithm>

#include "engine/virtual_keys.h"

namespace {
struct ComfortEntry {
    const char* name;
    const char* label;
    const char* description;
    bool offered;  // shown in the settings window: it does what it says
};
// In ComfortOption's order. Labels of 12 letters at most: the window sets four a row.
constexpr ComfortEntry kComforts[kComfortCount] = {
    {"aim_outline", "Aim outline", "A thin outline round the block in reach, and the face a build goes against", true},
    {"held_digging", "Hold to dig", "Holding a button breaks or builds again every 0.25 s", true},
    {"shift_click", "Shift-click", "Shift-click moves a stack between the hotbar and the storage row", true},
    {"bright_nights", "Lit nights", "Nights keep a quarter of the day's light, under the stars", true},
    {"world_day", "World's day", "The day starts with the world and goes on where it was saved", true},
    {"item_names", "Item names", "Item names under the pointer and a list of every recipe", true},
    {"furnace_bars", "Furnace bars", "The furnace screen names its slots and shows smelting and fuel as bars", true},
    {"sounds", "Sounds", "Breaking, building and footsteps make their sounds", true},
    {"music", "Music", "The music tracks play one after the other, with a pause between", true},
    {"planting", "Planting", "Saplings are planted and grow; ingots are never built into the world", true},
};

// The index is not checked, so `option` must be a real comfort and not Count, which is one past
// the last entry.
const ComfortEntry& entryOf(ComfortOption option) { return kComforts[static_cast<size_t>(option)]; }
}  // namespace

// The option is ignored because a style gives all comforts the same answer. ChoosePlayStyle()
// still asks for each one, so a style that differs by option needs a change only here.
bool StyleChoice(PlayStyle style, ComfortOption) { return style == PlayStyle::Comfort; }

int StyleViewDistance(PlayStyle style) {
    return style == PlayStyle::Comfort ? Settings::kComfortViewDistance : Settings::kWholeWorld;
}

// A setting counts as the player's own only while it differs from the old style's choice. Going
// from Classic to Comfort, a view distance of 0 becomes 16, while 32 stays. Sounds switched on by
// hand under Classic stay on, but then match Comfort's choice, so going back to Classic turns them
// off. Choosing the current style again changes nothing.
void ChoosePlayStyle(Settings& settings, PlayStyle style) {
    const PlayStyle old = settings.playStyle;
    for (int i = 0; i < kComfortCount; ++i) {
        const ComfortOption option = static_cast<ComfortOption>(i);
        if (settings.comfort(option) == StyleChoice(old, option)) settings.comfort(option) = StyleChoice(style, option);
    }
    if (settings.viewDistance == StyleViewDistance(old)) settings.viewDistance = StyleViewDistance(style);
    settings.playStyle = style;
}

const char* PlayStyleName(PlayStyle style) { return style == PlayStyle::Comfort ? "comfort" : "classic"; }
const char* ComfortName(ComfortOption option) { return entryOf(option).name; }
const char* ComfortLabel(ComfortOption option) { return entryOf(option).label; }
const char* ComfortDescription(ComfortOption option) { return entryOf(option).description; }
bool ComfortOffered(ComfortOption option) { return entryOf(option).offered; }

const char* ActionName(GameAction action) {
    switch (action) {
    case GameAction::Forward: return "forward";
    case GameAction::Back: return "back";
    case GameAction::Left: return "left";
    case GameAction::Right: return "right";
    case GameAction::Jump: return "jump";
    case GameAction::Sprint: return "sprint";
    case GameAction::Crouch: return "crouch";
    case GameAction::Zoom: return "zoom";
    case GameAction::Inventory: return "inventory";
    case GameAction::Respawn: return "respawn";
    case GameAction::Screenshot: return "screenshot";
    case GameAction::Chat: return "chat";
    case GameAction::Count: break;
    }
    // Count gets an empty string and not null, because callers build a std::string from the
    // answer. With no default case, compilers can warn when a new action lacks its name.
    return "";
}

int BuiltInKey(GameAction action) {
    switch (action) {
    case GameAction::Forward: return VirtualKey::kW;
    case GameAction::Back: return VirtualKey::kS;
    case GameAction::Left: return VirtualKey::kA;
    case GameAction::Right: return VirtualKey::kD;
    case GameAction::Jump: return VirtualKey::kSpace;
    case GameAction::Sprint: return VirtualKey::kShift;    // either Shift
    case GameAction::Crouch: return VirtualKey::kControl;  // either Ctrl
    case GameAction::Zoom: return VirtualKey::kC;
    case GameAction::Inventory: return VirtualKey::kE;
    case GameAction::Respawn: return VirtualKey::kR;
    case GameAction::Screenshot: return VirtualKey::kF2;
    case GameAction::Chat: return VirtualKey::kT;
    case GameAction::Count: break;
    }
    return -1;
}

// The kind must travel with the code, since virtual keys, scancodes and mouse buttons are numbered
// separately. For Device::Default the binding's own code is ignored.
PhysicalInput ResolveBinding(const InputBinding& binding, GameAction action) {
    using Kind = PhysicalInput::Kind;
    switch (binding.device) {
    case InputBinding::Device::Default: return PhysicalInput{Kind::VirtualKey, BuiltInKey(action)};
    case InputBinding::Device::Key: return PhysicalInput{Kind::Scancode, binding.code};
    case InputBinding::Device::Mouse: return PhysicalInput{Kind::MouseButton, binding.code};
    case InputBinding::Device::None: break;
    }
    return PhysicalInput{};
}

void Settings::Clamp() {
    mouseSensitivity = std::clamp(mouseSensitivity, kMinSensitivity, kMaxSensitivity);
    fieldOfView = std::clamp(fieldOfView, kMinFieldOfView, kMaxFieldOfView);
    // kWholeWorld is 0, below the minimum, so clamping it would turn "every chunk" into 2 chunks.
    // Other values are bounded: 1 becomes 2 and 5000 becomes 1024. The settings window relies on
    // this for distances typed past its slider's end.
    if (viewDistance != kWholeWorld) viewDistance = std::clamp(viewDistance, kMinViewDistance, kMaxViewDistance);
    masterVolume = std::clamp(masterVolume, 0, 100);
    musicVolume = std::clamp(musicVolume, 0, 100);
    effectsVolume = std::clamp(effectsVolume, 0, 100);
}

float VolumeGain(int master, int part) {
    // Both at 100 gives exactly 1: the sounds play as they did before volumes existed.
    return static_cast<float>(std::clamp(master, 0, 100) * std::clamp(part, 0, 100)) / 10000.0f;
}
