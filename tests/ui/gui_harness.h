#pragma once
// The headless Dear ImGui context (headless_gui.h) with what a player does to the game's windows:
// frames run, the windows read through their probes (ui/gui_probe.h), buttons pressed with the
// pointer and fields typed into, in a unit test.
#include <imgui.h>

#include <functional>
#include <string>

#include "headless_gui.h"
#include "ui/gui_probe.h"

class GuiHarness {
public:
    GuiHarness() {
#if IMGUI_VERSION_NUM < 18700
        ImGuiIO& io = ImGui::GetIO();
        io.KeyMap[ImGuiKey_End] = kEndIndex;
        io.KeyMap[ImGuiKey_Backspace] = kBackspaceIndex;
#endif
    }

    // The context a window under test must work on (a menu's constructor makes the engine's current).
    void makeCurrent() { gui_.makeCurrent(); }

    // One frame: `frame` draws between NewFrame and Render when `wholeFrame` is false, else it is a
    // whole GUI frame of its own (as DrawGameLayer and the menu are).
    void run(const std::function<void()>& frame, bool wholeFrame = false) {
        makeCurrent();
        probe.clear();
        if (!wholeFrame) ImGui::NewFrame();
        frame();
        if (!wholeFrame) ImGui::Render();
        pointerEvents();
    }
    // A few frames, so that windows that fit themselves to what they hold have done so.
    void settle(const std::function<void()>& frame, bool wholeFrame = false, int frames = 3) {
        for (int i = 0; i < frames; ++i) run(frame, wholeFrame);
    }
    // Moves the pointer onto the item, presses and releases it: four frames, as a player's click.
    bool click(const std::string& label, const std::function<void()>& frame, bool wholeFrame = false) {
        const GuiProbe::Item* item = probe.find(label);
        if (item == nullptr) return false;
        const ImVec2 at = item->centre();
        pointer(at, false);
        run(frame, wholeFrame);
        pointer(at, true);
        run(frame, wholeFrame);
        pointer(at, false);
        run(frame, wholeFrame);
        run(frame, wholeFrame);
        return true;
    }
    // Clicks into a field and types the text into it (what it held, up to 40 characters, is erased).
    bool type(const std::string& label, const std::string& text, const std::function<void()>& frame,
              bool wholeFrame = false) {
        if (!click(label, frame, wholeFrame)) return false;
        makeCurrent();
        key(ImGuiKey_End, frame, wholeFrame);
        for (int i = 0; i < 40; ++i) key(ImGuiKey_Backspace, frame, wholeFrame);
        ImGuiIO& io = ImGui::GetIO();
        io.AddInputCharactersUTF8(text.c_str());
        run(frame, wholeFrame);
        run(frame, wholeFrame);
        return true;
    }

    GuiProbe probe;

private:
    void pointer(ImVec2 at, bool down) {
        pendingPointer_ = at;
        pendingDown_ = down;
        hasPending_ = true;
        pointerEvents();
    }
    void pointerEvents() {
        if (!hasPending_) return;
        ImGuiIO& io = ImGui::GetIO();
#if IMGUI_VERSION_NUM >= 18700
        io.AddMousePosEvent(pendingPointer_.x, pendingPointer_.y);
        io.AddMouseButtonEvent(0, pendingDown_);
#else
        io.MousePos = pendingPointer_;
        io.MouseDown[0] = pendingDown_;
#endif
    }
    void key(ImGuiKey key, const std::function<void()>& frame, bool wholeFrame) {
        ImGuiIO& io = ImGui::GetIO();
#if IMGUI_VERSION_NUM >= 18700
        io.AddKeyEvent(key, true);
        run(frame, wholeFrame);
        io.AddKeyEvent(key, false);
        run(frame, wholeFrame);
#else
        const int index = io.KeyMap[key];
        io.KeysDown[index] = true;
        run(frame, wholeFrame);
        io.KeysDown[index] = false;
        run(frame, wholeFrame);
#endif
    }

    static constexpr int kEndIndex = 35, kBackspaceIndex = 8;
    HeadlessGui gui_;
    ImVec2 pendingPointer_{-1.0f, -1.0f};
    bool pendingDown_ = false;
    bool hasPending_ = false;
};
