#include "ui/game_layer.h"

#include <imgui.h>

#include "engine/imgui_bridge.h"

namespace {
constexpr ImGuiWindowFlags kFixedWindow =
    ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse;
const ImVec2 kButtonSize(200.0f, 30.0f);

void centreNextButton() { ImGui::SetCursorPosX((ImGui::GetWindowSize().x - kButtonSize.x) / 2.0f); }
}  // namespace

void DrawNoticeWindow(const std::vector<std::string>& notices) {
    if (notices.empty()) return;
    ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("##notices", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_NoSavedSettings);
    for (const std::string& text : notices) ImGui::TextUnformatted(text.c_str());
    ImGui::End();
}

PauseChoice DrawGameLayer(bool paused, const std::vector<std::string>& notices) {
    if (!paused && notices.empty()) return PauseChoice::None;
    PauseChoice choice = PauseChoice::None;
    NativeImGuiRendererNewFrame();
    NativeImGuiPlatformNewFrame();
    ImGui::NewFrame();
    if (paused) {
        const ImVec2 size(300.0f, 160.0f);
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
        ImGui::End();
    }
    DrawNoticeWindow(notices);
    ImGui::Render();
    NativeImGuiRenderDrawData(ImGui::GetDrawData());
    return choice;
}
