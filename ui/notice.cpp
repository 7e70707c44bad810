/*
 * Keeps a short list of timed texts and draws it with Dear ImGui. A pushed text waits without a
 * start time until expire() stamps it, and later expire() calls remove it. The drawing functions
 * only read the list, so expire() has to go on being called for a text to leave the screen.
 */
#include "ui/notice.h"

#include <imgui.h>

#include <algorithm>
#include <utility>

#include "engine/imgui_bridge.h"

void Notices::push(std::string text) {
    // Removing an equal text first frees its place, so a repeat pushes out no other: with A B C D
    // shown, pushing B again gives A C D B.
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(),
                                [&](const Notice& notice) { return notice.text == text; }),
                 shown_.end());
    if (shown_.size() >= kMaxShown) shown_.erase(shown_.begin());
    shown_.push_back(Notice{std::move(text)});
}

void Notices::expire(double now) {
    for (Notice& notice : shown_) {
        if (notice.shownAt < 0.0) notice.shownAt = now;
        ++notice.frames;
    }
    shown_.erase(std::remove_if(shown_.begin(), shown_.end(),
                                [&](const Notice& notice) {
                                    // Both limits must be met. At one frame a second the 21st
                                    // call, 20 s after the first, drops the text; at 60 frames a
                                    // second the 6 s decide.
                                    return now - notice.shownAt >= kShownSeconds && notice.frames > kShownFrames;
                                }),
                 shown_.end());
}

void DrawNotices(const Notices& notices) {
    if (notices.empty()) return;
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                        ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                        ImGuiWindowFlags_NoMove;
    const ImVec2 corner = ImGui::GetMainViewport()->WorkPos;
    ImGui::SetNextWindowPos(ImVec2(corner.x + 10.0f, corner.y + 10.0f), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.6f);
    ImGui::Begin("##notices", nullptr, kFlags);
    for (const Notices::Notice& notice : notices.shown()) {
        NativeImGuiWantGlyphs(notice.text);  // a world's name, a file's
        ImGui::TextUnformatted(notice.text.c_str());
    }
    ImGui::End();
}

void DrawNoticesFrame(const Notices& notices) {
    if (notices.empty()) return;
    NativeImGuiRendererNewFrame();
    NativeImGuiPlatformNewFrame();
    ImGui::NewFrame();
    DrawNotices(notices);
    ImGui::Render();
    NativeImGuiRenderDrawData(ImGui::GetDrawData());
}
