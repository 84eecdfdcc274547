/*
 * Runs the score and flag side of the red and blue team game. A player belongs to a team only
 * through his party number, which is compared with the numbers stored for the teams at each call,
 * so a change of party changes the team at once. Points go to the entry found that way, and the
 * installed functions let other code drop flags, add points and show the scores.
 */
#include "social/ctf.h"

#include "common/items/base_codes.h"
#include "common/message_colours.h"
#include "services/ctf_services.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

CtfTeams ctf_teams;

int CtfTeams::get_ctf_team(int slot) const {
  const Player* p = in_game_player(slot);
  if (!p) return TEAM_NONE;
  if (p->party == teams_[TEAM_RED].party) return TEAM_RED;
  if (p->party == teams_[TEAM_BLUE].party) return TEAM_BLUE;
  return TEAM_NONE;
}

void CtfTeams::set_ctf_team_party(int team, int party) {
  if (team >= TEAM_NONE && team <= TEAM_BLUE) teams_[team].party = party;
}

void CtfTeams::reset_scores() { teams_[TEAM_RED].score = teams_[TEAM_BLUE].score = 0; }

CtfTeamEntry CtfTeams::add_ctf_point(int slot) {
  // The reference makes the point count in the table itself; the caller gets a copy.
  CtfTeamEntry& e = teams_[get_ctf_team(slot)];
  ++e.score;
  return e;
}

void reset_scores() { ctf_teams.reset_scores(); }

void ctf_scoreboard(int level) {
  server_msg("RED: " + std::to_string(ctf_teams.entry(TEAM_RED).score) +
                 ", BLUE: " + std::to_string(ctf_teams.entry(TEAM_BLUE).score),
             COLOUR_SCOREBOARD, level);
}

void drop_ctf_flags(int slot) {
  const Player* p = in_game_player(slot);
  if (!p) return;
  const int level = p->map_level;
  SMap* map = get_loaded_map(level);
  // On any other level, or one that is not loaded, the player keeps his flags.
  if (!map || !map->is_ctf()) return;
  struct Flag {
    int code;
    const char* colour;
  };
  for (const Flag f : {Flag{BASE_RED_FLAG, "red"}, Flag{BASE_BLUE_FLAG, "blue"}}) {
    const Item flag(static_cast<int32_t>(f.code));
    // The count is read once, so as many flags land on the square as leave the inventory.
    const int carried = player_inventories[slot].get_qty(flag);
    if (carried <= 0) continue;
    map->add_item(p->x, p->y, carried, flag, false, 0, "");
    remove_item(slot, flag, carried, false);
    server_msg(p->name + " has dropped the " + f.colour + " flag!", COLOUR_FLAG_DROPPED, level);
  }
}

void install_ctf() {
  ctf_services.drop_flags = drop_ctf_flags;
  ctf_services.add_point = [](int slot) { ctf_teams.add_ctf_point(slot); };
  ctf_services.send_scoreboard = ctf_scoreboard;
}
