#pragma once
// The user's key bindings for the 31 named game actions, kept in "dat/keymap.cfg": one
// line per action, "name|key shift ctrl alt". Keys are the graphics library's scancodes
// (0: unbound); the modifiers are remembered and shown but never compared.
#include <string>
#include <string_view>

enum KeyAction {
  KA_NORTH = 0,
  KA_NORTHEAST = 1,
  KA_EAST = 2,
  KA_SOUTHEAST = 3,
  KA_SOUTH = 4,
  KA_SOUTHWEST = 5,
  KA_WEST = 6,
  KA_NORTHWEST = 7,
  KA_ACTIVATE = 8,
  KA_BUY = 9,
  KA_CAST = 10,
  KA_CROSSHAIR = 11,
  KA_DRINK = 12,
  KA_DROP = 13,
  KA_EAT = 14,
  KA_EXIT_MOUNT = 15,
  KA_FIRE = 16,
  KA_GET = 17,
  KA_HIDE = 18,
  KA_IGNITE = 19,
  KA_INVENTORY = 20,
  KA_LOOK = 21,
  KA_MAP = 22,
  KA_MEDITATE = 23,
  KA_READ = 24,
  KA_READY = 25,
  KA_TALK = 26,
  KA_SEARCH = 27,
  KA_STATS = 28,
  KA_SWITCH_TARGET = 29,
  KA_USE = 30,
  NUM_KEY_ACTIONS = 31,
};

struct KeyBinding {
  int scancode = 0;
  bool shift = false, ctrl = false, alt = false;
};

class Keymap {
 public:
  static constexpr const char* FILE_NAME = "dat/keymap.cfg";

  Keymap();
  virtual ~Keymap() = default;

  // The defaults, then the file when there is one, then no key on two actions.
  void load();
  void reset();
  // Replaces the file; a file that cannot be written is left as it was (and logged).
  void save();
  // The lines of a key map file over the bindings held (the file's reading alone).
  void read(std::string_view text);
  // Where two actions share a key, the later one in the table keeps it.
  void remove_duplicates();

  // n outside 0..30 is ignored; a change is saved at once.
  void set_binding(int n, int key, bool shift, bool ctrl, bool alt);
  void bind(int n, int key) { set_binding(n, key, false, false, false); }
  void unbind(int n) { set_binding(n, 0, false, false, false); }

  int get_key(int n) const;                     // 0 outside 0..30
  const KeyBinding& binding(int n) const;       // an unbound binding outside 0..30
  bool is_bound(int n, int key) const;          // false outside 0..30
  int action_for_key(int key) const;            // the first action on the key, -1 none
  std::string action_name(int key) const;       // "" when no action is on the key
  // "Crosshair: " (with the action), "CTRL " and "ALT " as bound, then the library's
  // name of the key; "" outside 0..30.
  std::string key_name(int n, bool with_action) const;
  static bool is_reserved_key(int key);
  int max_name_length() const { return max_name_length_; }

 private:
  KeyBinding bindings_[NUM_KEY_ACTIONS];
  int max_name_length_ = 0;
};

extern Keymap keymap;

// The action's name as the file and the key page show it; "" outside 0..30.
const char* key_action_name(int n);
