// The display object: its construction, its message lines and the release of what it holds
// of the graphics library.
#include "display/display.h"

#include "client/hotkeys.h"
#include "display/allegro_api.h"
#include "display/bitmap_slot.h"
#include "display/overview_picture.h"

Display d;
int cell_px = 32;
int view_radius = 10;

Display::Display() {
  cell_px = 32;
  disp_tile = 32;
  hotbar.resize(HOTBAR_BUTTONS);
  for (int i = 0; i < HOTBAR_BUTTONS; ++i) {
    Button& b = hotbar[static_cast<size_t>(i)];
    b.label = sprintf_to_string("F%d", i + 1);
    b.w = b.h = 34;
    b.x = i * 44;
    b.y = 100;
    b.index = FIRST_FKEY_SLOT + i;
  }
}

Display::~Display() {
  // Bitmaps made by the library can only be destroyed while it runs; after shutdown
  // there is nothing left to release.
  if (system_driver) release_graphics();
}

std::string Display::msg_line_text(int index) const {
  if (index < 0 || index >= MSG_LOG_LINES) return "";
  const MsgLine& line = msg_lines[index];
  if (line.repeat > 1) return line.text + sprintf_to_string(" (x%d)", line.repeat);
  return line.text;
}

void Display::release_graphics() {
  BITMAP** owned[] = {&tiles_bmp,    &tiles2_bmp,      &scratch_bmp,        &minimap_bmp,        &statbox_bmp,
                      &input_bmp,    &play_bmp,        &crosshair_blue_bmp, &crosshair_gold_bmp, &crosshair_white_bmp,
                      &skin_bmp,     &title_bg_bmp,    &title_bmp,          &help_pic_bmp,       &book_bmp,
                      &held_bmp,     &held2_bmp,       &blank_tile_bmp,     &back_bmp,           &special_bmp};
  for (BITMAP** b : owned) replace_bitmap(*b, nullptr);
  shown_frame.forget();
  release_map_overview();
  release_hotbar_faces();
  for (BITMAP*& b : cursor_bmps) replace_bitmap(b, nullptr);
  cursor_bmp = nullptr;
  for (auto& [name, picture] : card_pics) replace_bitmap(picture, nullptr);
  card_pics.clear();
  // The library's own font goes back before the loaded ones are unloaded.
  if (library_font_) font = library_font_;
  for (DATAFILE* f : font_files_) unload_datafile_object(f);
  font_files_.clear();
  last_datafile = nullptr;
  default_font = names_font = menu_font = runes_font = book_font = msg_font = nullptr;
}

void Display::free_title() {
  replace_bitmap(title_bg_bmp, nullptr);
  replace_bitmap(title_bmp, nullptr);
}
