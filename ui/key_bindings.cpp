#include "ui/key_bindings.h"

#include "engine/keymap.h"
#include "engine/virtual_keys.h"

namespace {
using VirtualKey::kEscape, VirtualKey::kF4, VirtualKey::kF11;

// What a fixed key or button does, or null for one the player may bind.
const char* fixedUse(const InputPress& press) {
    if (press.mouse) {
        if (press.code == MOUSE_LEFT) return "breaks blocks";
        if (press.code == MOUSE_RIGHT) return "builds";
        return nullptr;
    }
    if (press.virtualKey == kF11) return "switches fullscreen";
    if (press.virtualKey == kF4) return "quits the game with Alt";
    return nullptr;
}
}  // namespace

bool PressAnswers(const InputBinding& binding, GameAction action, const InputPress& press) {
    switch (binding.device) {
    case InputBinding::Device::Default: return !press.mouse && press.virtualKey == BuiltInKey(action);
    case InputBinding::Device::Key: return !press.mouse && press.code == binding.code;
    case InputBinding::Device::Mouse: return press.mouse && press.code == binding.code;
    case InputBinding::Device::None: break;
    }
    return false;
}

RebindOutcome Rebind(Settings& settings, GameAction action, const InputPress& press) {
    RebindOutcome outcome;
    if (!press.mouse && press.virtualKey == kEscape) {
        outcome.kind = RebindOutcome::Kind::Cancelled;
        return outcome;
    }
    if (const char* use = fixedUse(press)) {
        outcome.kind = RebindOutcome::Kind::Refused;
        outcome.fixedUse = use;
        return outcome;
    }
    if (!press.mouse && press.virtualKey == BuiltInKey(action))
        settings.binding(action) = InputBinding{};
    else
        settings.binding(action) =
            InputBinding{press.mouse ? InputBinding::Device::Mouse : InputBinding::Device::Key, press.code};
    for (int i = 0; i < kGameActionCount; ++i) {
        const GameAction other = static_cast<GameAction>(i);
        if (other == action || !PressAnswers(settings.binding(other), other, press)) continue;
        settings.binding(other) = InputBinding{InputBinding::Device::None, 0};
        if (outcome.unbound == GameAction::Count) outcome.unbound = other;
    }
    return outcome;
}

std::string BindingName(const InputBinding& binding, GameAction action) {
    switch (binding.device) {
    case InputBinding::Device::Default: return virtualKeyName(BuiltInKey(action));
    case InputBinding::Device::Key: return scancodeName(binding.code);
    case InputBinding::Device::Mouse: return mouseButtonName(binding.code);
    case InputBinding::Device::None: break;
    }
    return "Unbound";
}

std::string PressName(const InputPress& press) {
    if (press.mouse) return mouseButtonName(press.code);
    return press.virtualKey >= 0 ? virtualKeyName(press.virtualKey) : scancodeName(press.code);
}
