#include "engine/imgui_bridge.h"

#include <cstdlib>

// Debian's Dear ImGui is built against the system stb and expects the engine to provide both. Only
// Dear ImGui's own built-in font goes through them; fonts from the run folder are read with
// FreeType (engine/text.cpp).
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include "engine/imgui_context.h"

namespace {
ImGuiContext* engineContext = nullptr;
bool backendsReady = false;

void* engineAlloc(size_t size, void*) { return std::malloc(size); }
void engineFree(void* ptr, void*) { std::free(ptr); }
}  // namespace

void initEngineImGui(GLFWwindow* window) {
    if (engineContext != nullptr) return;
    ImGui::SetAllocatorFunctions(engineAlloc, engineFree, nullptr);
    engineContext = ImGui::CreateContext();
    ImGui::SetCurrentContext(engineContext);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing is saved between runs
    io.LogFilename = nullptr;
    backendsReady = ImGui_ImplGlfw_InitForOpenGL(window, true) && ImGui_ImplOpenGL3_Init("#version 330 core");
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
}

void NativeImGuiGetAllocators(ImGuiMemAllocFunc* alloc, ImGuiMemFreeFunc* free, void** user) {
    if (alloc != nullptr) *alloc = engineAlloc;
    if (free != nullptr) *free = engineFree;
    if (user != nullptr) *user = nullptr;
}

ImGuiContext* NativeImGuiGetContext() { return engineContext; }

void NativeImGuiPlatformNewFrame() {
    if (backendsReady) ImGui_ImplGlfw_NewFrame();
}
void NativeImGuiRendererNewFrame() {
    if (backendsReady) ImGui_ImplOpenGL3_NewFrame();
}
void NativeImGuiRenderDrawData(ImDrawData* data) {
    if (backendsReady && data != nullptr) ImGui_ImplOpenGL3_RenderDrawData(data);
}
