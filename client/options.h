#pragma once
// The user's 32 on/off options. Each lives in client.cfg under a key of its own, some with
// the opposite sense (a missing hide_bar shows the bar); the options page and the client
// scripts read and flip them here.
//
// The modifier keys, read in one of two ways that client.cfg chooses once at start-up
// (old_shift_func, old_ctrl_func, old_alt_func: the library's modifier flags, else the
// left and right keys themselves).

enum OptionIndex {
  OPT_SHOW_BAR = 0,
  OPT_MUSIC = 1,
  OPT_COMBAT_MESSAGES = 2,
  OPT_OLD_LIGHTING = 3,
  OPT_FULLSCREEN = 4,
  OPT_SHOW_THREAT = 5,
  OPT_MOUSE = 6,
  OPT_QUAKE = 7,
  OPT_FPS = 8,
  OPT_BLOCK_MESSAGES = 9,
  OPT_SMOOTH_SCROLLING = 10,
  OPT_SWAP_GET_KEYS = 11,
  OPT_SHADOWS = 12,
  OPT_SPLAT_NUMBERS = 13,
  OPT_FPS_LIMIT = 14,
  OPT_SMOOTH_SCALING = 15,
  OPT_LARGE_CROSSHAIR = 16,
  OPT_ATTACK_ANIMS = 17,
  OPT_GREY_AREAS = 18,
  OPT_LOG_CHAT = 19,
  OPT_INV_SEARCH = 20,
  OPT_SPELL_COOLOFF = 21,
  OPT_TILES32 = 22,
  OPT_BACKGROUND_SOUNDS = 23,
  OPT_SPELL_QUEUEING = 24,
  OPT_HOTBAR = 25,
  OPT_HOTBAR_TOP = 26,
  OPT_RIGHT_CLICK_CONTEXT = 27,
  OPT_REMOVE_BORDER = 28,
  OPT_DISABLE_HELP_MESSAGES = 29,
  OPT_LARGE_MESSAGE_FONT = 30,
  OPT_LARGE_STATBOX = 31,
  NUM_OPTIONS = 32,
};

class Options {
 public:
  // The option's value; false outside 0..31.
  bool get(int n) const;
  // Flips the stored key (1 becomes 0, anything else 1) in client.cfg's copy in memory;
  // the file follows at the next save. n outside 0..31 is ignored.
  void toggle(int n);
  // The client.cfg key of option n; "" outside 0..31.
  static const char* key(int n);
};

extern Options options;

// Shift, Ctrl and Alt: while a key read from the keyboard is handled, as they were held
// at that key's press; otherwise held now. The old_*_func settings read the library's
// modifier flags instead of the held keys.
bool key_shift_down();
bool key_ctrl_down();
bool key_alt_down();
