#pragma once
// The Dear ImGui layer over a game frame: the pause window, the settings window opened from it,
// and the notices.
// Contract:
//  - DrawGameLayer draws one Dear ImGui frame on top of the game's image. It draws nothing and
//    costs nothing when the game is not paused, no notice is shown and there is no help to show,
//    so the game's own image stays exactly as it was.
//  - The pause window is centred in the drawing space, with Resume, "Save and quit to title",
//    "Quit game" and "Settings" one under the other; the answer names the button pressed this
//    frame, if any. While `settingsWindow.open`, the settings window (ui/settings_window.h)
//    stands over the game too, and the answer says when it changed a setting. Not paused, the
//    settings window is closed.
//  - Notices stand in the top left corner, over everything (ui/notice.h).
//  - With `sharing` (a game that can be played together, ui/pause_sharing.h) the pause window's top
//    stays where it is and the window grows downwards: under the four buttons, "Open to friends"
//    or, while hosting, the host's part; and its "Open to friends" window when open. A guest's pause
//    window holds Resume, Settings and "Leave world" instead. Without `sharing` it is exactly the
//    window above. `probe` (tests) records where the pause window's buttons stand.
//  - Given `help` (the inventory screen open with its comforts chosen), the item names, the
//    Recipes list and the furnace bars are drawn over the screen (ui/inventory_help.h).
//  - With `unsavedProblem` (a game that is leaving and whose save failed), the pause window gives
//    way to one that asks, over where it stood: "World not saved: <problem>." over the buttons
//    "Try again", "Quit without saving" and "Back to the game"; the settings window is closed.
#include <string>

struct InventoryHelp;
struct Settings;
struct SettingsWindowState;
class Notices;
class PauseSharing;
struct GuiProbe;

enum class PauseChoice {
    None,
    Resume,
    SaveAndQuit,
    QuitGame,
    Settings,
    LeaveWorld,
    TryAgain,
    QuitWithoutSaving,
    BackToGame
};

struct GameLayerAnswer {
    PauseChoice choice = PauseChoice::None;
    bool settingsChanged = false;
};

GameLayerAnswer DrawGameLayer(bool paused, const Notices& notices, Settings& settings,
                              SettingsWindowState& settingsWindow, const InventoryHelp* help = nullptr,
                              PauseSharing* sharing = nullptr, GuiProbe* probe = nullptr,
                              const std::string* unsavedProblem = nullptr);
