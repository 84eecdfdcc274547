#pragma once
// The graphics library's key scancodes as the client's input code names them (a key read
// from the keyboard is the scancode times 256 plus its character), and the library's own
// names of the keys.
#include <string>

namespace scan {
constexpr int A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8, I = 9, J = 10, K = 11, L = 12, M = 13;
constexpr int N = 14, O = 15, P = 16, Q = 17, R = 18, S = 19, T = 20, U = 21, V = 22, W = 23, X = 24, Y = 25;
constexpr int Z = 26;
constexpr int DIGIT_0 = 27;  // 0..9: 27..36
constexpr int PAD_0 = 37, PAD_1 = 38, PAD_2 = 39, PAD_3 = 40, PAD_4 = 41, PAD_5 = 42, PAD_6 = 43, PAD_7 = 44;
constexpr int PAD_8 = 45, PAD_9 = 46;
constexpr int F1 = 47;  // F1..F12: 47..58
constexpr int F2 = 48, F3 = 49, F4 = 50, F5 = 51, F8 = 54, F9 = 55, F10 = 56, F11 = 57, F12 = 58;
constexpr int ESC = 59, TILDE = 60, MINUS = 61, EQUALS = 62, BACKSPACE = 63, TAB = 64, OPENBRACE = 65;
constexpr int CLOSEBRACE = 66, ENTER = 67, COLON = 68, QUOTE = 69, BACKSLASH = 70, BACKSLASH2 = 71;
constexpr int COMMA = 72, STOP = 73, SLASH = 74, SPACE = 75, INSERT = 76, DEL = 77, HOME = 78, END = 79;
constexpr int PGUP = 80, PGDN = 81, LEFT = 82, RIGHT = 83, UP = 84, DOWN = 85, SLASH_PAD = 86;
constexpr int ASTERISK = 87, MINUS_PAD = 88, PLUS_PAD = 89, DEL_PAD = 90, ENTER_PAD = 91, PRTSCR = 92;
constexpr int COLON2 = 101;
constexpr int LSHIFT = 115, RSHIFT = 116, LCONTROL = 117, RCONTROL = 118, ALT = 119, ALTGR = 120;
constexpr int MAX = 127;  // scancodes are below this
}  // namespace scan

// A key code from its scancode and character.
constexpr int make_key(int scancode, int character) { return scancode << 8 | (character & 0xff); }

// The characters the library gives with these keys.
constexpr int CHAR_BACKSPACE = 8, CHAR_TAB = 9, CHAR_ENTER = 13, CHAR_ESC = 27;

// The bits of the library's modifier flags.
constexpr int SHIFT_FLAG = 1, CTRL_FLAG = 2, ALT_FLAG = 4;

// The library's generic name of a scancode ("A", "0 PAD", "F1", "TAB", ...); "" outside
// 0..scan::MAX.
std::string standard_key_name(int scancode);
