// The main menu drawn over the play area: the area darkened, then the page's text in the
// library's font, through the work bitmap so that only the letters land on the screen.
#include <algorithm>
#include <string>
#include <vector>

#include "client/client_settings.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/menu_pages.h"
#include "display/resolutions.h"
#include "display/translucent.h"

namespace {

constexpr int MENU_DARKNESS = 120;
constexpr int TEXT_X = 20, TITLE_Y = 20, UNDERLINE_Y = 30, FIRST_LINE_Y = 50, LINE_STEP = 10;

// The page's lines cut at a blank so that each fits in `width` pixels of the font: the
// play area ends at the side panel, which is drawn over whatever runs past it.
std::vector<std::string> fitted_lines(const std::vector<std::string>& lines, FONT* f, int width) {
  std::vector<std::string> out;
  for (std::string rest : lines) {
    while (text_length(f, rest.c_str()) > width) {
      size_t cut = rest.size();
      while (cut > 0 && (rest[cut - 1] != ' ' || text_length(f, rest.substr(0, cut - 1).c_str()) > width)) --cut;
      if (cut <= 1) break;  // one word longer than the area: left whole
      out.push_back(rest.substr(0, cut - 1));
      rest = "  " + rest.substr(cut);
    }
    out.push_back(rest);
  }
  return out;
}

}  // namespace

void Display::main_menu(BITMAP* bitmap) {
  if (!bitmap) return;
  translucent_rectfill(bitmap, 0, 0, panel_x, view_h, col_black, MENU_DARKNESS);
  if (!scratch_bmp) return;

  MenuFacts facts;
  facts.box_r = getr(box_col);
  facts.box_g = getg(box_col);
  facts.box_b = getb(box_col);
  facts.screen_w = res_x;
  facts.screen_h = res_y;
  facts.tile = disp_tile;
  facts.resolution_rows.assign(res_choices.begin(), res_choices.end());
  const MenuText page = menu_page_text(menu_page, facts);
  if (page.title.empty()) return;

  const int w = std::min({scratch_bmp->w, bitmap->w, panel_x});
  const std::vector<std::string> lines = fitted_lines(page.lines, font, w - 2 * TEXT_X);
  const int h = std::min(scratch_bmp->h, FIRST_LINE_Y + LINE_STEP * static_cast<int>(lines.size()));
  rectfill(scratch_bmp, 0, 0, w - 1, h - 1, col_mask);
  textout_ex(scratch_bmp, font, page.title.c_str(), TEXT_X, TITLE_Y, col_white, -1);
  textout_ex(scratch_bmp, font, std::string(page.title.size(), '=').c_str(), TEXT_X, UNDERLINE_Y, col_white, -1);
  int y = FIRST_LINE_Y;
  for (const std::string& line : lines) {
    textout_ex(scratch_bmp, font, line.c_str(), TEXT_X, y, col_white, -1);
    y += LINE_STEP;
  }
  masked_blit(scratch_bmp, bitmap, 0, 0, 0, 0, w, h);
}

int Display::set_resolution_choice(int n) {
  if (n < 0 || n >= static_cast<int>(res_choices.size())) return 1;
  const int row = res_choices[static_cast<size_t>(n)];
  if (row < 0 || row >= RESOLUTION_COUNT) return 1;
  return set_resolution(resolution_table[row].w, resolution_table[row].h);
}
