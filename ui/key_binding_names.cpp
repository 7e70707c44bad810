// The names the settings window shows for bindings and presses: the window system's, so apart from
// the rule (key_bindings.cpp), which reads no keyboard.
#include "ui/key_bindings.h"

#include "engine/keymap.h"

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
