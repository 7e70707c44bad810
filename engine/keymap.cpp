/*
 * Translates GLFW's key and button codes into the game's own and finds the text a player sees for
 * them. The mapping to virtual keys is many to one, so the reverse lookups walk GLFW's whole key
 * range through virtualKeyFromGlfw instead of keeping a second table. Names come from the keyboard
 * layout first, then from a fixed English list, then from the bare number. Whatever asks GLFW
 * about the keyboard first checks windowSystemReady, so the names also work with no display.
 */
#include "engine/keymap.h"

#include <GLFW/glfw3.h>

#include "engine/virtual_keys.h"
#include "engine/window.h"

// Letters, digits, function keys and keypad digits are mapped by their offset within a run, which
// needs both numberings to be consecutive there: GLFW_KEY_C is 2 past GLFW_KEY_A and so gives kA +
// 2. The other keys are matched one by one. Left and right Shift, Ctrl and Alt fold into one code
// each, as do the two Enter keys; the scancode is what still tells them apart.
int virtualKeyFromGlfw(int key) {
    using namespace VirtualKey;
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return kA + (key - GLFW_KEY_A);
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return k0 + (key - GLFW_KEY_0);
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F24) return kF1 + (key - GLFW_KEY_F1);
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return kNumpad0 + (key - GLFW_KEY_KP_0);
    switch (key) {
    case GLFW_KEY_SPACE: return kSpace;
    case GLFW_KEY_ESCAPE: return kEscape;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return kEnter;
    case GLFW_KEY_TAB: return kTab;
    case GLFW_KEY_BACKSPACE: return kBackspace;
    case GLFW_KEY_INSERT: return kInsert;
    case GLFW_KEY_DELETE: return kDelete;
    case GLFW_KEY_RIGHT: return kRight;
    case GLFW_KEY_LEFT: return kLeft;
    case GLFW_KEY_DOWN: return kDown;
    case GLFW_KEY_UP: return kUp;
    case GLFW_KEY_PAGE_UP: return kPageUp;
    case GLFW_KEY_PAGE_DOWN: return kPageDown;
    case GLFW_KEY_HOME: return kHome;
    case GLFW_KEY_END: return kEnd;
    case GLFW_KEY_CAPS_LOCK: return kCapsLock;
    case GLFW_KEY_SCROLL_LOCK: return kScrollLock;
    case GLFW_KEY_NUM_LOCK: return kNumLock;
    case GLFW_KEY_PRINT_SCREEN: return kPrintScreen;
    case GLFW_KEY_PAUSE: return kPause;
    case GLFW_KEY_LEFT_SHIFT:
    case GLFW_KEY_RIGHT_SHIFT: return kShift;
    case GLFW_KEY_LEFT_CONTROL:
    case GLFW_KEY_RIGHT_CONTROL: return kControl;
    case GLFW_KEY_LEFT_ALT:
    case GLFW_KEY_RIGHT_ALT: return kAlt;
    case GLFW_KEY_LEFT_SUPER: return kLeftSuper;
    case GLFW_KEY_RIGHT_SUPER: return kRightSuper;
    case GLFW_KEY_MENU: return kMenu;
    case GLFW_KEY_KP_DECIMAL: return kNumpadDecimal;
    case GLFW_KEY_KP_DIVIDE: return kNumpadDivide;
    case GLFW_KEY_KP_MULTIPLY: return kNumpadMultiply;
    case GLFW_KEY_KP_SUBTRACT: return kNumpadSubtract;
    case GLFW_KEY_KP_ADD: return kNumpadAdd;
    case GLFW_KEY_SEMICOLON: return kSemicolon;
    case GLFW_KEY_EQUAL: return kEqual;
    case GLFW_KEY_COMMA: return kComma;
    case GLFW_KEY_MINUS: return kMinus;
    case GLFW_KEY_PERIOD: return kPeriod;
    case GLFW_KEY_SLASH: return kSlash;
    case GLFW_KEY_GRAVE_ACCENT: return kGrave;
    case GLFW_KEY_LEFT_BRACKET: return kLeftBracket;
    case GLFW_KEY_BACKSLASH: return kBackslash;
    case GLFW_KEY_RIGHT_BRACKET: return kRightBracket;
    case GLFW_KEY_APOSTROPHE: return kApostrophe;
    // The key tables of InputState ignore -1, so an unmapped key can be passed on as an event and
    // is then seen by its scancode alone.
    default: return -1;
    }
}

