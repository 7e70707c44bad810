/*
 * Runs one whole Dear ImGui frame per call, from attaching to the engine's context to rendering,
 * so no other ImGui frame may be open around it. What it shows comes from the caller's state, a
 * failure taking precedence over the password step, and the player's choice goes back in the
 * answer. The password field is the one thing it writes in that state, so the caller must keep the
 * same state from frame to frame.
 */
#include "ui/joining_window.h"

#include <imgui.h>

#include <cstring>

#include "engine/imgui_bridge.h"

namespace {
constexpr ImGuiWindowFlags kFixedWindow = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                          ImGuiWindowFlags_NoCollapse;
const ImVec2 kButtonSize(200.0f, 30.0f);
}  // namespace

JoiningWindowAnswer DrawJoiningWindow(JoiningWindowState& state) {
    ImGuiMemAllocFunc allocFunc = nullptr;
    ImGuiMemFreeFunc freeFunc = nullptr;
    void* userData = nullptr;
    NativeImGuiGetAllocators(&allocFunc, &freeFunc, &userData);
    ImGui::SetAllocatorFunctions(allocFunc, freeFunc, userData);
    ImGui::SetCurrentContext(NativeImGuiGetContext());

    JoiningWindowAnswer answer;
    NativeImGuiRendererNewFrame();
    NativeImGuiPlatformNewFrame();
    ImGui::NewFrame();
    const ImVec2 size(420.0f, state.askPassword ? 170.0f : 120.0f);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Placed anew each frame, so it stays centred when the display or the height changes: on 1280
    // x 720 without a password the corner is at (430, 300).
    ImGui::SetNextWindowPos(ImVec2((display.x - size.x) / 2.0f, (display.y - size.y) / 2.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    ImGui::Begin("Join World", nullptr, kFixedWindow);
    if (!state.failure.empty()) {
        ImGui::TextWrapped("%s", state.failure.c_str());
        if (ImGui::Button("Back to the menu", kButtonSize)) answer.giveUp = true;
    } else {
        ImGui::Text("Joining %s", state.target.c_str());
        ImGui::Text("%s", state.stage.c_str());
        if (state.askPassword) {
            ImGui::Text("Password");
            const bool entered = ImGui::InputText("##password", state.passwordField, sizeof state.passwordField,
                                                  ImGuiInputTextFlags_Password | ImGuiInputTextFlags_EnterReturnsTrue);
            // The button stands before || so that it is still drawn in the frame Enter is pressed.
            // An empty field sends nothing.
            if ((ImGui::Button("Join", kButtonSize) || entered) && state.passwordField[0] != '\0') {
                answer.sendPassword = true;
                answer.password = state.passwordField;
                // Cleared only after the answer has taken its copy.
                std::memset(state.passwordField, 0, sizeof state.passwordField);
            }
            ImGui::SameLine();
        }
        if (ImGui::Button("Cancel", kButtonSize)) answer.giveUp = true;
    }
    ImGui::End();
    ImGui::Render();
    NativeImGuiRenderDrawData(ImGui::GetDrawData());
    return answer;
}
