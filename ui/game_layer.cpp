#include "ui/game_layer.h"

#include <imgui.h>

#include "engine/imgui_bridge.h"
#include "ui/inventory_help.h"
#include "ui/notice.h"
#include "ui/settings_window.h"

namespace {
constexpr ImGuiWindowFlags kFixedWindow =
    ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse;
const ImVec2 kButtonSize(200.0f, 30.0f);

void centreNextButton() { ImGui::SetCursorPosX((ImGui::GetWindowSize().x - kButtonSize.x) / 2.0f); }
}  // namespace

GameLayerAnswer DrawGameLayer(bool paused, const Notices& notices, Settings& settings,
                              SettingsWindowState& settingsWindow, const InventoryHelp* help) {
    GameLayerAnswer answer;
    if (!paused) {
        settingsWindow.open = false;
        settingsWindow.waiting = GameAction::Count;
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
        ImGui::SetNextWindowSize(size, ImGuiCond_Always);
        ImGui::Begin("Game Paused", nullptr, kFixedWindow);
        centreNextButton();
        if (ImGui::Button("Resume", kButtonSize)) choice = PauseChoice::Resume;
        centreNextButton();
        if (ImGui::Button("Save and quit to title", kButtonSize)) choice = PauseChoice::SaveAndQuit;
        centreNextButton();
        if (ImGui::Button("Quit game", kButtonSize)) choice = PauseChoice::QuitGame;
        centreNextButton();
        if (ImGui::Button("Settings", kButtonSize)) choice = PauseChoice::Settings;
        ImGui::End();
        answer.settingsChanged = DrawSettingsWindow(settings, settingsWindow);
    }
    DrawNotices(notices);
    ImGui::Render();
    NativeImGuiRenderDrawData(ImGui::GetDrawData());
    return answer;
}
