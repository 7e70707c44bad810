#pragma once
// The settings window: every setting of the player, shared by the main menu and the pause window.
// Contract:
//  - DrawSettingsWindow() draws one frame of the "Settings" window inside a Dear ImGui frame the
//    caller has begun (only API that Dear ImGui 1.86 and 1.92 both have). It edits `settings` in
//    place, within their ranges (Settings::Clamp), and answers true when this frame changed any:
//    the caller applies and saves them then, and only then. `open` is cleared by its close button
//    and by "Close"; a null `open` gives a window without them.
//  - "Reset to defaults" sets every setting back to Settings{} (key bindings included).
#include "ui/settings.h"

bool DrawSettingsWindow(Settings& settings, bool* open);
