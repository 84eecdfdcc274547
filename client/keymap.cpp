/*
 * Holds one key binding per action and turns keys into actions and back. Loading lays the defaults
 * down first, puts the file's valid lines over them and then clears shared keys, so a missing or
 * damaged file still leaves a usable map. Each change through set_binding rewrites the whole file.
 * The action table ties it together: its row number is the action's number and its name is what
 * the file is matched by.
 */
#include "client/keymap.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "client/ui.h"
#include "common/log.h"
#include "common/strings.h"
#include "platform/atomic_file.h"
#include "platform/textfile.h"

// The constructor runs at program start and reads ACTIONS, which stands further down; this holds
// as long as that table consists of constants alone.
Keymap keymap;

namespace {

struct ActionRow {
  const char* name;
  int default_key;
};

// The rows must keep the order of KeyAction, since the number indexes both. A renamed row no
// longer matches the lines of files already saved, which are then ignored.
const ActionRow ACTIONS[NUM_KEY_ACTIONS] = {
    {"North", 0},
    {"Northeast", 0},
    {"East", 0},
    {"Southeast", 0},
    {"South", 0},
    {"Southwest", 0},
    {"West", 0},
    {"Northwest", 0},
    {"Activate", scan::A},
    {"Buy", scan::B},
    {"Cast", scan::C},
    {"Crosshair", scan::Y},
    {"Drink", scan::P},
    {"Drop", scan::D},
    {"Eat", scan::E},
    {"Exit mount / ship", scan::X},
    {"Fire / shoot", scan::F},
    {"Get", scan::G},
    {"Hide", scan::H},
    {"Ignite", scan::I},
    {"Inventory", scan::V},
    {"Look", scan::L},
    {"Map", scan::M},
    {"Meditate", scan::N},
    {"Read", scan::R},
    {"Ready equipment", scan::W},
    {"Talk to NPC", scan::T},
    {"Search & open", scan::S},
    {"Stats", scan::Z},
    {"Switch target", scan::TAB},
    {"Use", scan::U},
};

bool valid_action(int n) { return n >= 0 && n < NUM_KEY_ACTIONS; }

int action_named(std::string_view name) {
  for (int i = 0; i < NUM_KEY_ACTIONS; ++i)
    if (name == ACTIONS[i].name) return i;
  return -1;
}

// The next whole number of `text` after blanks; false when none stands there.
bool next_number(std::string_view& text, int& out) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  const char* begin = text.data() + at;
  const char* end = text.data() + text.size();
  // std::from_chars takes no leading plus, so it is stepped over here.
  if (begin < end && *begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, out);
  // A number too large for an int fails here as well, not only missing digits.
  if (ec != std::errc()) return false;
  // Cuts off what was read, so that the next call goes on behind it.
  text.remove_prefix(static_cast<size_t>(ptr - text.data()));
  return true;
}

// One line of the file: its action and binding; false for a line to ignore.
bool parse_line(std::string_view line, int& action, KeyBinding& out) {
  const size_t bar = line.find('|');
  // Exactly one bar is allowed, so a line with a second one is ignored.
  if (bar == std::string_view::npos || line.find('|', bar + 1) != std::string_view::npos) return false;
  action = action_named(line.substr(0, bar));
  if (action < 0) return false;
  std::string_view rest = line.substr(bar + 1);
  int v[4] = {};
  // All four numbers must be there; text after the fourth is not looked at.
  for (int& n : v)
    if (!next_number(rest, n)) return false;
  // Zero passes, being the mark of an unbound action.
  if (v[0] < 0 || v[0] > scan::MAX) {
    writelog("key map: %s has no key %d, line ignored", ACTIONS[action].name, v[0]);
    return false;
  }
  out = KeyBinding{v[0], v[1] != 0, v[2] != 0, v[3] != 0};
  return true;
}

// binding() returns a reference, so an action out of range needs an object that outlives the call.
const KeyBinding UNBOUND;

}  // namespace

const char* key_action_name(int n) { return valid_action(n) ? ACTIONS[n].name : ""; }

Keymap::Keymap() {
  for (const ActionRow& row : ACTIONS)
    max_name_length_ = std::max(max_name_length_, static_cast<int>(std::strlen(row.name)));
  reset();
}

void Keymap::reset() {
  for (int i = 0; i < NUM_KEY_ACTIONS; ++i) bindings_[i] = KeyBinding{ACTIONS[i].default_key};
}

void Keymap::load() {
  reset();
  if (const auto text = platform::read_binary_file(FILE_NAME)) read(*text);
  remove_duplicates();
}

void Keymap::read(std::string_view text) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline takes the rest of the text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    int action = -1;
    KeyBinding b;
    // The binding is stored only when the whole line is good; of two good lines for one action,
    // the later wins.
    if (parse_line(line, action, b)) bindings_[action] = b;
  }
}

void Keymap::remove_duplicates() {
  for (int i = 0; i < NUM_KEY_ACTIONS - 1; ++i)
    for (int j = i + 1; j < NUM_KEY_ACTIONS; ++j)
      if (bindings_[i].scancode == bindings_[j].scancode) bindings_[i].scancode = 0;
}

void Keymap::save() {
  std::string text;
  // Unbound actions are written too, as 0; left out, they would get their default keys back at the
  // next load.
  for (int i = 0; i < NUM_KEY_ACTIONS; ++i) {
    const KeyBinding& b = bindings_[i];
    append_format(text, "%s|%d %d %d %d\n", ACTIONS[i].name, b.scancode, b.shift ? 1 : 0, b.ctrl ? 1 : 0,
                  b.alt ? 1 : 0);
  }
  if (!platform::write_file_atomically(FILE_NAME, text)) writelog("key map not saved: cannot write %s", FILE_NAME);
}

void Keymap::set_binding(int n, int key, bool shift, bool ctrl, bool alt) {
  if (!valid_action(n)) return;
  bindings_[n] = KeyBinding{key, shift, ctrl, alt};
  save();
}

int Keymap::get_key(int n) const { return binding(n).scancode; }

const KeyBinding& Keymap::binding(int n) const { return valid_action(n) ? bindings_[n] : UNBOUND; }

bool Keymap::is_bound(int n, int key) const { return valid_action(n) && bindings_[n].scancode == key; }

int Keymap::action_for_key(int key) const {
  // The lowest action number wins when several share the key.
  for (int i = 0; i < NUM_KEY_ACTIONS; ++i)
    if (bindings_[i].scancode == key) return i;
  return -1;
}

std::string Keymap::action_name(int key) const { return key_action_name(action_for_key(key)); }

std::string Keymap::key_name(int n, bool with_action) const {
  if (!valid_action(n)) return "";
  const KeyBinding& b = bindings_[n];
  std::string out;
  if (with_action) out = std::string(ACTIONS[n].name) + ": ";
  if (b.ctrl) out += "CTRL ";
  if (b.alt) out += "ALT ";
  return out + keyboard().scancode_name(b.scancode);
}

bool Keymap::is_reserved_key(int key) {
  // The range tests rely on the order of the library's scancodes.
  return (key >= scan::PAD_0 && key <= scan::PAD_9) || (key >= scan::F9 && key <= scan::F12) || key == scan::ESC ||
         key == scan::BACKSPACE || key == scan::ENTER || (key >= scan::SPACE && key <= scan::DOWN) ||
         key == scan::DEL_PAD || key == scan::ENTER_PAD || key == scan::PRTSCR;
}
