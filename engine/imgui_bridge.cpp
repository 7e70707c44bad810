#include "engine/imgui_bridge.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

// Debian's Dear ImGui is built against the system stb and expects the engine to provide both.
// Dear ImGui's own font and the menus' font (engine/gui_font.h) go through them; the HUD's font
// is read with FreeType (engine/text.cpp).
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <GLFW/glfw3.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include "engine/gui_font.h"
#include "engine/imgui_context.h"

namespace {
ImGuiContext* engineContext = nullptr;
bool backendsReady = false;
std::unique_ptr<GuiFont> engineFont;  // the context's font, released with it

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
} gate;  // the engine context's, as the context itself

// The menus' font file, mapped rather than read: only the parts Dear ImGui's rasteriser reads
// (its character map and the outlines of the glyphs it bakes) become resident, not the whole
// file of megabytes. The font atlas holds it as its own and gives it back through engineFree,
// which unmaps it.
struct MappedFile {
    void* at = nullptr;
    size_t bytes = 0;
} mappedFont;

void* engineAlloc(size_t size, void*) { return std::malloc(size); }
void engineFree(void* ptr, void*) {
    if (ptr != nullptr && ptr == mappedFont.at) {
        munmap(mappedFont.at, mappedFont.bytes);
        mappedFont = MappedFile{};
        return;
    }
    std::free(ptr);
}

// The regular file at `path`, mapped read-only; empty when it cannot be.
MappedFile mapFile(const std::string& path) {
    MappedFile file;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return file;
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at != MAP_FAILED) file = MappedFile{at, static_cast<size_t>(st.st_size)};
    }
    close(fd);
    return file;
}

// Puts the font atlas on the GPU again after it changed. Dear ImGui 1.92's back ends follow the
// atlas's textures by themselves; 1.86's keeps one texture made from it, made again here (its
// device objects as a whole are not: 1.86 then keeps the old buffers' sizes for the new buffers
// and draws nothing). `uploaded`: the back end had made a texture of the atlas before it changed
// (a build forgets the texture's id); until it has, it makes its first one itself.
void uploadFontsAgain(bool uploaded) {
#if IMGUI_VERSION_NUM < 19200
    if (!backendsReady || !uploaded) return;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
#else
    (void)uploaded;
#endif
}

bool atlasUploaded() {
#if IMGUI_VERSION_NUM < 19200
    return ImGui::GetIO().Fonts->TexID != ImTextureID{};
#else
    return false;
#endif
}

bool pointerFree() { return glfwGetInputMode(gate.window, GLFW_CURSOR) != GLFW_CURSOR_DISABLED; }

// Whether a press that comes now is the GUI's: its last frame was the pass before this one, and
// the pointer is free.
bool guiTakesPresses() { return gate.lastGuiPass != 0 && gate.lastGuiPass == gate.passes && pointerFree(); }

void gatedButton(GLFWwindow* window, int button, int action, int mods) {
    if (gate.gameButton) gate.gameButton(window, button, action, mods);
    const bool known = button >= 0 && button < ImGuiMouseButton_COUNT;
    if (action == GLFW_PRESS && !guiTakesPresses()) return;
    // A release, or a press the GUI sees happen: the button is the GUI's from now on.
    if (known) gate.withheld[button] = false;
    if (gate.guiButton) gate.guiButton(window, button, action, mods);
}

void gatedScroll(GLFWwindow* window, double x, double y) {
    if (gate.gameScroll) gate.gameScroll(window, x, y);
    if (guiTakesPresses() && gate.guiScroll) gate.guiScroll(window, x, y);
}

void gatedKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (gate.gameKey) gate.gameKey(window, key, scancode, action, mods);
    if (action != GLFW_RELEASE && !guiTakesPresses()) return;
    if (gate.guiKey) gate.guiKey(window, key, scancode, action, mods);
}