// The highest result, 7, is the last index of the MOUSE_BUTTON_COUNT switches that InputState
// keeps.
int mouseButtonFromGlfw(int button) {
    // GLFW numbers its buttons as the game does: left, right, middle, then the extra ones.
    if (button >= GLFW_MOUSE_BUTTON_1 && button <= GLFW_MOUSE_BUTTON_8) return button - GLFW_MOUSE_BUTTON_1;
    return -1;
}

namespace {
// Keys that print nothing, by GLFW key; the printing ones are named by the layout.
std::string readableName(int key) {
    // F25 has a name here though virtualKeyFromGlfw stops at F24, since scancodeName can still
    // meet it. The 1 added makes the count start at one: GLFW_KEY_F5 is 4 past GLFW_KEY_F1 and
    // gives "F5".
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F25) return "F" + std::to_string(key - GLFW_KEY_F1 + 1);
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return "Keypad " + std::to_string(key - GLFW_KEY_KP_0);
    // Letters, digits and the punctuation below serve as the fallback when the layout gives no
    // character, as when there is no window system.
    if ((key >= GLFW_KEY_A && key <= GLFW_KEY_Z) || (key >= GLFW_KEY_0 && key <= GLFW_KEY_9))
        return std::string(1, static_cast<char>(key));  // GLFW's own codes are the US characters
    switch (key) {
    case GLFW_KEY_SPACE: return "Space";
    case GLFW_KEY_ESCAPE: return "Escape";
    case GLFW_KEY_ENTER: return "Enter";
    case GLFW_KEY_KP_ENTER: return "Keypad Enter";
    case GLFW_KEY_TAB: return "Tab";
    case GLFW_KEY_BACKSPACE: return "Backspace";
    case GLFW_KEY_INSERT: return "Insert";
    case GLFW_KEY_DELETE: return "Delete";
    case GLFW_KEY_RIGHT: return "Right";
    case GLFW_KEY_LEFT: return "Left";
    case GLFW_KEY_DOWN: return "Down";
    case GLFW_KEY_UP: return "Up";
    case GLFW_KEY_PAGE_UP: return "Page Up";
    case GLFW_KEY_PAGE_DOWN: return "Page Down";
    case GLFW_KEY_HOME: return "Home";
    case GLFW_KEY_END: return "End";
    case GLFW_KEY_CAPS_LOCK: return "Caps Lock";
    case GLFW_KEY_SCROLL_LOCK: return "Scroll Lock";
    case GLFW_KEY_NUM_LOCK: return "Num Lock";
    case GLFW_KEY_PRINT_SCREEN: return "Print Screen";
    case GLFW_KEY_PAUSE: return "Pause";
    case GLFW_KEY_LEFT_SHIFT: return "Left Shift";
    case GLFW_KEY_RIGHT_SHIFT: return "Right Shift";
    case GLFW_KEY_LEFT_CONTROL: return "Left Ctrl";
    case GLFW_KEY_RIGHT_CONTROL: return "Right Ctrl";
    case GLFW_KEY_LEFT_ALT: return "Left Alt";
    case GLFW_KEY_RIGHT_ALT: return "Right Alt";
    case GLFW_KEY_LEFT_SUPER: return "Left Super";
    case GLFW_KEY_RIGHT_SUPER: return "Right Super";
    case GLFW_KEY_MENU: return "Menu";
    case GLFW_KEY_KP_DECIMAL: return "Keypad .";
    case GLFW_KEY_KP_DIVIDE: return "Keypad /";
    case GLFW_KEY_KP_MULTIPLY: return "Keypad *";
    case GLFW_KEY_KP_SUBTRACT: return "Keypad -";
    case GLFW_KEY_KP_ADD: return "Keypad +";
    case GLFW_KEY_KP_EQUAL: return "Keypad =";
    case GLFW_KEY_SEMICOLON: return ";";
    case GLFW_KEY_EQUAL: return "=";
    case GLFW_KEY_COMMA: return ",";
    case GLFW_KEY_MINUS: return "-";
    case GLFW_KEY_PERIOD: return ".";
    case GLFW_KEY_SLASH: return "/";
    case GLFW_KEY_GRAVE_ACCENT: return "`";
    case GLFW_KEY_LEFT_BRACKET: return "[";
    case GLFW_KEY_BACKSLASH: return "\\";
    case GLFW_KEY_RIGHT_BRACKET: return "]";
    case GLFW_KEY_APOSTROPHE: return "'";
    // Empty means "no name", which scancodeName uses to skip a code. Each key that
    // virtualKeyFromGlfw maps has a name above; keep it so when adding one, because virtualKeyName
    // returns this result unchecked.
    default: return "";
    }
}

