#include "engine/imgui_bridge.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

// Debian's Dear ImGui is built against the system stb and expects the engine to provide both.
// Dear ImGui's own font and the menus' font (engine/gui_font.h) go through them; the HUD's font
// is read with FreeType (engine/text.cpp).
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include "engine/gui_font.h"
#include "engine/imgui_context.h"

namespace {
ImGuiContext* engineContext = nullptr;
bool backendsReady = false;
std::unique_ptr<GuiFont> engineFont;  // the context's font, released with it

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
    engineFont.reset();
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
