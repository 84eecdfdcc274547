// Opening the help and putting the full views and the menu back at their start.
#include "display/display.h"

void Display::show_help() {
  viewing_help = true;
  help_line = 0;
  help_text_mode = 0;  // the picture first
}

void Display::reset_viewers() {
  viewing_help = viewing_book = viewing_map = false;
  help_line = 0;
  help_text_mode = 0;
  book_text.clear();
  book_lines.clear();
  book_page = book_pages = 0;
  menu_page = 0;
}
