// The party block at the foot of the player sheet: each member's health and mana bars,
// name, level and health, and a ship mark for members aboard.
#include <algorithm>
#include <string>

#include "client/local_player.h"
#include "client/registry/party.h"
#include "common/strings.h"
#include "display/allegro_api.h"
#include "display/display.h"

namespace {

constexpr int BAR_X = 128, BAR_W = 95;

}  // namespace

void Display::draw_party_rows(int first_line, int max_rows) {
  if (!statbox_bmp) return;
  FONT* const f = text_font(default_font);
  const int rows = std::min(party::count(), max_rows);
  for (int n = 0; n < rows; ++n) {
    const party_member& member = party::at(n);
    const int y = 10 * first_line + 12 + 10 * n;
    const int health = std::clamp(member.health, 0, 100), mana = std::clamp(member.mana, 0, 100);
    rectfill(statbox_bmp, BAR_X, y - 7, BAR_X + health * BAR_W / 100, y - 3, col_red);
    rectfill(statbox_bmp, BAR_X, y - 2, BAR_X + mana * BAR_W / 100, y, col_blue);
    const std::string label = strip_clan_tag(member.name) + " (" + std::to_string(member.lvl) + ")";
    textout_ex(statbox_bmp, f, sprintf_to_string("%-17s%5d%%", label.c_str(), member.health).c_str(), 9, y - 7,
               member.id == me.id ? col_light_green : col_white, -1);
    if (member.on_ship != 0 && special_bmp) blit(special_bmp, statbox_bmp, 259, 0, 115, y - 8, 13, 10);
  }
}
