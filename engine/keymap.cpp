#include "engine/keymap.h"

#include <GLFW/glfw3.h>

int virtualKeyFromGlfw(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return 65 + (key - GLFW_KEY_A);
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return 48 + (key - GLFW_KEY_0);
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F24) return 112 + (key - GLFW_KEY_F1);
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return 96 + (key - GLFW_KEY_KP_0);
    switch (key) {
        case GLFW_KEY_SPACE: return 32;
        case GLFW_KEY_ESCAPE: return 27;
        case GLFW_KEY_ENTER: case GLFW_KEY_KP_ENTER: return 13;
        case GLFW_KEY_TAB: return 9;
        case GLFW_KEY_BACKSPACE: return 8;
        case GLFW_KEY_INSERT: return 45;
        case GLFW_KEY_DELETE: return 46;
        case GLFW_KEY_RIGHT: return 39;
        case GLFW_KEY_LEFT: return 37;
        case GLFW_KEY_DOWN: return 40;
        case GLFW_KEY_UP: return 38;
        case GLFW_KEY_PAGE_UP: return 33;
        case GLFW_KEY_PAGE_DOWN: return 34;
        case GLFW_KEY_HOME: return 36;
        case GLFW_KEY_END: return 35;
        case GLFW_KEY_CAPS_LOCK: return 20;
        case GLFW_KEY_SCROLL_LOCK: return 145;
        case GLFW_KEY_NUM_LOCK: return 144;
        case GLFW_KEY_PRINT_SCREEN: return 44;
        case GLFW_KEY_PAUSE: return 19;
        case GLFW_KEY_LEFT_SHIFT: case GLFW_KEY_RIGHT_SHIFT: return 16;
        case GLFW_KEY_LEFT_CONTROL: case GLFW_KEY_RIGHT_CONTROL: return 17;
        case GLFW_KEY_LEFT_ALT: case GLFW_KEY_RIGHT_ALT: return 18;
        case GLFW_KEY_LEFT_SUPER: return 91;
        case GLFW_KEY_RIGHT_SUPER: return 92;
        case GLFW_KEY_MENU: return 93;
        case GLFW_KEY_KP_DECIMAL: return 110;
        case GLFW_KEY_KP_DIVIDE: return 111;
        case GLFW_KEY_KP_MULTIPLY: return 106;
        case GLFW_KEY_KP_SUBTRACT: return 109;
        case GLFW_KEY_KP_ADD: return 107;
        case GLFW_KEY_SEMICOLON: return 186;
        case GLFW_KEY_EQUAL: return 187;
        case GLFW_KEY_COMMA: return 188;
        case GLFW_KEY_MINUS: return 189;
        case GLFW_KEY_PERIOD: return 190;
        case GLFW_KEY_SLASH: return 191;
        case GLFW_KEY_GRAVE_ACCENT: return 192;
        case GLFW_KEY_LEFT_BRACKET: return 219;
        case GLFW_KEY_BACKSLASH: return 220;
        case GLFW_KEY_RIGHT_BRACKET: return 221;
        case GLFW_KEY_APOSTROPHE: return 222;
        default: return -1;
    }
}

int mouseButtonFromGlfw(int button) {
    if (button == GLFW_MOUSE_BUTTON_LEFT) return 0;
    if (button == GLFW_MOUSE_BUTTON_RIGHT) return 1;
    return -1;
}
