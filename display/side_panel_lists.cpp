// The side panel's list pages: the skills, highest first, and the known spells and
// abilities ordered by school, circle and number (the first 42 on one page, the rest on
// the next). The lines are composed first, then drawn.
#include <algorithm>
#include <string>
#include <vector>

#include "client/local_player.h"
#include "client/server_rules.h"
#include "client/utilities.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/strings.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/side_panel.h"

namespace {

constexpr int FIRST_LISTED = 2, LAST_LISTED = 41;

// Armour skills are listed only when the server scales armour with them.
bool skill_listed(int skill) {
  if (armour_scales_with_skill) return true;
  // Leaves out the whole block from the first configured number to the second, both ends included:
  // with 20 and 23, skills 20 to 23 go unlisted.
  return skill < common_config.get_int("skill_SK_ARMOUR_HEAVY") ||
         skill > common_config.get_int("skill_SK_ARMOUR_UNARMOURED");
}

void draw_lines(BITMAP* bitmap, FONT* font, const std::vector<Display::PanelLine>& lines) {
  for (size_t n = 0; n < lines.size(); ++n) {
    if (!lines[n].text.empty()) {
      textout_ex(bitmap, font, lines[n].text.c_str(), 9, 5 + 10 * static_cast<int>(n), lines[n].colour, -1);
    }
  }
}

}  // namespace

std::vector<Display::PanelLine> Display::skills_page_lines() {
  std::vector<PanelLine> lines(PANEL_PAGE_LINES, PanelLine{"", col_white});
  lines[0].text = "Skills ... ";
  lines[1].text = sprintf_to_string("%27c", '%');
  std::vector<bool> listed(static_cast<size_t>(std::max(0, sc.max_skills())), false);
  for (int line = FIRST_LISTED; line <= LAST_LISTED; ++line) {
    int best_skill = -1;
    float best = -1.0f;
    for (int n = 0; n < sc.max_skills(); ++n) {
      if (listed[static_cast<size_t>(n)] || !skill_listed(n)) continue;
      // The strict comparison lets the lower skill number win a tie, which keeps equal skills in a
      // steady order.
      if (me.get_skill(n) > best) {
        best = me.get_skill(n);
        best_skill = n;
      }
    }
    // Skills come out highest first, so a best of 0 means that none of the rest is worth a line.
    // best_skill stays -1 when every skill is already listed or left out.
    if (best_skill < 0 || best <= 0) break;
    listed[static_cast<size_t>(best_skill)] = true;
    const float raw = me.get_raw_skill(best_skill);
    int colour = col_white;
    if (raw < best) {
      colour = col_green;
    } else if (raw > best) {
      colour = col_red;
    } else if (server_rules.selective_cap && !sc.is_selective_cap_skill(best_skill)) {
      // Reached only when the raw and the effective value agree, so a raised or lowered skill
      // keeps its own colour even outside the selective cap.
      colour = col_grey;
    }
    lines[static_cast<size_t>(line)] = {
        sprintf_to_string("%-21s %5.1f", sc.get_skillname(best_skill).c_str(), round_down_tenth(best)), colour};
  }
  const std::string total =
      sprintf_to_string("%-19s %7.1f", "Total:", static_cast<double>(me.get_total_skill_points(false)));
  if (server_rules.selective_cap) {
    const std::string capped = sprintf_to_string(
        "%.1f/%d", static_cast<double>(me.get_total_skill_points(true)), server_rules.skill_cap);
    lines[43].text = sprintf_to_string("Capped:  %18s", capped.c_str());
    lines[42].text = total;
  } else {
    lines[43].text = total;
  }
  return lines;
}

void Display::draw_skills_page(BITMAP* dest) {
  clear_statbox();
  if (statbox_bmp) draw_lines(statbox_bmp, text_font(default_font), skills_page_lines());
  blit_statbox(dest);
}

std::vector<int> known_spells_in_page_order() {
  std::vector<int> order;
  const int rows = static_cast<int>(spells.rows.size());
  // Starts at -1 so that spells whose skill is -1 come first. Nesting school, circle and id yields
  // the order without a sort; only circles 0 to 10 are looked for.
  for (int school = -1; school < sc.max_skills(); ++school) {
    for (int circle = 0; circle <= 10; ++circle) {
      for (int id = 0; id < rows; ++id) {
        if (spells.get_skill(id) == school && spells.get_circle(id) == circle && me.has_spell(id)) order.push_back(id);
      }
    }
  }
  return order;
}

std::vector<Display::PanelLine> Display::spells_page_lines(bool more) {
  const bool casting = common_config.get_int("casting_failure") != 0;
  std::vector<PanelLine> lines;
  lines.push_back({"Spells & Abilities ...", col_white});
  lines.push_back({casting ? "                     lvl  %" : "                        lvl", col_white});
  const std::vector<int> order = known_spells_in_page_order();
  // Two heading lines and 42 spells fill the 44 lines, so the second page starts at index 42, the
  // 43rd known spell, and stops when its own 44 lines are full.
  for (size_t i = more ? SPELLS_ON_FIRST_PAGE : 0; i < order.size() && lines.size() < PANEL_PAGE_LINES; ++i) {
    const int id = order[i];
    const std::string name = spells.get_full_spell_name(id, true);
    std::string text;
    if (casting) {
      const float skill = me.get_skill(spells.get_skill(id));
      // The name is cut with substr because %-22s only pads; a longer one would push the figures
      // out of their columns.
      text = sprintf_to_string("%-22s%2d %2d", name.substr(0, 22).c_str(), spells.get_circle(id),
                               spells.get_success_chance(id, skill));
    } else {
      text = sprintf_to_string("%-23s %3d", name.substr(0, 23).c_str(), spells.get_circle(id));
    }
    lines.push_back({text, get_school_colour(id)});
  }
  return lines;
}

void Display::draw_spells_page(BITMAP* dest) {
  clear_statbox();
  if (statbox_bmp) {
    draw_lines(statbox_bmp, text_font(default_font), spells_page_lines(statbox_page == STATBOX_SPELLS_MORE));
  }
  blit_statbox(dest);
}
