// The side panel's three bars: hit points, mana and power.
#include <algorithm>

#include "client/local_player.h"
#include "client/start_flags.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "world/creatures/health.h"

namespace {

constexpr int BAR_X = 9, BAR_Y = 36, BAR_STEP = 10, BAR_H = 8, BAR_LENGTH = 214, FULL_POWER = 100;

// A maximum of zero or less gives an empty bar instead of a division by zero, and a value above
// its maximum fills the bar without overrunning it.
double fraction(int value, int maximum) {
  if (maximum <= 0) return 0.0;
  return std::clamp(static_cast<double>(value) / maximum, 0.0, 1.0);
}

}  // namespace

void Display::draw_stat_bars() {
  if (curr_display != 0 || !in_game || !statbox_bmp) return;
  struct Bar {
    int value, maximum, colour, text_colour;
  };
  const double fh = fraction(me.hp, me.get_hp_max());
  const double fm = fraction(me.mana, me.get_mana_max());
  const double fp = fraction(me.rage, FULL_POWER);
  // Runs from 127 when empty to 255 when full, so a nearly empty bar stays visible.
  const auto shade = [](double f) { return 127 + static_cast<int>(128 * f); };
  const bool poisoned = me.get_health(HN_POISONED) != 0;
  const Bar bars[3] = {
      {me.hp, me.get_hp_max(), poisoned ? makecol(0, shade(fh), 0) : makecol(shade(fh), 0, 0), col_white},
      {me.mana, me.get_mana_max(), makecol(0, 0, shade(fm)), col_white},
      {me.rage, FULL_POWER,
       me.rage >= FULL_POWER ? col_white : makecol(shade(fp), 63 + static_cast<int>(64 * fp), 0),
       me.rage >= FULL_POWER ? col_black : col_white},
  };
  const double fractions[3] = {fh, fm, fp};
  for (int i = 0; i < 3; ++i) {
    const int y = BAR_Y + BAR_STEP * i;
    // Rounds down: 1 of 300 hit points gives 0 pixels and no bar, though the numbers are still
    // written.
    const int length = static_cast<int>(BAR_LENGTH * fractions[i]);
    // Only the filled part is painted. Nothing here clears the remainder, so the panel's
    // background must already be in place when a bar shrinks.
    if (length > 0) rectfill(statbox_bmp, BAR_X, y, BAR_X + length - 1, y + BAR_H - 1, bars[i].colour);
    if (names_font)
      textprintf_ex(statbox_bmp, names_font, BAR_X, y, bars[i].text_colour, -1, "%d / %d", bars[i].value,
                    bars[i].maximum);
  }
}
