#pragma once
// Maps GLFW key and mouse-button codes to the Windows virtual-key codes the game uses, and names
// keys as the player's keyboard layout prints them.
// Contract:
//  - virtualKeyFromGlfw returns -1 for keys the game has no code for; mouseButtonFromGlfw gives
//    GLFW's buttons 1 to 8 as 0 to 7 (left, right, middle, then the extra buttons), else -1.
//  - The names are for the player: the layout's printed character (upper case) where the window
//    system gives one, else a readable English name ("Left Shift", "Space", "F5", "Up"), else
//    "Key <n>". Without a window system only the readable names are given.
#include <string>
#include <vector>

int virtualKeyFromGlfw(int glfwKey);
// The physical keys (scancodes) that give a virtual-key code on this keyboard (both Shifts for
// 16); empty without a window system.
std::vector<int> scancodesOfVirtualKey(int virtualKey);
int mouseButtonFromGlfw(int glfwButton);

std::string scancodeName(int scancode);
std::string virtualKeyName(int virtualKey);
std::string mouseButtonName(int button);
