#pragma once
// Maps GLFW key and mouse-button codes to the Windows virtual-key codes the game uses.
// Returns -1 for keys the game has no code for.
int virtualKeyFromGlfw(int glfwKey);
int mouseButtonFromGlfw(int glfwButton);