std::string upper(const char* text) {
    // GLFW gives UTF-8, where the bytes of a character beyond ASCII all lie outside 'a' to 'z', so
    // working byte by byte cannot break one.
    std::string out(text);
    // Only ASCII is raised; the layout's other characters stay as the window system gives them.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The layout's character for a key, by GLFW key or (with GLFW_KEY_UNKNOWN) by scancode.
std::string printedName(int key, int scancode) {
    // GLFW can answer only once it is initialised.
    if (!windowSystemReady()) return "";
    // GLFW looks at the scancode only when the key is GLFW_KEY_UNKNOWN. The string belongs to GLFW
    // and may be replaced later, so it is copied at once by upper.
    const char* name = glfwGetKeyName(key, scancode);
    // Null is the normal answer for a key that prints nothing, such as an arrow.
    return name != nullptr && name[0] != '\0' ? upper(name) : "";
}
}  // namespace

std::string scancodeName(int scancode) {
    std::string name = printedName(GLFW_KEY_UNKNOWN, scancode);
    if (!name.empty()) return name;
    if (windowSystemReady()) {
        // GLFW has no call from scancode back to key, so each named key is asked for its scancode
        // until one matches. The name is tested first, which also keeps the gaps in GLFW's
        // numbering from being queried.
        for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key) {
            const std::string readable = readableName(key);
            if (!readable.empty() && glfwGetKeyScancode(key) == scancode) return readable;
        }
    }
    return "Key " + std::to_string(scancode);
}

// The result follows GLFW's key order: the code for Enter gives the main Enter key before the
// keypad's.
std::vector<int> scancodesOfVirtualKey(int virtualKey) {
    std::vector<int> scancodes;
    if (!windowSystemReady()) return scancodes;
    for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key) {
        if (virtualKeyFromGlfw(key) != virtualKey) continue;
        const int scancode = glfwGetKeyScancode(key);
        // GLFW answers -1 for a key that has no scancode on this platform.
        if (scancode >= 0) scancodes.push_back(scancode);
    }
    return scancodes;
}

std::string virtualKeyName(int virtualKey) {
    // Either shift (ctrl, alt) key holds the one code.
    if (virtualKey == VirtualKey::kShift) return "Shift";
    if (virtualKey == VirtualKey::kControl) return "Ctrl";
    if (virtualKey == VirtualKey::kAlt) return "Alt";
    // The first GLFW key with this code decides the name, so the code shared by the two Enter keys
    // reads "Enter" and not "Keypad Enter".
    for (int key = GLFW_KEY_SPACE; key <= GLFW_KEY_LAST; ++key) {
        if (virtualKeyFromGlfw(key) != virtualKey) continue;
        std::string name = printedName(key, 0);
        return name.empty() ? readableName(key) : name;
    }
    // Reached when no GLFW key maps to the code: 300 gives "Key 300".
    return "Key " + std::to_string(virtualKey);
}

std::string mouseButtonName(int button) {
    switch (button) {
    case 0: return "Left button";
    case 1: return "Right button";
    case 2: return "Middle button";
    // Players count buttons from one, so the first extra button, 3, reads "Mouse button 4".
    default: return "Mouse button " + std::to_string(button + 1);
    }
}
