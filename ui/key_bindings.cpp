/*
 * Decides which key or button belongs to which action, by two routes that share the table of fixed
 * keys. Rebind() judges a live press, which carries both its scancode and its virtual-key code,
 * and there the new press wins over older bindings. SettleFileBindings() has no press to judge, so
 * it compares stored bindings with each other through the scancodes each would answer to, and
 * there the action settled earlier wins. Both write their result straight into the settings.
 */
#include "ui/key_bindings.h"

#include <algorithm>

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
    // Refused whether or not Alt is held, as the press is judged by its key alone.
    if (press.virtualKey == kF4) return "quits the game with Alt";
    return nullptr;
}
}  // namespace

// Each case checks press.mouse first, because button numbers and scancodes share the field `code`
// and an equal number would otherwise match across devices.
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
    // Must come before fixedUse(), which does not know Escape and would let it be bound.
    if (!press.mouse && press.virtualKey == kEscape) {
        outcome.kind = RebindOutcome::Kind::Cancelled;
        return outcome;
    }
    if (const char* use = fixedUse(press)) {
        outcome.kind = RebindOutcome::Kind::Refused;
        outcome.fixedUse = use;
        return outcome;
    }
    // Going back to Default keeps the match by virtual-key code; storing the scancode would tie
    // the action to one physical key.
    if (!press.mouse && press.virtualKey == BuiltInKey(action))
        settings.binding(action) = InputBinding{};
    else
        settings.binding(action) = InputBinding{press.mouse ? InputBinding::Device::Mouse : InputBinding::Device::Key,
                                                press.code};
    for (int i = 0; i < kGameActionCount; ++i) {
        const GameAction other = static_cast<GameAction>(i);
        if (other == action || !PressAnswers(settings.binding(other), other, press)) continue;
        settings.binding(other) = InputBinding{InputBinding::Device::None, 0};
        // Every clashing action is unbound, but only the first in enum order is reported; Count
        // means none has been found yet.
        if (outcome.unbound == GameAction::Count) outcome.unbound = other;
    }
    return outcome;
}

namespace {
bool Contains(const std::vector<int>& codes, int code) {
    for (int c : codes)
        if (c == code) return true;
    return false;
}

// The presses a binding answers to, as the window's rule sees keys: by scancode, and for a Default
// binding its built-in key's virtual-key code too.
struct Answers {
    bool mouse = false;
    // -1 stands for no button or no virtual key, as in the answers of an unbound action.
    int button = -1;
    int virtualKey = -1;
    std::vector<int> scancodes;
};
Answers AnswersOf(const InputBinding& binding, GameAction action, const ScancodesOf& scancodesOf) {
    Answers answers;
    switch (binding.device) {
    case InputBinding::Device::Default:
        answers.virtualKey = BuiltInKey(action);
        // Without a lookup a Default binding is known by its virtual key alone, so its overlap
        // with a Key binding goes unnoticed.
        answers.scancodes = scancodesOf ? scancodesOf(answers.virtualKey) : std::vector<int>{};
        break;
    case InputBinding::Device::Key: answers.scancodes = {binding.code}; break;
    case InputBinding::Device::Mouse:
        answers.mouse = true;
        answers.button = binding.code;
        break;
    case InputBinding::Device::None: break;
    }
    return answers;
}

// What a fixed or reserved key or button does, for a binding on one; null for a free one.
const char* ReservedUse(const InputBinding& binding, GameAction action, const ScancodesOf& scancodesOf) {
    const Answers answers = AnswersOf(binding, action, scancodesOf);
    if (answers.mouse) {
        InputPress press{true, answers.button, -1};
        return fixedUse(press);
    }
    // Only a Key binding can be reserved on the keyboard: a Default one passes, and without a
    // lookup there is nothing to compare scancodes with.
    if (binding.device != InputBinding::Device::Key || !scancodesOf) return nullptr;
    if (Contains(scancodesOf(kEscape), binding.code)) return "pauses the game and closes screens";
    for (int fixed : {kF4, kF11}) {
        if (!Contains(scancodesOf(fixed), binding.code)) continue;
        // A press is made up with the fixed key's virtual code so that fixedUse() supplies the
        // same words as for a live press.
        InputPress press{false, binding.code, fixed};
        return fixedUse(press);
    }
    return nullptr;
}
}  // namespace

bool BindingsOverlap(const InputBinding& a, GameAction actionA, const InputBinding& b, GameAction actionB,
                     const ScancodesOf& scancodesOf) {
    const Answers x = AnswersOf(a, actionA, scancodesOf), y = AnswersOf(b, actionB, scancodesOf);
    if (x.mouse || y.mouse) return x.mouse && y.mouse && x.button == y.button;
    // The check for >= 0 keeps two bindings without a virtual key from matching on -1, so two
    // unbound actions do not overlap.
    if (x.virtualKey >= 0 && x.virtualKey == y.virtualKey) return true;
    // A Default binding whose key has scancodes {42, 54} overlaps a Key binding on 54.
    for (int code : x.scancodes)
        if (Contains(y.scancodes, code)) return true;
    return false;
}

std::vector<std::string> SettleFileBindings(Settings& settings, const std::array<int, kGameActionCount>& lines,
                                            const ScancodesOf& scancodesOf) {
    std::vector<std::string> problems;
    std::array<int, kGameActionCount> order{};
    for (int a = 0; a < kGameActionCount; ++a) order[static_cast<size_t>(a)] = a;
    // Lines {5, 0, 3, 0} give the order 1, 3, 2, 0: actions the file does not set come first, and
    // stability keeps them in enum order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lines[static_cast<size_t>(a)] < lines[static_cast<size_t>(b)]; });
    std::vector<GameAction> settled;
    const auto takenBy = [&](const InputBinding& binding, GameAction action) -> const char* {
        for (GameAction other : settled)
            if (BindingsOverlap(binding, action, settings.binding(other), other, scancodesOf)) return ActionName(other);
        return nullptr;
    };
    for (int a : order) {
        const GameAction action = static_cast<GameAction>(a);
        InputBinding& binding = settings.binding(action);
        const int line = lines[static_cast<size_t>(a)];
        const char* reserved = line > 0 ? ReservedUse(binding, action, scancodesOf) : nullptr;
        const char* taken = line > 0 && reserved == nullptr ? takenBy(binding, action) : nullptr;
        if (reserved != nullptr || taken != nullptr) {
            // The wording depends on the refused binding's device, so it is chosen before the
            // binding is reset below.
            const std::string that = binding.device == InputBinding::Device::Mouse ? "that button " : "that key ";
            std::string why = reserved != nullptr ? that + reserved : that + "is " + taken + "'s already";
            binding = InputBinding{};
            if (takenBy(binding, action) != nullptr) {
                binding = InputBinding{InputBinding::Device::None, 0};
                why += "; " + std::string(ActionName(action)) + " is left without a key";
            } else {
                why += "; " + std::string(ActionName(action)) + " keeps its built-in key";
            }
            problems.push_back("line " + std::to_string(line) + ": key_" + ActionName(action) + ": " + why);
        }
        // A loser is settled as well, so later lines are checked against the binding it fell back
        // to.
        settled.push_back(action);
    }
    return problems;
}
