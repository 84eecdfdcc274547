// The named colours and the box colours of the panels, made for the current colour depth.
#include <algorithm>
#include <cstdio>

#include "common/config.h"
#include "display/allegro_api.h"
#include "display/display.h"

namespace {

// A colour written as three two-digit hexadecimal numbers ("rrggbb"); black when the text
// is not of that form.
int hex_colour(const std::string& text) {
  unsigned r = 0, g = 0, b = 0;
  if (std::sscanf(text.c_str(), "%2x%2x%2x", &r, &g, &b) != 3) r = g = b = 0;
  return makecol(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
}

// A box colour channel from client.cfg, `fallback` when the key is absent; held within
// 0..255.
int box_channel(const char* key, int fallback) {
  if (!client_config.has_key(key)) return fallback;
  return std::clamp(client_config.get_int(key), 0, 255);
}

}  // namespace

void Display::make_named_colours() {
  col_black = makecol(0, 0, 0);
  col_white = makecol(255, 255, 255);
  col_mask = makecol(255, 0, 255);
  col_blue = makecol(0, 0, 254);
  col_red = makecol(254, 0, 0);
  col_green = makecol(0, 255, 0);
  col_orange = makecol(255, 153, 51);
  col_light_blue = makecol(153, 204, 255);
  col_light_yellow = makecol(255, 255, 153);
  col_sky_blue = makecol(51, 153, 255);
  col_grey = makecol(153, 153, 153);
  col_light_grey = makecol(221, 221, 221);
  col_light_green = makecol(102, 255, 102);
  col_lilac = makecol(204, 153, 255);
  col_teal = makecol(28, 187, 180);
  col_dark_green = makecol(51, 153, 0);
  col_gold = makecol(255, 222, 0);
  col_violet = makecol(102, 0, 153);
  col_pale_violet = makecol(209, 185, 255);
  col_periwinkle = makecol(170, 170, 255);
  col_yellow_green = makecol(204, 255, 0);
  load_box_colours();
  col_c1 = hex_colour(common_config.get("c1"));
  col_c2 = hex_colour(common_config.get("c2"));
  col_coral = makecol(229, 101, 59);
  col_lime = makecol(141, 240, 0);
  col_purple = makecol(172, 66, 254);
}

void Display::load_box_colours() {
  const int r = box_channel("boxr", 38), g = box_channel("boxg", 38), b = box_channel("boxb", 102);
  box_col = makecol(r, g, b);
  // Each shade is the channel times 0.8 or 0.6, truncated.
  box_col_mid = makecol(r * 4 / 5, g * 4 / 5, b * 4 / 5);
  box_col_deep = makecol(r * 3 / 5, g * 3 / 5, b * 3 / 5);
  client_config.set("boxr", r);
  client_config.set("boxg", g);
  client_config.set("boxb", b);
}
