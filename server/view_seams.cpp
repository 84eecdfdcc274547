/*
 * Fills the shared view_services table with functions that put the view's questions to ships,
 * teams, parties, houses, quests and kegs; start_up_world does this before it loads the levels.
 */
#include "server/view_seams.h"

#include "rules/status_effects.h"
#include "services/house_squares.h"
#include "social/brewing.h"
#include "social/ctf.h"
#include "social/parties.h"
#include "social/quest_npcs.h"
#include "social/ships.h"
#include "world/creatures/player.h"
#include "world/view/view_services.h"

namespace {

int ship_hull_percent_of(int ship_id) {
  // Both start at 0, so whatever get_health leaves unset reads as 0.
  int hull = 0, percent = 0;
  ships.get_health(ship_id, hull, percent);
  return percent;
}

}  // namespace

void install_view_services() {
  view_services.ship_hull_percent = ship_hull_percent_of;
  view_services.same_ship = [](int a, int b) { return ships.same_ship(a, b); };
  view_services.ctf_team = [](int slot) { return ctf_teams.get_ctf_team(slot); };
  view_services.send_party_member_info = send_party_member_line;
  view_services.hallucination_code = draw_hallucination_code;
  view_services.can_use_house_item = player_may_use_house_square;
  view_services.npc_quest_marker = [](Monster* npc, Player* viewer) {
    // Without a viewer the marker is 0, and viewer->id is not read.
    return viewer ? quests::get_npc_quest_marker(npc, viewer->id) : 0;
  };
  view_services.has_keg_at = [](int x, int y, int level) { return brewing.has_keg_at(x, y, level); };
}
