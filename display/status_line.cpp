// The status line at the top left of the play window (facing, experience, hunger, repeat
// modes, then one line per active status and buff, and the queued spell), and the time bar
// on which a sun or a moon moves with the game hour.
#include <algorithm>
#include <string>

#include "client/client_settings.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/options.h"
#include "client/utilities.h"
#include "common/data/buffs.h"
#include "common/data/spells.h"
#include "common/game_calendar.h"
#include "common/strings.h"
#include "common/utils.h"
#include "world/creatures/health.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/status_line.h"

namespace {

// Indexed by me.direction: 0 is no direction, then clockwise from north.
const char* const DIRECTION_NAMES[] = {"", "N", "NE", "E", "SE", "S", "SW", "W", "NW"};

constexpr int SKIN_W = 224, SKIN_H = 15;
constexpr int ICON = 14;

}  // namespace

// The position in the table is the status number, so the entries must keep their order. An empty
// result, also given for a number out of range, tells draw_status_line to skip the status.
const char* status_name(int hn) {
  // The statuses that have no name are never listed.
  static const char* const NAMES[MAXHEALTHNUMS] = {
      "poisoned", "sleeping", "blind", "charmed", "paralysed", "confused", "invisible", "polymorphed", "",
      "diseased", "floating", "hexed", "hallucinating", "hiding", "criminal", "peering", "bad breath",
      "asphyxiating", "slowed", "lycanthrope", "werewolf", "cleaved", "xray vision", "speedy", "res sickness",
      "enraged", "jailed", "gagged", "in stocks", "sickness", "truesight", "protection", "disarmed", "wounded",
      "quivering", "turned", "bandaged", "drunk", "just ressed", "regenerating", "", "", "", "", "", "mounted",
      "flying", "", "", "MR cleaved", "trap detection", "disappeared", "stoneform", "hamstrung", "infravision",
      "tipsy", "sun protected", "transparent", "death ward", "stoned", "really stoned", "mountainwalk",
      "empowered"};
  return hn >= 0 && hn < MAXHEALTHNUMS ? NAMES[hn] : "";
}

// The icon travels from right to left, once by day and once by night. Hour 6 gives 188 and hour 20
// gives 22; then hour 21 starts again at 188 and hour 5 ends at 30.
int time_bar_icon_x(int hour) {
  hour = std::clamp(hour, 0, 23);
  if (hour >= 6 && hour <= 20) return (6 - hour) * 178 / 15 + 188;
  // Counts the night hours across midnight: 21 to 23 become 0 to 2, and 0 to 5 become 3 to 8.
  const int m = hour >= 21 ? hour - 21 : hour + 3;
  return 188 - m * 178 / 9;
}

void Display::draw_status_line(BITMAP* dest) {
  if (!dest) return;
  FONT* const f = text_font(default_font);
  const int dir = me.direction >= 0 && me.direction <= 8 ? me.direction : 0;
  // Padded to two characters, so N takes as many as NE.
  std::string line = sprintf_to_string("%-2s", DIRECTION_NAMES[dir]);
  if (PLAYER_LEVELS) {
    line += sprintf_to_string(" XP=%d", static_cast<int>(xp_percent));
    if (level_up_ready) line += " Level up!";
  }
  const std::string hunger = hunger_name(me.hunger);
  if (!hunger.empty()) line += " " + hunger;
  if (input_state.repeat_use) line += " REPEAT-USE";
  if (input_state.repeat_make) line += " REPEAT-MAKE";
  if (input_state.repeat_cast) line += " REPEAT-CAST";
  textout_ex(dest, f, line.c_str(), 0, 0, col_white, -1);

  // The first line is at 0. y moves on only after a line is drawn, so skipped statuses leave no
  // gaps and the buffs follow directly below.
  int y = 10;
  for (int hn = 0; hn < MAXHEALTHNUMS; ++hn) {
    const int value = me.get_health(hn);
    const char* name = status_name(hn);
    if (value == 0 || !*name) continue;
    // A negative value still lists the status, but without a number.
    const std::string count = value >= 1 ? sprintf_to_string(" (%d)", value) : "";
    textout_ex(dest, f, (capitalise_first_letter(name) + count).c_str(), 0, y, col_white, -1);
    y += 10;
  }
  for (const auto& [id, left] : me.my_buffs) {
    const std::string count = left >= 1 ? sprintf_to_string(" (%d)", left) : "";
    textout_ex(dest, f, (buffs.get_name(id) + count).c_str(), 0, y, col_white, -1);
    y += 10;
  }

  if (!input_state.queued_spell.empty()) {
    const std::string notice = "Queued Spell: " + spells.get_full_spell_name(input_state.queued_spell, false);
    // Centres the notice on the screen width that remains without the side panel.
    const int x = (res_x - STATBOX_W) / 2 - text_length(f, notice.c_str()) / 2;
    textout_ex(dest, f, notice.c_str(), x, options.get(OPT_HOTBAR_TOP) ? 60 : 30, col_gold, -1);
  }
}

void Display::draw_time_bar(BITMAP* dest) {
  if (!dest || !scratch_bmp || cmap.get_vis() == 0) return;
  // Clears the scratch bitmap to the mask colour, so that whatever skin and icon leave uncovered
  // stays see-through in the final masked_blit. Without this the previous icon would remain.
  rectfill(scratch_bmp, 0, 0, (skin_bmp ? skin_bmp->w : SKIN_W) - 1, (skin_bmp ? skin_bmp->h : SKIN_H) - 1, col_mask);
  if (skin_bmp) draw_sprite(scratch_bmp, skin_bmp, 0, 0);
  if (special_bmp) {
    const int hour = get_hour();
    const int x = time_bar_icon_x(hour);
    // These hours must match the day branch of time_bar_icon_x, or the sun would be drawn on the
    // moon's path.
    const bool sun = hour >= 6 && hour <= 20;
    // Moon pictures lie 16 pixels apart on the sheet, so phase 3 starts at 116. The clamp keeps a
    // phase outside the cycle on its first or last picture.
    const int sheet_x = sun ? 34 : 68 + 16 * std::clamp(moon_phase, 0, MOON_CYCLE_DAYS - 1);
    masked_blit(special_bmp, scratch_bmp, sheet_x, 0, x, 0, ICON, ICON);
  }
  masked_blit(scratch_bmp, dest, 0, 0, timebar_x, timebar_y, SKIN_W, SKIN_H);
}
