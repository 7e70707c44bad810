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
    case GameAction::Count: break;
    }
    return "";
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
