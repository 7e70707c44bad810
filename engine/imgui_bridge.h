#pragma once
// The engine's Dear ImGui context, created for the game window with the GLFW and OpenGL 3
// back ends ready for NewFrame. The game installs the allocators and makes the context
// current; it never creates a context or initialises a back end itself.
#include <imgui.h>

void NativeImGuiGetAllocators(ImGuiMemAllocFunc* alloc, ImGuiMemFreeFunc* free, void** user);
ImGuiContext* NativeImGuiGetContext();
// Per-frame call of the platform back end (the GLFW one here).
void NativeImGuiPlatformNewFrame();
void NativeImGuiRendererNewFrame();
// One GL pass of its own: the OpenGL 3 back end sets the state it draws with and puts back what it
// found (program, textures, vertex array, blending, depth, culling, scissor, viewport).
void NativeImGuiRenderDrawData(ImDrawData* data);
