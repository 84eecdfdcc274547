// The side panel's key-bind pages: what each hotkey slot's key does (a spell, an item or
// a key-map action), the digit and F keys with the F-key shortcuts on the first page, the
// letters and punctuation on the second.
#include <string>
#include <vector>

#include "client/hotkeys.h"
#include "client/keymap.h"
#include "client/local_player.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/strings.h"
#include "display/allegro_api.h"
#include "display/display.h"

namespace {

// The key of each shown slot (the graphics library's scancodes): 0-9, F1-F8, A-Z, then
// the punctuation and the keypad's minus and plus.
constexpr int SLOT_KEYS[] = {KEY_0,          KEY_1,         KEY_2,       KEY_3,     KEY_4,    KEY_5,       KEY_6,
                             KEY_7,          KEY_8,         KEY_9,       KEY_F1,    KEY_F2,   KEY_F3,      KEY_F4,
                             KEY_F5,         KEY_F6,        KEY_F7,      KEY_F8,    KEY_A,    KEY_B,       KEY_C,
                             KEY_D,          KEY_E,         KEY_F,       KEY_G,     KEY_H,    KEY_I,       KEY_J,
                             KEY_K,          KEY_L,         KEY_M,       KEY_N,     KEY_O,    KEY_P,       KEY_Q,
                             KEY_R,          KEY_S,         KEY_T,       KEY_U,     KEY_V,    KEY_W,       KEY_X,
                             KEY_Y,          KEY_Z,         KEY_TILDE,   KEY_MINUS, KEY_EQUALS, KEY_OPENBRACE,
                             KEY_CLOSEBRACE, KEY_SEMICOLON, KEY_QUOTE,   KEY_COMMA, KEY_STOP, KEY_COLON,   KEY_ASTERISK,
                             KEY_MINUS_PAD,  KEY_PLUS_PAD};
// Ten digits, 8 F keys, 26 letters and 13 others make 57. A slot number indexes this table as well
// as me.spell_binds and me.item_binds, so the order of the keys is part of what a slot means.
constexpr int SHOWN_SLOTS = static_cast<int>(sizeof(SLOT_KEYS) / sizeof(SLOT_KEYS[0]));
static_assert(SHOWN_SLOTS == 57);
// Slots 0 to 17 are the ten digits and F1 to F8; the second page starts at slot 18, the letter A.
constexpr int FIRST_PAGE_SLOTS = 18;

}  // namespace

// A spell bind goes before an item bind, and an item bind before the key map. The slot must lie in
// 0 to 56, since it indexes the key table directly.
Display::KeyBindLine Display::key_bind_slot_line(int slot) {
  KeyBindLine line{slot, "", col_white};
  const int spell = me.spell_binds[slot];
  const Item& item = me.item_binds[slot];
  if (spells.is_valid_id(spell)) {
    // A valid spell whose string is empty leaves the line blank; it does not fall through to the
    // item or the key map.
    if (!spells.get_spell_str(spell).empty()) {
      line.text = spells.get_full_spell_name(spell, false);
      line.colour = get_school_colour(spell);
    }
  } else if (item.code != 0 && item.code != static_cast<uint32_t>(-1)) {
    line.text = wl.get_med_name(item, true);
    line.colour = get_item_colour(item);
  } else if (keymap.action_for_key(SLOT_KEYS[slot]) != -1) {
    line.text = keymap.action_name(SLOT_KEYS[slot]);
  }
  return line;
}

// A which of 2 gives the second page, any other value the first. Slot -1 marks a line that belongs
// to no key, such as a heading or a spacer, and draw_key_binds_page draws its text at the left
// without a key label.
std::vector<Display::KeyBindLine> Display::key_binds_page_lines(int which) {
  std::vector<KeyBindLine> lines;
  lines.push_back({-1, which == 2 ? "More Key Binds ..." : "Key Binds ...", col_white});
  lines.push_back({-1, "", col_white});
  const int first = which == 2 ? FIRST_PAGE_SLOTS : 0;
  const int last = which == 2 ? SHOWN_SLOTS : FIRST_PAGE_SLOTS;
  for (int slot = first; slot < last; ++slot) lines.push_back(key_bind_slot_line(slot));
  lines.push_back({-1, "", col_white});
  if (which != 2) {
    lines.push_back({-1, "Shortcuts ...", col_white});
    lines.push_back({-1, "", col_white});
    for (int n = 1; n <= 8; ++n) {
      // Adding 9 turns the F number into its slot: F1 is slot 10 and F8 is slot 17.
      lines.push_back({-1, sprintf_to_string("F%d=%s", n, key_combo_name(9 + n, false).c_str()), col_white});
    }
  }
  return lines;
}

void Display::draw_key_binds_page(int which, BITMAP* dest) {
  clear_statbox();
  if (statbox_bmp) {
    FONT* const f = text_font(default_font);
    const std::vector<KeyBindLine> lines = key_binds_page_lines(which);
    for (size_t n = 0; n < lines.size(); ++n) {
      const KeyBindLine& line = lines[n];
      // Lines stand ten pixels apart from 5 down: the second page has 2 + 39 + 1 = 42 of them, so
      // its last is at y = 415.
      const int y = 5 + 10 * static_cast<int>(n);
      if (line.slot >= 0) {
        textout_ex(statbox_bmp, f, hotkey_slot_label(line.slot).c_str(), 9, y, col_white, -1);
        if (!line.text.empty()) textout_ex(statbox_bmp, f, line.text.c_str(), 39, y, line.colour, -1);
      } else if (!line.text.empty()) {
        textout_ex(statbox_bmp, f, line.text.c_str(), 9, y, col_white, -1);
      }
    }
  }
  blit_statbox(dest);
}
