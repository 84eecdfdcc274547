// The side panel's player sheet (page 0): name, race and title, the three statistics with
// their raised or lowered value, level and experience, hit points and mana, the combat
// figures, class and skill totals, money and load, time and place, hunger and the damage
// per second of the recent attacks. The lines are composed first (player_sheet_lines) and
// then drawn, so that what the sheet says can be read without a picture.
#include <algorithm>
#include <cmath>
#include <string>

#include "client/client_settings.h"
#include "client/combat_totals.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/server_rules.h"
#include "client/start_flags.h"
#include "client/utilities.h"
#include "common/config.h"
#include "common/log.h"
#include "common/data/skills_classes.h"
#include "common/items/item_list.h"
#include "common/strings.h"
#include "common/utils.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/side_panel.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/health.h"

namespace {

constexpr int SHEET_LINES = 40;
constexpr int PORTRAIT_SIZE = 32;

// A server may send any number: beyond the int range the sheet shows the range's end, and
// not a number shows 0, rather than converting out of range.
int stat_as_int(float value) {
  constexpr float INT_EDGE = 2147483520.0f;  // the largest float below 2^31
  if (std::isnan(value)) return 0;
  return static_cast<int>(std::clamp(value, -INT_EDGE, INT_EDGE));
}

}  // namespace

Display::PanelLine stat_sheet_line(const Display& disp, int stat, float value, int effective) {
  const int v = stat_as_int(value);
  std::string text = server_rules.stat_cap != 0 ? sprintf_to_string("%.1f", static_cast<double>(value))
                                                : sprintf_to_string("%d", v);
  int colour = disp.col_white;
  // The trained value, then what bonuses, hunger and sickness make of it: a stat lowered to
  // 12 from 25 reads "25-13", not "25+13".
  if (v != effective) {
    const bool raised = effective > v;
    const long long difference = raised ? static_cast<long long>(effective) - v : static_cast<long long>(v) - effective;
    text += sprintf_to_string("%c%lld", raised ? '+' : '-', difference);
    colour = raised ? disp.col_red : disp.col_light_green;
  }
  const std::string label = capitalise_first_letter(sc.get_stat_name(stat) + ":");
  return {sprintf_to_string("%-14s%13s", label.c_str(), text.c_str()), colour};
}

namespace {

// Damage per second over the recent attacks; 0 without time to divide by.
int recent_dps() {
  int64_t damage = 0, ms = 0;
  for (int hit : attack_figures.damage) damage += hit;
  for (int64_t gap : attack_figures.interval_ms) ms += gap;
  // The server's damage figures may be anything up to the int range each.
  return ms > 0 ? clamp_to_int(damage * 1000 / ms) : 0;
}

}  // namespace

