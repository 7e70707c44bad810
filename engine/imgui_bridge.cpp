#include "engine/imgui_bridge.h"

#include <cstdint>
#include <cstdlib>

// Debian's Dear ImGui is built against the system stb and expects the engine to provide both. Only
// Dear ImGui's own built-in font goes through them; fonts from the run folder are read with
// FreeType (engine/text.cpp).
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <GLFW/glfw3.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include "engine/imgui_context.h"

namespace {
// The GUI's input comes through a gate: a press reaches Dear ImGui only while the GUI is on
// screen (it drew a frame in the pass before) and the pointer is free. A press made while the
// game had the pointer, or before the window it would land on was drawn, would otherwise be read
// when a window opens, at the pointer's old place: Escape over "Quit game", Escape to play, a
// click to break a block, Escape, and the game quit. Releases always go through, so nothing
// stays down.
struct InputGate {
    GLFWwindow* window = nullptr;
    GLFWmousebuttonfun gameButton = nullptr, guiButton = nullptr;
    GLFWscrollfun gameScroll = nullptr, guiScroll = nullptr;
    GLFWkeyfun gameKey = nullptr, guiKey = nullptr;
    GLFWcharfun gameChar = nullptr, guiChar = nullptr;
    uint64_t passes = 0;       // frame-loop passes begun
    uint64_t lastGuiPass = 0;  // the pass of the last GUI frame; 0: none yet
    bool pointerFreeAtLastGuiFrame = false;
    // Buttons down since before the GUI took presses: not the GUI's until released.
    bool withheld[ImGuiMouseButton_COUNT] = {};
};

// The engine's one GUI context and what belongs to it.
struct EngineGui {
    ImGuiContext* context = nullptr;
    bool backendsReady = false;
    InputGate gate;
};
EngineGui gui;

void* engineAlloc(size_t size, void*) { return std::malloc(size); }
void engineFree(void* ptr, void*) { std::free(ptr); }

bool pointerFree() { return glfwGetInputMode(gui.gate.window, GLFW_CURSOR) != GLFW_CURSOR_DISABLED; }

// Whether a press that comes now is the GUI's: its last frame was the pass before this one, and
// the pointer is free.
bool guiTakesPresses() { return gui.gate.lastGuiPass != 0 && gui.gate.lastGuiPass == gui.gate.passes && pointerFree(); }

void gatedButton(GLFWwindow* window, int button, int action, int mods) {
    InputGate& gate = gui.gate;
    if (gate.gameButton) gate.gameButton(window, button, action, mods);
    const bool known = button >= 0 && button < ImGuiMouseButton_COUNT;
    if (action == GLFW_PRESS && !guiTakesPresses()) return;
    // A release, or a press the GUI sees happen: the button is the GUI's from now on.
    if (known) gate.withheld[button] = false;
    if (gate.guiButton) gate.guiButton(window, button, action, mods);
}

void gatedScroll(GLFWwindow* window, double x, double y) {
    if (gui.gate.gameScroll) gui.gate.gameScroll(window, x, y);
    if (guiTakesPresses() && gui.gate.guiScroll) gui.gate.guiScroll(window, x, y);
}

void gatedKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (gui.gate.gameKey) gui.gate.gameKey(window, key, scancode, action, mods);
    if (action != GLFW_RELEASE && !guiTakesPresses()) return;
    if (gui.gate.guiKey) gui.gate.guiKey(window, key, scancode, action, mods);
}

void gatedChar(GLFWwindow* window, unsigned int c) {
    if (gui.gate.gameChar) gui.gate.gameChar(window, c);
    if (guiTakesPresses() && gui.gate.guiChar) gui.gate.guiChar(window, c);
}

// Puts the gate between the window's events and the back end's callbacks: the engine's own
// callbacks come off first, so that the back end installs its own with nothing to chain to, and
// the gate calls both.
void installGate(GLFWwindow* window) {
    InputGate& gate = gui.gate;
    gate.window = window;
    gate.gameButton = glfwSetMouseButtonCallback(window, nullptr);
    gate.gameScroll = glfwSetScrollCallback(window, nullptr);
    gate.gameKey = glfwSetKeyCallback(window, nullptr);
    gate.gameChar = glfwSetCharCallback(window, nullptr);
}
void closeGate(GLFWwindow* window) {
    InputGate& gate = gui.gate;
    gate.guiButton = glfwSetMouseButtonCallback(window, gatedButton);
    gate.guiScroll = glfwSetScrollCallback(window, gatedScroll);
    gate.guiKey = glfwSetKeyCallback(window, gatedKey);
    gate.guiChar = glfwSetCharCallback(window, gatedChar);
}
}  // namespace

void initEngineImGui(GLFWwindow* window) {
    if (gui.context != nullptr) return;
    ImGui::SetAllocatorFunctions(engineAlloc, engineFree, nullptr);
    gui.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(gui.context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is saved between runs
    io.LogFilename = nullptr;
    installGate(window);
    gui.backendsReady = ImGui_ImplGlfw_InitForOpenGL(window, true) && ImGui_ImplOpenGL3_Init("#version 330 core");
    closeGate(window);
}

void shutdownEngineImGui() {
    if (gui.context == nullptr) return;
    ImGui::SetCurrentContext(gui.context);
    if (gui.backendsReady) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
    }
    ImGui::DestroyContext(gui.context);
    gui = EngineGui{};
}

void engineImGuiPassBegins() { ++gui.gate.passes; }

void NativeImGuiGetAllocators(ImGuiMemAllocFunc* alloc, ImGuiMemFreeFunc* free, void** user) {
    if (alloc != nullptr) *alloc = engineAlloc;
    if (free != nullptr) *free = engineFree;
    if (user != nullptr) *user = nullptr;
}

ImGuiContext* NativeImGuiGetContext() { return gui.context; }

void NativeImGuiPlatformNewFrame() {
    if (!gui.backendsReady) return;
    InputGate& gate = gui.gate;
    const bool free = pointerFree();
    // The GUI comes (back) on screen, or gets the pointer back from the game: what is held now
    // was pressed before any of its windows could be seen.
    const bool shownBefore = gate.lastGuiPass != 0 && gate.passes - gate.lastGuiPass <= 1;
    const bool opening = !shownBefore || !gate.pointerFreeAtLastGuiFrame || !free;
    ImGui_ImplGlfw_NewFrame();
#if IMGUI_VERSION_NUM < 18700
    // This back end reads the held buttons from the window itself rather than from events, so
    // the gate's dropped presses would still show as held: they are masked until released.
    ImGuiIO& io = ImGui::GetIO();
    for (int b = 0; b < ImGuiMouseButton_COUNT; ++b) {
        const bool held = glfwGetMouseButton(gate.window, b) == GLFW_PRESS;
        if (opening && held) gate.withheld[b] = true;
        if (!held && !io.MouseDown[b]) gate.withheld[b] = false;
        if (gate.withheld[b]) io.MouseDown[b] = false;
    }
#else
    (void)opening;  // the back end takes buttons from events alone, which the gate has sorted
#endif
    gate.lastGuiPass = gate.passes;
    gate.pointerFreeAtLastGuiFrame = free;
}
void NativeImGuiRendererNewFrame() {
    if (gui.backendsReady) ImGui_ImplOpenGL3_NewFrame();
}
void NativeImGuiRenderDrawData(ImDrawData* data) {
    if (gui.backendsReady && data != nullptr) ImGui_ImplOpenGL3_RenderDrawData(data);
}
