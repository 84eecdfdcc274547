/*
 * Turns a scancode into the library's generic key name by indexing a constant table. The table's
 * order is the rule to keep: each name must stand at the index that the scan constants in the
 * header give its key, so "0 PAD" is entry 37 and "F1" entry 47. Leaving a name out would shift
 * the ones after it and leave a null pointer at the end.
 */
#include "client/keys.h"

namespace {

// Index = scancode. The keyboard driver may give better names; these are the library's
// own when it has none.
const char* const NAMES[scan::MAX + 1] = {
    "(none)",     "A",         "B",         "C",          "D",         "E",         "F",          "G",
    "H",          "I",         "J",         "K",          "L",         "M",         "N",          "O",
    "P",          "Q",         "R",         "S",          "T",         "U",         "V",          "W",
    "X",          "Y",         "Z",         "0",          "1",         "2",         "3",          "4",
    "5",          "6",         "7",         "8",          "9",         "0 PAD",     "1 PAD",      "2 PAD",
    "3 PAD",      "4 PAD",     "5 PAD",     "6 PAD",      "7 PAD",     "8 PAD",     "9 PAD",      "F1",
    "F2",         "F3",        "F4",        "F5",         "F6",        "F7",        "F8",         "F9",
    "F10",        "F11",       "F12",       "ESC",        "TILDE",     "MINUS",     "EQUALS",     "BACKSPACE",
    "TAB",        "OPENBRACE", "CLOSEBRACE", "ENTER",     "COLON",     "QUOTE",     "BACKSLASH",  "BACKSLASH2",
    "COMMA",      "STOP",      "SLASH",     "SPACE",      "INSERT",    "DEL",       "HOME",       "END",
    "PGUP",       "PGDN",      "LEFT",      "RIGHT",      "UP",        "DOWN",      "SLASH PAD",  "ASTERISK",
    "MINUS PAD",  "PLUS PAD",  "DEL PAD",   "ENTER PAD",  "PRTSCR",    "PAUSE",     "ABNT_C1",    "YEN",
    "KANA",       "CONVERT",   "NOCONVERT", "AT",         "CIRCUMFLEX", "COLON2",   "KANJI",      "EQUALS PAD",
    "BACKQUOTE",  "SEMICOLON", "COMMAND",   "UNKNOWN1",   "UNKNOWN2",  "UNKNOWN3",  "UNKNOWN4",   "UNKNOWN5",
    "UNKNOWN6",   "UNKNOWN7",  "UNKNOWN8",  "LSHIFT",     "RSHIFT",    "LCONTROL",  "RCONTROL",   "ALT",
    "ALTGR",      "LWIN",      "RWIN",      "MENU",       "SCRLOCK",   "NUMLOCK",   "CAPSLOCK",   "MAX",
};

}  // namespace

std::string standard_key_name(int scancode) {
  // The table has scan::MAX + 1 entries, so 127 is still a valid index, while -1 and 128 give an
  // empty name instead of reading outside it.
  if (scancode < 0 || scancode > scan::MAX) return "";
  return NAMES[scancode];
}