std::vector<Display::PanelLine> Display::player_sheet_lines() {
  std::vector<Display::PanelLine> lines(SHEET_LINES, Display::PanelLine{"", col_white});
  if (!in_game) return lines;
  int L = 0;
  auto put = [&](int line, const std::string& text, int colour) {
    if (line >= 0 && line < SHEET_LINES) lines[static_cast<size_t>(line)] = {text, colour};
  };
  std::string name, title;
  me.get_name_for_sheet(name, title);
  put(0, "     " + name, col_white);
  put(1, sprintf_to_string("     %s %s", sc.get_racename(me.race).c_str(), me.perks[PERK_VAMPIRE] ? "vampire" : ""),
      col_white);
  if (!title.empty()) put(2, "     " + title, col_white);
  if (me.hp < 1) put(3, "     DEAD", col_white);

  const Display::PanelLine str = stat_sheet_line(*this, 1, me.get_float_str(), me.get_unscaled_str());
  const Display::PanelLine dex = stat_sheet_line(*this, 2, me.get_float_dex(), me.get_unscaled_dex());
  const Display::PanelLine intel = stat_sheet_line(*this, 3, me.get_float_intel(), me.get_unscaled_intel());
  put(7, str.text, str.colour);
  put(8, dex.text, dex.colour);
  put(9, intel.text, intel.colour);
  L = 9;
  if (server_rules.stat_cap != 0) {
    const float total = me.get_float_str() + me.get_float_dex() + me.get_float_intel();
    put(10, sprintf_to_string("Total:  %19s",
                              sprintf_to_string("%.1f/%d", static_cast<double>(total), server_rules.stat_cap).c_str()),
        col_white);
    L = 10;
  }
  if (PLAYER_LEVELS) {
    L += 2;
    put(L, sprintf_to_string("Level: %20d", me.lvl), col_white);
    if (level_up_ready) put(++L, "Level up!", col_sky_blue);
    if (!level_at_max()) put(++L, sprintf_to_string("XP to level: %13d%%", static_cast<int>(xp_percent)), col_white);
  }
  L += 2;
  put(L, sprintf_to_string("Hit Points: %15s", sprintf_to_string("%d/%d", me.hp, me.get_hp_max()).c_str()), col_white);
  put(++L, sprintf_to_string("%-7s     %15s", "Mana:", sprintf_to_string("%d/%d", me.mana, me.get_mana_max()).c_str()),
      col_white);
  if (server_rules.permadeath_on) put(++L, sprintf_to_string("Age:        %15d", me.age / 60 + 21), col_white);
  L += 2;
  put(L, sprintf_to_string("Attack Strength:  %9d", me.get_thaco()), col_white);
  put(++L, sprintf_to_string("Magic Resistance: %9d", me.get_magic_resistance()), col_white);
  put(++L, sprintf_to_string("Defense:          %9.1f", static_cast<double>(me.get_ac())), col_white);
  put(++L, sprintf_to_string("Vigour:           %9d", me.get_magic_modifier(5) + me.get_vigour_from_items()), col_white);
  put(++L, sprintf_to_string("Damage: %19s", me.get_damage_string().c_str()), col_white);
  put(++L, sprintf_to_string("Status: %19s", status_letters.c_str()), col_white);

  if (common_config.get_int("old_style_classes") != 0 && server_rules.class_cap_on) {
    ++L;
    for (int c = 0; c < sc.max_classes(); ++c) {
      if (!sc.is_base_class(static_cast<int16_t>(c))) continue;
      const int p = static_cast<int>(me.get_highest_skill_in_class(c));
      if (p == 0) continue;
      put(++L, sprintf_to_string("%-15s %10d%%", capitalise_first_letter(sc.get_classname(static_cast<int16_t>(c)) + ":").c_str(), p),
          col_white);
      for (int child = 0; child < sc.max_classes(); ++child) {
        if (sc.get_parent_class(static_cast<int16_t>(child)) != c) continue;
        const int q = static_cast<int>(me.get_highest_skill_in_class(child));
        if (q == 0) continue;
        put(++L, sprintf_to_string(" %-14s %10d%%", capitalise_first_letter(sc.get_classname(static_cast<int16_t>(child)) + ":").c_str(), q),
            col_white);
      }
    }
  }
  if (server_rules.skill_cap_on) {
    L += 2;
    const std::string figure = sprintf_to_string(
        "%.0f/%d%%", static_cast<double>(me.get_total_skill_points(server_rules.selective_cap)), server_rules.skill_cap);
    put(L, sprintf_to_string("Skills:  %18s", figure.c_str()), col_white);
  }
  L += 2;
  const std::string currency = common_config.get("currency") + ":";
  put(L, sprintf_to_string("%-16s %10d", currency.c_str(), inventory.get_qty(Item(0x100))), col_white);

  // Huge stacks can weigh past the int range, and the load bonus is the server's number.
  const float weight = inventory.total_weight;
  const int base_carry = clamp_to_int(static_cast<long long>(me.get_carry_str()) - me.load_bonus);
  std::string load = sprintf_to_string("%d/%d", trunc_to_int(weight), base_carry);
  int load_colour = col_white;
  if (me.load_bonus != 0) {
    load += sprintf_to_string("+%d", me.load_bonus);
    load_colour = col_light_green;
  }
  if (me.is_encumbered(weight)) load_colour = col_red;
  put(++L, sprintf_to_string("Load: %21s", load.c_str()), load_colour);

  const bool dm = me.dm;
  const bool can_see = me.get_health(HN_BLIND) == 0;
  if ((time_known && can_see) || dm) put(++L, sprintf_to_string("Time: %18d:%02d", get_hour(), get_min()), col_white);
  if ((position_known && can_see) || dm) {
    put(++L, sprintf_to_string("Location: %17s", sprintf_to_string("%d' %d\"", me.x, me.y).c_str()), col_white);
  }
  const std::string hunger = hunger_name(me.hunger);
  if (!hunger.empty()) put(++L, sprintf_to_string("Hunger: %19s", hunger.c_str()), col_white);
  put(++L, sprintf_to_string("DPS: %22d", recent_dps()), col_white);
  party_first_line = L + 2;
  return lines;
}

// The player's picture beside the first lines, drawn in the play window's work bitmap over
// a copy of the panel's corner so that the panel shows through the picture's mask.
void Display::draw_portrait() {
  if (!statbox_bmp || !play_bmp) return;
  const int code = me.hp > 0 ? me.get_draw_code() : common_config.get_int("bcode_dead");
  blit(statbox_bmp, play_bmp, 9, 0, shake_dx, shake_dy, PORTRAIT_SIZE, PORTRAIT_SIZE);
  draw_map_item(0, 0, Item(code), 0, 1, 0, false, false, 0);
  draw_held_overlay(0, 0, static_cast<int>(static_cast<uint32_t>(code) >> 28), 0, false, 0, false, false);
  blit(play_bmp, statbox_bmp, shake_dx, shake_dy, 9, 2, PORTRAIT_SIZE, PORTRAIT_SIZE);
}

void Display::draw_player_sheet(BITMAP* dest) {
  TraceScope ts("Display::playerstats", false);
  clear_statbox();
  const std::vector<Display::PanelLine> lines = player_sheet_lines();
  if (in_game && statbox_bmp) {
    draw_portrait();
    draw_party_rows(party_first_line, 44 - party_first_line);
    FONT* const f = text_font(default_font);
    for (int n = 0; n < SHEET_LINES; ++n) {
      const PanelLine& line = lines[static_cast<size_t>(n)];
      textout_ex(statbox_bmp, f, line.text.c_str(), 9, 5 + 10 * n, line.colour, -1);
      // The labels of the statistic lines stay white; only the value keeps its colour.
      if (n >= 6 && n <= 9 && me.hp > 0) {
        textout_ex(statbox_bmp, f, line.text.substr(0, 15).c_str(), 9, 5 + 10 * n, col_white, -1);
      }
    }
  }
  blit_statbox(dest);
  ts.log("playerstats exit");
}
