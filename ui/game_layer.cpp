#include "ui/game_layer.h"

#include <imgui.h>

#include <algorithm>

#include "engine/imgui_bridge.h"
#include "ui/inventory_help.h"
#include "ui/notice.h"
#include "ui/settings_window.h"

namespace {
constexpr ImGuiWindowFlags kFixedWindow =
    ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse;
const ImVec2 kButtonSize(200.0f, 30.0f);

void centreNextButton() { ImGui::SetCursorPosX((ImGui::GetWindowSize().x - kButtonSize.x) / 2.0f); }

const ImVec2 kPauseSize(300.0f, 194.0f);

void placedWindow(const char* name, ImVec2 size, float top, ImGuiWindowFlags flags) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2((display.x - size.x) / 2.0f, top), ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::Begin(name, nullptr, flags);
}

// The question a failed save on the way out asks, over where the pause window stood. Its first
// button, Try again, stands where the pause window's Quit game was (its third), so a second click
// there tries again; Quit without saving is under no button that leads here.
PauseChoice drawUnsavedWindow(const std::string& problem) {
    PauseChoice choice = PauseChoice::None;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float pauseTop = (ImGui::GetIO().DisplaySize.y - kPauseSize.y) / 2.0f;
    const float firstButtonTop = pauseTop + ImGui::GetFrameHeight() + style.WindowPadding.y +  // the title bar
                                 2.0f * (kButtonSize.y + style.ItemSpacing.y);
    const float top = firstButtonTop - style.WindowPadding.y - ImGui::GetTextLineHeight() - style.ItemSpacing.y;
    // As tall as it needs: a long reason wraps onto more lines.
    placedWindow("##unsaved", ImVec2(340.0f, 0.0f), top, kFixedWindow | ImGuiWindowFlags_NoTitleBar);
    const std::string text = "World not saved: " + problem + ".";
    ImGui::PushTextWrapPos(ImGui::GetWindowSize().x - ImGui::GetStyle().WindowPadding.x);
    ImGui::SetCursorPosX(std::max(ImGui::GetStyle().WindowPadding.x,
                                  (ImGui::GetWindowSize().x - ImGui::CalcTextSize(text.c_str()).x) / 2.0f));
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    centreNextButton();
    if (ImGui::Button("Try again", kButtonSize)) choice = PauseChoice::TryAgain;
    centreNextButton();
    if (ImGui::Button("Quit without saving", kButtonSize)) choice = PauseChoice::QuitWithoutSaving;
    centreNextButton();
    if (ImGui::Button("Back to the game", kButtonSize)) choice = PauseChoice::BackToGame;
    ImGui::End();
    return choice;
}
}  // namespace

GameLayerAnswer DrawGameLayer(bool paused, const Notices& notices, Settings& settings,
                              SettingsWindowState& settingsWindow, const InventoryHelp* help,
                              const std::string* unsavedProblem) {
    GameLayerAnswer answer;
    if (!paused || unsavedProblem != nullptr) {
        settingsWindow.open = false;
        settingsWindow.waiting = GameAction::Count;
    }
    if (!paused && notices.empty() && help == nullptr) return answer;
    PauseChoice& choice = answer.choice;
    NativeImGuiRendererNewFrame();
    NativeImGuiPlatformNewFrame();
    ImGui::NewFrame();
    if (help != nullptr) DrawInventoryHelp(*help);
    if (paused && unsavedProblem != nullptr) {
        choice = drawUnsavedWindow(*unsavedProblem);
    } else if (paused) {
        placedWindow("Game Paused", kPauseSize, (ImGui::GetIO().DisplaySize.y - kPauseSize.y) / 2.0f, kFixedWindow);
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
