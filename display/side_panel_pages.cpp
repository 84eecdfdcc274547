// The side panel's pages: the statuses, experience and level-up state refreshed on every
// call, the page chosen by statbox_page, the panel's empty picture and its copy into the
// back buffer, and stepping through the pages.
#include <string>

#include "client/client_settings.h"
#include "client/local_player.h"
#include "client/server_rules.h"
#include "common/config.h"
#include "common/utils.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/side_panel.h"
#include "display/translucent.h"
#include "world/creatures/health.h"

namespace {

// The sheet's one-letter status codes by health number; 0 for a status without a letter.
constexpr char STATUS_LETTERS[] = {
    'P', 'Z', 'B', 'C', 'H', '?', 'I', 'd', 'M', 'z', 0,   'X', '@', 'h', 'c', 'v', 'b', '!', 'o', 'L', 'W',
    'V', 'x', 's', 'r', 'R', 0,   'G', 0,   'S', 't', 'p', 'D', '-', 'q', 0,   '+', 0,   0,   0,   0,   0,
    0,   0,   0,   0,   'f', 'T', 'f', 'm', 0,   0,   '*', 'a', 'i', 0,   0,   0,   '*', 0,   'g', 'w', 0};
// Holds the table to one entry per health number. status_letters_of passes the index to
// get_health, so a status without a letter still needs its 0 to keep the later ones in place.
static_assert(sizeof(STATUS_LETTERS) == MAXHEALTHNUMS);

}  // namespace

std::string status_letters_of(Player& player) {
  std::string letters;
  for (int hn = 0; hn < static_cast<int>(sizeof(STATUS_LETTERS)); ++hn) {
    if (STATUS_LETTERS[hn] != 0 && player.get_health(hn) != 0) letters += STATUS_LETTERS[hn];
  }
  return letters;
}

bool Display::level_at_max() const {
  // A max_level of 0 means no ceiling, so the level then never counts as being at its maximum.
  return PLAYER_LEVELS && server_rules.max_level > 0 && me.lvl >= server_rules.max_level;
}

void Display::refresh_player_status() {
  status_letters = status_letters_of(me);
  int16_t xp_level = 0;
  xp_to_level(me.xp, xp_level, xp_percent);
  if (!PLAYER_LEVELS) return;
  // Needs the level_up_orbs rule, then either a nonzero stat_orbs or enough experience. Remorts
  // lower the bar: at level 30 with a step of 5 and a remort_level of 2, an xp_level above 30 - 10
  // = 20 is enough.
  level_up_ready = server_rules.level_up_orbs != 0 &&
                   (me.stat_orbs != 0 ||
                    (!level_at_max() && xp_level > me.lvl - server_rules.remort_step * me.remort_level));
}

int Display::playerstats(BITMAP* dest) {
  // Runs before the check for a list, so the status fields stay current even when no page is
  // drawn.
  refresh_player_status();
  if (curr_display != 0) return 0;
  switch (statbox_page) {
    case STATBOX_PERKS: draw_perks_page(dest); break;
    case STATBOX_SKILLS:
    case STATBOX_SKILLS_OLD: draw_skills_page(dest); break;
    case STATBOX_SPELLS:
    case STATBOX_SPELLS_MORE: draw_spells_page(dest); break;
    case STATBOX_KEY_BINDS:
    // Page 7 becomes 2, which draw_key_binds_page takes for the second page; page 6 becomes 1 and
    // gives the first.
    case STATBOX_KEY_BINDS_MORE: draw_key_binds_page(statbox_page - 5, dest); break;
    default: draw_player_sheet(dest); break;
  }
  return 0;
}

void Display::clear_statbox() {
  if (!statbox_bmp) return;
  rectfill(statbox_bmp, 0, 0, STATBOX_W - 1, STATBOX_H - 1, box_col);
  rectfill(statbox_bmp, 0, 0, 1, STATBOX_H - 1, col_black);
  // A shadow fading downwards from the top edge.
  for (int i = 0; i < 32; ++i) {
    // Falls by one a row, from 32 at the top through 16 at i = 16 to 1 at i = 31.
    const int opacity = static_cast<int>((1.0 - i / 32.0) * 32);
    translucent_rectfill(statbox_bmp, 0, i, STATBOX_W - 1, 1, col_black, opacity);
  }
}

void Display::blit_statbox(BITMAP* dest) {
  // The panel is copied only into the back buffer; with another target the drawing stays in
  // statbox_bmp.
  if (dest && dest == back_bmp && statbox_bmp) blit(statbox_bmp, dest, 0, 0, panel_x, panel_y, STATBOX_W, STATBOX_H);
}

void Display::cycle_statbox_page(bool backwards) {
  const bool many_spells = me.get_num_spells() > SPELLS_ON_FIRST_PAGE;
  const bool old_skills = client_config.is_true("old_style_skills");
  if (!backwards) {
    // The eight pages, 0 to 7, wrap at both ends. A page that does not apply is then stepped over
    // in the direction of travel.
    statbox_page = statbox_page + 1 >= 8 ? 0 : statbox_page + 1;
    if (statbox_page == STATBOX_SPELLS_MORE && !many_spells) statbox_page = STATBOX_KEY_BINDS;
    if (statbox_page == STATBOX_SKILLS_OLD && !old_skills) statbox_page = STATBOX_SPELLS;
  } else {
    statbox_page = statbox_page - 1 < 0 ? 7 : statbox_page - 1;
    if (statbox_page == STATBOX_SPELLS_MORE && !many_spells) statbox_page = STATBOX_SPELLS;
    if (statbox_page == STATBOX_SKILLS_OLD && !old_skills) statbox_page = STATBOX_SKILLS;
  }
}
