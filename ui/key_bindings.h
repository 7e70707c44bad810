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
#include <string>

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

std::string BindingName(const InputBinding& binding, GameAction action);
std::string PressName(const InputPress& press);
