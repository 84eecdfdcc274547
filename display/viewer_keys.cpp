// The keys of the full views: the help (scrolling, picture or text), the book (turning
// spreads) and the level map, each closed with Esc.
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keymap.h"
#include "client/keys.h"
#include "client/ui.h"
#include "display/display.h"
#include "display/mode_handlers.h"
#include "display/mode_keys.h"

namespace {

void close_view(bool& flag) {
  flag = false;
  display().msg("Done!");
  gc_interface_mode = NORMAL;
}

// help_line is left unclamped here: the next draw holds it within the text.
void help_key(int c, int s) {
  if (key_is_esc()) return close_view(d.viewing_help);
  if (c == '?') d.help_text_mode = d.help_text_mode == 0 ? 1 : 0;
  const int page = d.play_h / 10;
  if (s == scan::PGUP) d.help_line -= page;
  if (s == scan::PGDN) d.help_line += page;
  if (s == scan::UP) d.help_line -= 1;
  if (s == scan::DOWN) d.help_line += 1;
}

void book_key(int c, int s) {
  if (key_is_esc()) return close_view(d.viewing_book);
  if (c == ',' || s == scan::LEFT || s == scan::PAD_4) d.book_prev_page();
  if (c == '.' || s == scan::RIGHT || s == scan::PAD_6) d.book_next_page();
}

void map_key(int s) {
  if (!key_is_esc() && !keymap.is_bound(KA_MAP, s)) return;
  display().set_map_view(false);
  close_view(d.viewing_map);
}

}  // namespace

void viewer_mode_key(int mode) {
  const int c = input_state.key_character, s = input_state.key_scancode;
  if (input_state.key == 0) return;
  if (mode == HELP) help_key(c, s);
  if (mode == BOOK) book_key(c, s);
  if (mode == MAP) map_key(s);
}
