// The pictures and fonts the set-up loads: the sheet of miscellaneous sprites with the
// pointer sprites cut from it, the help and book pictures, and the fonts of the data files
// (each optional: a missing one leaves the library's font).
#include "display/allegro_api.h"
#include "display/bitmap_slot.h"
#include "display/display.h"

namespace {

// Where the 19 pointer sprites lie in pics/special.png.
struct SpriteSpot {
  int x, y;
};
constexpr SpriteSpot POINTER_SPOTS[CURSOR_SPRITES] = {
    {0, 128},   {32, 128},  {64, 128},  {96, 128},  {128, 128}, {160, 128}, {192, 128},
    {224, 128}, {0, 206},   {32, 206},  {64, 206},  {96, 206},  {128, 206}, {160, 206},
    {192, 206}, {224, 206}, {64, 160},  {128, 160}, {160, 160}};

}  // namespace

void Display::load_pictures() {
  replace_bitmap(special_bmp, load_bitmap("pics/special.png", nullptr));
  replace_bitmap(help_pic_bmp, load_bitmap("pics/help.png", nullptr));
  replace_bitmap(book_bmp, load_bitmap("pics/book.png", nullptr));
  for (int i = 0; i < CURSOR_SPRITES; ++i) {
    BITMAP* sprite = create_bitmap(32, 32);
    if (sprite) {
      clear_to_color(sprite, bitmap_mask_color(sprite));
      if (special_bmp) blit(special_bmp, sprite, POINTER_SPOTS[i].x, POINTER_SPOTS[i].y, 0, 0, 32, 32);
    }
    replace_bitmap(cursor_bmps[i], sprite);
  }
  cursor_bmp = nullptr;
}

void Display::load_fonts() {
  if (!library_font_) library_font_ = font;
  // One font object of a data file, or the default font when the file or object is missing.
  auto load = [this](const char* file, const char* object, FONT* fallback) -> FONT* {
    DATAFILE* data = load_datafile_object(file, object);
    if (!data) return fallback;
    font_files_.push_back(data);
    last_datafile = data;
    return static_cast<FONT*>(data->dat);
  };
  default_font = load("pics/font.dat", "font", library_font_);
  names_font = load("pics/names.dat", "names", default_font);
  menu_font = load("pics/menu.dat", "menu", default_font);
  runes_font = load("pics/runes.dat", "runes", default_font);
  book_font = load("pics/book.dat", "book", default_font);
  font = default_font;
}
