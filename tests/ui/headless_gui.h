#pragma once
// A Dear ImGui context of its own for the menu tests: a 1280 x 720 display, the font atlas built
// (no renderer, no window), the pointer and its left button set between frames, and a look at where
// each window stood in the last frame (Dear ImGui's own record of it).
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

class HeadlessGui {
public:
    HeadlessGui() : context_(ImGui::CreateContext()) {
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1280.0f, 720.0f);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    }
    ~HeadlessGui() { ImGui::DestroyContext(context_); }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    // Code that makes the engine's context current (the menu's constructor) is followed by this.
    void makeCurrent() const { ImGui::SetCurrentContext(context_); }

    // The pointer for the next frame, its left button down or up.
    static void pointer(float x, float y, bool down) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(x, y);
        io.MouseDown[0] = down;
    }

    // The window named `name` as the last frame left it, or null when it was not drawn then.
    static const ImGuiWindow* shown(const std::string& name) {
        const ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
        return window != nullptr && window->Active && !window->Hidden ? window : nullptr;
    }

private:
    ImGuiContext* context_;
};
