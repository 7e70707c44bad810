#pragma once
// The engine's Dear ImGui context, created for the game window with the GLFW and OpenGL 3
// back ends ready for NewFrame. The game installs the allocators and makes the context
// current; it never creates a context or initialises a back end itself.
// Contract:
//  - A window that opens takes no press that began before it opened. The GUI is given a press
//    (mouse button, key, character, wheel) only while it is on screen, that is when it drew a
//    frame in this pass of the frame loop or the one before, and the pointer is free. A button
//    still held from before (a click that began in play, held while Escape opens the pause
//    window) is not the GUI's until it is released. Releases always reach it. The game's own
//    input (engine/input.h) gets every event, whatever the GUI takes.
#include <imgui.h>

#include <string>
#include <string_view>

void NativeImGuiGetAllocators(ImGuiMemAllocFunc* alloc, ImGuiMemFreeFunc* free, void** user);
ImGuiContext* NativeImGuiGetContext();
// Per-frame call of the platform back end (the GLFW one here), before ImGui::NewFrame.
void NativeImGuiPlatformNewFrame();
void NativeImGuiRendererNewFrame();
// One GL pass of its own: the OpenGL 3 back end sets the state it draws with and puts back what it
// found (program, textures, vertex array, blending, depth, culling, scissor, viewport).
void NativeImGuiRenderDrawData(ImDrawData* data);

// The menus' font (engine/gui_font.h) for the engine's context, read once from `path`: false, and
// the menus keep Dear ImGui's own font (ASCII only), when it cannot be used. A text about to be
// shown in the menus is handed to NativeImGuiWantGlyphs; characters the atlas lacks are added to
// it before the next frame (NativeImGuiRendererNewFrame uploads it anew). Nothing without a font.
bool NativeImGuiLoadFont(const std::string& path);
void NativeImGuiWantGlyphs(std::string_view utf8);