void gatedChar(GLFWwindow* window, unsigned int c) {
    if (gate.gameChar) gate.gameChar(window, c);
    if (guiTakesPresses() && gate.guiChar) gate.guiChar(window, c);
}

// Puts the gate between the window's events and the back end's callbacks: the engine's own
// callbacks come off first, so that the back end installs its own with nothing to chain to, and
// the gate calls both.
void installGate(GLFWwindow* window) {
    gate.window = window;
    gate.gameButton = glfwSetMouseButtonCallback(window, nullptr);
    gate.gameScroll = glfwSetScrollCallback(window, nullptr);
    gate.gameKey = glfwSetKeyCallback(window, nullptr);
    gate.gameChar = glfwSetCharCallback(window, nullptr);
}
void closeGate(GLFWwindow* window) {
    gate.guiButton = glfwSetMouseButtonCallback(window, gatedButton);
    gate.guiScroll = glfwSetScrollCallback(window, gatedScroll);
    gate.guiKey = glfwSetKeyCallback(window, gatedKey);
    gate.guiChar = glfwSetCharCallback(window, gatedChar);
}
}  // namespace

void initEngineImGui(GLFWwindow* window) {
    if (engineContext != nullptr) return;
    ImGui::SetAllocatorFunctions(engineAlloc, engineFree, nullptr);
    engineContext = ImGui::CreateContext();
    ImGui::SetCurrentContext(engineContext);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is saved between runs
    io.LogFilename = nullptr;
    installGate(window);
    backendsReady = ImGui_ImplGlfw_InitForOpenGL(window, true) && ImGui_ImplOpenGL3_Init("#version 330 core");
    closeGate(window);
}

void shutdownEngineImGui() {
    if (engineContext == nullptr) return;
    ImGui::SetCurrentContext(engineContext);
    if (backendsReady) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
    }
    ImGui::DestroyContext(engineContext);
    engineContext = nullptr;
    backendsReady = false;
    engineFont.reset();
    gate = InputGate{};
}

void engineImGuiPassBegins() { ++gate.passes; }

void NativeImGuiGetAllocators(ImGuiMemAllocFunc* alloc, ImGuiMemFreeFunc* free, void** user) {
    if (alloc != nullptr) *alloc = engineAlloc;
    if (free != nullptr) *free = engineFree;
    if (user != nullptr) *user = nullptr;
}

ImGuiContext* NativeImGuiGetContext() { return engineContext; }

void NativeImGuiPlatformNewFrame() {
    if (!backendsReady) return;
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
    // New characters go into the atlas between frames, and the atlas to the GPU again.
    if (engineFont != nullptr && engineFont->stale()) {
        const bool uploaded = atlasUploaded();
        if (engineFont->refresh(*ImGui::GetIO().Fonts)) uploadFontsAgain(uploaded);
    }
    if (backendsReady) ImGui_ImplOpenGL3_NewFrame();
}

bool NativeImGuiLoadFont(const std::string& path) {
    if (engineContext == nullptr) return false;
    if (engineFont != nullptr) return engineFont->loaded();
    ImGui::SetCurrentContext(engineContext);
    engineFont = std::make_unique<GuiFont>();
    const bool uploaded = atlasUploaded();
    const MappedFile file = mapFile(path);
    if (file.at == nullptr) return false;
    if (!engineFont->load(file.at, file.bytes, *ImGui::GetIO().Fonts)) {
        munmap(file.at, file.bytes);
        return false;
    }
    mappedFont = file;  // the atlas's now, unmapped when it goes
    uploadFontsAgain(uploaded);
    return true;
}

void NativeImGuiWantGlyphs(std::string_view utf8) {
    if (engineFont != nullptr) engineFont->want(utf8);
}
void NativeImGuiRenderDrawData(ImDrawData* data) {
    if (backendsReady && data != nullptr) ImGui_ImplOpenGL3_RenderDrawData(data);
}
