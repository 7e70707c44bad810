#pragma once
// The settings window: every setting of the player, shared by the main menu and the pause window.
// Contract:
//  - DrawSettingsWindow() draws one frame of the "Settings" window inside a Dear ImGui frame the
//    caller has begun (only API that Dear ImGui 1.86 and 1.92 both have), while `state.open`. It
//    edits `settings` in place, within their ranges (Settings::Clamp), and answers true when this
//    frame changed any: the caller applies and saves them then, and only then. Its close button
//    and "Close" clear `state.open`.
//  - The first row is the play style ("Play style:", Classic or Comfort: ChoosePlayStyle), and under
//    it a checkbox for each comfort the game offers (ComfortOffered), its sentence as a tooltip.
//  - "Reset to defaults" sets every setting back to Settings{} (key bindings included).
//  - Keys: a row per action with the name of its key in the current layout (ui/key_bindings.h),
//    and a button that makes the action wait for the next key or mouse button pressed after the
//    frame it was clicked in (engine/input.h's frame presses). That press goes through Rebind:
//    Escape cancels, a fixed key is refused, a key another action had leaves that one unbound;
//    the outcome is told under the rows until the next rebinding. Closing the window cancels a
//    wait. While state.waitingForKey(), the caller lets no Escape press pause or resume the game.
//  - The window is centred on the main viewport, opaque, and as high as its content at every
//    setting (from the frame after a row comes or goes): at 1280 x 720 it fits whole, with no
//    scroll bar. It cannot be moved or resized.
#include <string>

#include "ui/settings.h"

struct SettingsWindowState {
    bool open = false;
    GameAction waiting = GameAction::Count;  // the action waiting for its next key; Count: none
    std::string message;                     // what the last rebinding came to
    bool waitingForKey() const { return open && waiting != GameAction::Count; }
};

bool DrawSettingsWindow(Settings& settings, SettingsWindowState& state);
