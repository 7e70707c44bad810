#include "ui/game_layer.h"

#include <imgui.h>

#include "engine/imgui_bridge.h"
#include "ui/gui_probe.h"
#include "ui/inventory_help.h"
#include "ui/notice.h"
#include "ui/pause_sharing.h"
#include "ui/settings_window.h"

namespace {
constexpr ImGuiWindowFlags kFixedWindow =
    ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse;
const ImVec2 kButtonSize(200.0f, 30.0f);

void centreNextButton() { ImGui::SetCursorPosX((ImGui::GetWindowSize().x - kButtonSize.x) / 2.0f); }
}  // namespace

GameLayerAnswer DrawGameLayer(bool paused, const Notices& notices, Settings& settings,
                              SettingsWindowState& settingsWindow, const InventoryHelp* help,
                              PauseSharing* sharing, GuiProbe* probe) {
    GameLayerAnswer answer;
    if (!paused) {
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
    if (paused) {
        const ImVec2 size(300.0f, 194.0f);
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        ImGui::SetNextWindowPos(ImVec2((display.x - size.x) / 2.0f, (display.y - size.y) / 2.0f), ImGuiCond_Always);
        if (sharing == nullptr) {
            ImGui::SetNextWindowSize(size, ImGuiCond_Always);
        } else {
            // As wide as ever, as high as what it holds: the buttons above stay where they were.
            ImGui::SetNextWindowSizeConstraints(ImVec2(size.x, 0.0f), ImVec2(size.x, display.y));
        }
        const bool guest = sharing != nullptr && sharing->multiplayer().role() == Multiplayer::Role::Guest;
        const ImGuiWindowFlags flags =
            sharing == nullptr ? kFixedWindow : kFixedWindow | ImGuiWindowFlags_AlwaysAutoResize;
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
        if (sharing != nullptr && sharing->drawHostWindow(settings)) answer.settingsChanged = true;
    }
    DrawNotices(notices);
    ImGui::Render();
    NativeImGuiRenderDrawData(ImGui::GetDrawData());
    return answer;
}
