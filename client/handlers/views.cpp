// Lines that open a view of their own: a book to read ('q'), the whole-level map ('z'),
// and the end of the game ('Q').
#include <string>

#include "client/handlers/message_handlers.h"
#include "client/interface_state.h"
#include "client/requests.h"
#include "client/server_text_limits.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/log.h"
#include "common/net/transfer.h"
#include "world/levels/line_scan.h"

void handle_book(const std::string& line) {
  std::string text = line.size() > 1 ? inflate(line.substr(1)) : std::string();
  if (text.empty()) return;
  if (text.size() > MAX_BOOK_TEXT) {
    writelog("book of %zu bytes cut to %zu", text.size(), MAX_BOOK_TEXT);
    text.resize(MAX_BOOK_TEXT);
  }
  display().hide_input_line();
  display().msg("Viewing book ... use the arrow keys or , . to turn pages. Press ESC when done.");
  gc_interface_mode = BOOK;
  display().open_book(text);
}

void handle_map_view(const std::string& line) {
  LineScan scan(line);
  int level = 0, clear = 0;
  // Without its flag the line asks for nothing.
  if (!scan.lit('z') || !scan.number(level) || !scan.number(clear)) return;
  if (clear != 0) {
    display().clear_map_memory();
    return;
  }
  display().rebuild_minimap();
  view_map();
}

void handle_game_over(const std::string&) {
  quit_flag = true;
  display().screenshot();
  display().game_over();
}
