// The help text viewer: dat/help.txt drawn line by line into the play window, with
// backslash escapes for colours and tab stops.
#include <algorithm>
#include <string>

#include "display/allegro_api.h"
#include "display/display.h"
#include "platform/textfile.h"

void Display::help_viewer() {
  if (!play_bmp) return;
  // A missing file is looked for again on every draw, so it can be put in place meanwhile.
  if (help_lines.empty()) help_lines = platform::read_text_lines("dat/help.txt").value_or(std::vector<std::string>{});
  clear_bitmap(play_bmp);
  FONT* font = text_font(default_font);
  if (help_lines.empty()) {
    textout_ex(play_bmp, font, "Help file not found!", 4, 4, col_white, -1);
    return;
  }
  const int n = static_cast<int>(help_lines.size());
  help_line = std::clamp(help_line, 0, n);
  const int shown = (play_h * disp_tile / cell_px) / 10;
  int colour = col_white;
  for (int k = 0; k < shown && help_line + k < n; ++k) {
    const std::string& line = help_lines[static_cast<size_t>(help_line + k)];
    const int y = 4 + 10 * k;
    int column = 0;
    auto put = [&](char c) { textprintf_ex(play_bmp, font, 8 * column++ + 4, y, colour, -1, "%c", c); };
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '\\' || i + 1 == line.size()) {
        put(line[i]);
        continue;
      }
      switch (line[++i]) {
        case '1': colour = col_green; break;
        case '2': colour = col_red; break;
        case '3': colour = col_teal; break;
        case '4': colour = col_gold; break;
        case '5': colour = col_sky_blue; break;
        case 'T': column = 22; break;
        case 't': column = 12; break;
        case '\\': put('\\'); break;
        default: colour = col_white; break;
      }
    }
  }
}
