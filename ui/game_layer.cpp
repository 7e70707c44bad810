/*
 * Draws one Dear ImGui frame over the game's image and reports which button was pressed.
 * DrawGameLayer first closes the side windows that must not stand, then returns if there is
 * nothing to show; once it has begun the frame, control must run down to Render. In between come
 * the inventory help, then either the unsaved question or the pause window with its settings and
 * host windows, and last the notices.
 */
#include "ui/game_layer.h"

#include <imgui.h>

#include <algorithm>

#include "engine/imgui_bridge.h"
#include "ui/gui_probe.h"
#include "ui/inventory_help.h"
#include "ui/notice.h"
#include "ui/pause_sharing.h"
#include "ui/settings_window.h"

namespace {
constexpr ImGuiWindowFlags kFixedWindow = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoCollapse;
const ImVec2 kButtonSize(200.0f, 30.0f);

const ImVec2 kPauseSize(300.0f, 194.0f);

// Dear ImGui puts the cursor back at the left after an item, so this is called again before each
// button. In a window 300 wide the button starts at (300 - 200) / 2 = 50.
void centreNextButton() { ImGui::SetCursorPosX((ImGui::GetWindowSize().x - kButtonSize.x) / 2.0f); }

// The question a failed save on the way out asks, over where the pause window stood. Its first
// button, Try again, stands where the pause window's Quit game was (its third), so a second click
// there tries again; Quit without saving is under no button that leads here.
PauseChoice drawUnsavedWindow(const std::string& problem, GuiProbe* probe) {
    PauseChoice choice = PauseChoice::None;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The pause window is not drawn beside this one, so its place is worked out from kPauseSize:
    // on a display 720 high its top is at (720 - 194) / 2 = 263.
    const float pauseTop = (display.y - kPauseSize.y) / 2.0f;
    const float firstButtonTop = pauseTop + ImGui::GetFrameHeight() + style.WindowPadding.y +  // the title bar
                                 2.0f * (kButtonSize.y + style.ItemSpacing.y);
    // Without a title bar, a padding, one line of text and a spacing stand above the first button.
    // Change what is drawn above it and this sum must change too.
    const float top = firstButtonTop - style.WindowPadding.y - ImGui::GetTextLineHeight() - style.ItemSpacing.y;
    // As tall as it needs: a long reason wraps onto more lines.
    ImGui::SetNextWindowPos(ImVec2((display.x - 340.0f) / 2.0f, top), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(340.0f, 0.0f), ImGuiCond_Always);
    ImGui::Begin("##unsaved", nullptr, kFixedWindow | ImGuiWindowFlags_NoTitleBar);
    const std::string text = "World not saved: " + problem + ".";
    ImGui::PushTextWrapPos(ImGui::GetWindowSize().x - style.WindowPadding.x);
    // CalcTextSize measures the text unwrapped. A text 200 wide starts at (340 - 200) / 2 = 70;
    // one 500 wide would give -80, so max() starts it at the padding and it wraps from there.
    ImGui::SetCursorPosX(
        std::max(style.WindowPadding.x, (ImGui::GetWindowSize().x - ImGui::CalcTextSize(text.c_str()).x) / 2.0f));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    centreNextButton();
    if (ProbeButton(probe, "Try again", kButtonSize)) choice = PauseChoice::TryAgain;
    centreNextButton();
    if (ProbeButton(probe, "Quit without saving", kButtonSize)) choice = PauseChoice::QuitWithoutSaving;
    centreNextButton();
    if (ProbeButton(probe, "Back to the game", kButtonSize)) choice = PauseChoice::BackToGame;
    ImGui::End();
    return choice;
}
}  // namespace

GameLayerAnswer DrawGameLayer(bool paused, const Notices& notices, Settings& settings,
                              SettingsWindowState& settingsWindow, const InventoryHelp* help, PauseSharing* sharing,
                              GuiProbe* probe, const std::string* unsavedProblem) {
    GameLayerAnswer answer;
    // Done before the early return below, so the windows are closed even on a frame that draws
    // nothing.
    if (!paused || unsavedProblem != nullptr) {
        settingsWindow.open = false;
        settingsWindow.waiting = GameAction::Count;
        if (sharing != nullptr) sharing->closeHostWindow();
    }
    if (!paused && notices.empty() && help == nullptr) return answer;
    PauseChoice& choice = answer.choice;
    NativeImGuiRendererNewFrame();
    NativeImGuiPlatformNewFrame();
    ImGui::NewFrame();
    if (help != nullptr) DrawInventoryHelp(*help);
    if (paused && unsavedProblem != nullptr) {
        choice = drawUnsavedWindow(*unsavedProblem, probe);
    } else if (paused) {
        const ImVec2 size = kPauseSize;
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        ImGui::SetNextWindowPos(ImVec2((display.x - size.x) / 2.0f, (display.y - size.y) / 2.0f), ImGuiCond_Always);
        // With sharing the height follows the content, while the position above is still reckoned
        // from the fixed height, which keeps the top in place. The equal minimum and maximum width
        // hold it at 300.
        if (sharing == nullptr) {
            ImGui::SetNextWindowSize(size, ImGuiCond_Always);
        } else {
            // As wide as ever, as high as what it holds: the buttons above stay where they were.
            ImGui::SetNextWindowSizeConstraints(ImVec2(size.x, 0.0f), ImVec2(size.x, display.y));
        }
        const bool guest = sharing != nullptr && sharing->multiplayer().role() == Multiplayer::Role::Guest;
        const ImGuiWindowFlags flags = sharing == nullptr ? kFixedWindow
                                                          : kFixedWindow | ImGuiWindowFlags_AlwaysAutoResize;
        ImGui::Begin("Game Paused", nullptr, flags);
        centreNextButton();
        if (ProbeButton(probe, "Resume", kButtonSize)) choice = PauseChoice::Resume;
        if (!guest) {
            centreNextButton();
            if (ProbeButton(probe, "Save and quit to title", kButtonSize)) choice = PauseChoice::SaveAndQuit;
            centreNextButton();
            if (ProbeButton(probe, "Quit game", kButtonSize)) choice = PauseChoice::QuitGame;
        }
        centreNextButton();
        if (ProbeButton(probe, "Settings", kButtonSize)) choice = PauseChoice::Settings;
        if (guest) {
            centreNextButton();
            if (ProbeButton(probe, "Leave world", kButtonSize)) choice = PauseChoice::LeaveWorld;
        } else if (sharing != nullptr) {
            sharing->drawInPause(kButtonSize.x);
        }
        ImGui::End();
        answer.settingsChanged = DrawSettingsWindow(settings, settingsWindow);
        // Only ever raises the flag, so a change made in the settings window just before is not
        // lost.
        if (sharing != nullptr && sharing->drawHostWindow(settings)) answer.settingsChanged = true;
    }
    DrawNotices(notices);
    ImGui::Render();
    NativeImGuiRenderDrawData(ImGui::GetDrawData());
    return answer;
}
