#pragma once
// Where the main menu's windows stand: "Vorrel Menu", "Create New World" and "Load World" all take
// one place, (440, 170) in the 1280 x 720 window (moved by half the main viewport's work-area
// origin, which is (0, 0) with no menu bar), 440 by 340.
// Contract: PlaceMenuWindow() sets the position and the size of the next window begun, every
// frame. Each of those windows calls it right before its own Begin, so a window begun before it
// in the same frame (the settings window, the notices) neither takes that place nor leaves the
// menu window at Dear ImGui's default place.
#include <imgui.h>

inline void PlaceMenuWindow() {
    const ImVec2 workPos = ImGui::GetMainViewport()->WorkPos;
    ImGui::SetNextWindowPos(ImVec2(0.5f * workPos.x + 440.0f, 0.5f * workPos.y + 170.0f), ImGuiCond_Always,
                            ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(440.0f, 340.0f), ImGuiCond_Always);
}
