#pragma once
// Rebinding an action to the next key or button the player presses, and the names the settings
// window shows for bindings.
// Contract:
//  - A press answers to an action when it is the action's bound key (by scancode) or button, or,
//    for a Default binding, when its virtual-key code is the action's built-in key (so either
//    Shift is Sprint's). An unbound action (Device::None) answers to nothing.
//  - Rebind(settings, action, press) is the whole rule for one press while `action` waits:
//     1. Escape cancels: nothing changes. Escape is reserved (pause, closing screens).
//     2. A fixed key or button is refused and nothing changes: F11 (fullscreen), F4 (the key of
//        Alt+F4, quit), the left and right mouse buttons (break, build). The outcome says what
//        the fixed key does. Alt alone does nothing in the game and may be bound; F2 is the
//        screenshot action's own default and is rebound like any action's key.
//     3. The action's own built-in key makes its binding Default again.
//     4. Otherwise the action is bound to the press (a key by its scancode, a button by number).
//    After 3 or 4, every other action that answered to the same press is left unbound
//    (Device::None), so no press acts twice; the outcome names the first such action.
//  - BindingName: the key's name in the current layout (Default: the built-in key's), the
//    button's name, or "Unbound".
//  - SettleFileBindings makes the settings file's bindings follow the same rule, line by line in
//    the order the file sets them (the actions the file leaves alone, on their built-in keys,
//    come first): a binding on a fixed or reserved key or button, or on one an action settled
//    before it already answers to, loses. Its action keeps its built-in key, or, when that is
//    taken too, is left without a key. Each loss is one problem line ("line 3: key_back: ...").
//    A Default binding is matched against a Key binding through the scancodes its built-in key
//    has on this keyboard (`scancodesOf`, engine/keymap.h's scancodesOfVirtualKey in the game).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "ui/settings.h"

struct RebindOutcome {
    enum class Kind : uint8_t { Bound, Cancelled, Refused };
    Kind kind = Kind::Bound;
    GameAction unbound = GameAction::Count;  // Count: no other action lost its key
    const char* fixedUse = "";               // Refused: what the fixed key does
};

bool PressAnswers(const InputBinding& binding, GameAction action, const InputPress& press);
RebindOutcome Rebind(Settings& settings, GameAction action, const InputPress& press);

using ScancodesOf = std::function<std::vector<int>(int virtualKey)>;
// Whether one press would answer to both bindings.
bool BindingsOverlap(const InputBinding& a, GameAction actionA, const InputBinding& b, GameAction actionB,
                     const ScancodesOf& scancodesOf);
// `lines` holds the file's line that set each action's binding, 0 for none.
std::vector<std::string> SettleFileBindings(Settings& settings, const std::array<int, kGameActionCount>& lines,
                                            const ScancodesOf& scancodesOf);

std::string BindingName(const InputBinding& binding, GameAction action);
std::string PressName(const InputPress& press);
