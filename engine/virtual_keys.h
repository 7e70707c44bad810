#pragma once
// Names of the Windows virtual-key codes the game reads keys by (engine/input.h), named once.
// Contract:
//  - Each name is the Windows code of that key; the codes never change (bindings and tests rely on
//    them). Letters and digits are their upper-case ASCII characters (kA is 'A', k0 is '0');
//    F1..F24 and the keypad's digits run on from kF1 and kNumpad0.
//  - kShift, kControl and kAlt stand for either key of the pair: the window holds the one code down
//    while either is (engine/window.cpp).
//  - The engine maps GLFW's keys onto these (engine/keymap.h); a key without a name here has no
//    code in the game.
//  - Header only, constants only: any layer may include it.

namespace VirtualKey {

inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kShift = 16;
inline constexpr int kControl = 17;
inline constexpr int kAlt = 18;
inline constexpr int kPause = 19;
inline constexpr int kCapsLock = 20;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kPageUp = 33;
inline constexpr int kPageDown = 34;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kPrintScreen = 44;
inline constexpr int kInsert = 45;
inline constexpr int kDelete = 46;
inline constexpr int k0 = '0';
inline constexpr int k1 = '1';
inline constexpr int k2 = '2';
inline constexpr int k3 = '3';
inline constexpr int k4 = '4';
inline constexpr int k5 = '5';
inline constexpr int k6 = '6';
inline constexpr int k7 = '7';
inline constexpr int k8 = '8';
inline constexpr int k9 = '9';
inline constexpr int kA = 'A';
inline constexpr int kB = 'B';
inline constexpr int kC = 'C';
inline constexpr int kD = 'D';
inline constexpr int kE = 'E';
inline constexpr int kF = 'F';
inline constexpr int kG = 'G';
inline constexpr int kH = 'H';
inline constexpr int kI = 'I';
inline constexpr int kJ = 'J';
inline constexpr int kK = 'K';
inline constexpr int kL = 'L';
inline constexpr int kM = 'M';
inline constexpr int kN = 'N';
inline constexpr int kO = 'O';
inline constexpr int kP = 'P';
inline constexpr int kQ = 'Q';
inline constexpr int kR = 'R';
inline constexpr int kS = 'S';
inline constexpr int kT = 'T';
inline constexpr int kU = 'U';
inline constexpr int kV = 'V';
inline constexpr int kW = 'W';
inline constexpr int kX = 'X';
inline constexpr int kY = 'Y';
inline constexpr int kZ = 'Z';
inline constexpr int kLeftSuper = 91;
inline constexpr int kRightSuper = 92;
inline constexpr int kMenu = 93;
inline constexpr int kNumpad0 = 96;  // kNumpad0..9 follow in order
inline constexpr int kNumpadMultiply = 106;
inline constexpr int kNumpadAdd = 107;
inline constexpr int kNumpadSubtract = 109;
inline constexpr int kNumpadDecimal = 110;
inline constexpr int kNumpadDivide = 111;
inline constexpr int kF1 = 112;  // kF1..kF24 follow in order: Function(n)
inline constexpr int kF2 = 113;
inline constexpr int kF4 = 115;
inline constexpr int kF11 = 122;
inline constexpr int kF24 = 135;
inline constexpr int kNumLock = 144;
inline constexpr int kScrollLock = 145;
inline constexpr int kSemicolon = 186;
inline constexpr int kEqual = 187;
inline constexpr int kComma = 188;
inline constexpr int kMinus = 189;
inline constexpr int kPeriod = 190;
inline constexpr int kSlash = 191;
inline constexpr int kGrave = 192;
inline constexpr int kLeftBracket = 219;
inline constexpr int kBackslash = 220;
inline constexpr int kRightBracket = 221;
inline constexpr int kApostrophe = 222;

// F1..F24.
constexpr int Function(int number) { return kF1 + number - 1; }

static_assert(kF24 == Function(24) && kF11 == Function(11) && kF4 == Function(4) && kF2 == Function(2),
              "the function keys run on from F1");
static_assert(kZ - kA == 25 && k9 - k0 == 9, "letters and digits run in order");

}  // namespace VirtualKey
