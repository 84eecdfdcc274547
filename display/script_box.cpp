// The script box: text lines the client scripts fill, drawn in the lower part of the side
// panel with colour escapes "{rgb}" (one hexadecimal digit a channel). While the side panel
// lists the inventory and a card is highlighted there, that card is shown instead.
#include <algorithm>

#include "client/client_settings.h"
#include "common/items/item_data.h"
#include "display/allegro_api.h"
#include "display/display.h"

namespace {

constexpr int BOX_TOP = 454;
constexpr int ESCAPE_LEN = 5;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

int Display::auxbox_get_height() const { return std::max(0, (res_y - BOX_TOP) / 10); }

// The box lies in the same 232-pixel area in both panel sizes (the large panel shows it
// stretched), so its width in characters is the same too.
int Display::auxbox_get_width() const { return 26; }

void Display::auxbox_set_line(int n, const std::string& text) {
  if (n < 0 || n >= auxbox_get_height()) return;
  if (auxbox_lines.size() <= static_cast<size_t>(n)) auxbox_lines.resize(static_cast<size_t>(auxbox_get_height()));
  auxbox_lines[static_cast<size_t>(n)] = text;
}

void Display::auxbox_clear() {
  auxbox_lines.assign(static_cast<size_t>(auxbox_get_height()), std::string());
}

void Display::draw_auxbox(BITMAP* bitmap) {
  if (!bitmap) return;
  if (curr_display == 1 && !(inspected_card == Item())) {
    draw_card(wl.get_name(inspected_card), bitmap, panel_x + 9, BOX_TOP, true);
    return;
  }
  int colour = makecol(255, 255, 255);
  char glyph[2] = {0, 0};
  const size_t lines = std::min(auxbox_lines.size(), static_cast<size_t>(auxbox_get_height()));
  for (size_t i = 0; i < lines; ++i) {
    const std::string& line = auxbox_lines[i];
    const int y = BOX_TOP + 10 * static_cast<int>(i);
    int k = 0;
    for (size_t p = 0; p < line.size();) {
      if (line[p] == '{' && p + 4 < line.size() && line[p + 4] == '}') {
        colour = makecol(17 * hex_digit(line[p + 1]), 17 * hex_digit(line[p + 2]), 17 * hex_digit(line[p + 3]));
        p += ESCAPE_LEN;
        continue;
      }
      glyph[0] = line[p];
      textout_ex(bitmap, font, glyph, panel_x + 9 + 8 * k, y, colour, -1);
      ++k;
      ++p;
    }
  }
}
