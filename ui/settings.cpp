#include "ui/settings.h"

#include <algorithm>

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
    return "";
}

int BuiltInKey(GameAction action) {
    switch (action) {
    case GameAction::Forward: return 'W';
    case GameAction::Back: return 'S';
    case GameAction::Left: return 'A';
    case GameAction::Right: return 'D';
    case GameAction::Jump: return 32;       // Space
    case GameAction::Sprint: return 16;     // either Shift
    case GameAction::Crouch: return 17;     // either Ctrl
    case GameAction::Zoom: return 'C';
    case GameAction::Inventory: return 'E';
    case GameAction::Respawn: return 'R';
    case GameAction::Screenshot: return 113;  // F2
    case GameAction::Chat: return 'T';
    case GameAction::Count: break;
    }
    return -1;
}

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
    if (viewDistance != kWholeWorld) viewDistance = std::clamp(viewDistance, kMinViewDistance, kMaxViewDistance);
    masterVolume = std::clamp(masterVolume, 0, 100);
    musicVolume = std::clamp(musicVolume, 0, 100);
    effectsVolume = std::clamp(effectsVolume, 0, 100);
}

float VolumeGain(int master, int part) {
    // Both at 100 gives exactly 1: the sounds play as they did before volumes existed.
    return static_cast<float>(std::clamp(master, 0, 100) * std::clamp(part, 0, 100)) / 10000.0f;
}
