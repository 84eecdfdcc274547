/*
 * Reads the jail's position from the settings and uses it both to put players in and to refuse
 * them the way out. No copy is kept here: each question parses the setting again. A prisoner is a
 * player in the game whose HN_JAILED is not 0. The functions that move a player return true when
 * they could not, the ones that refuse return true when they did.
 */
#include "services/jail.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/field_scanner.h"
#include "common/strings.h"
#include "services/messages.h"
#include "services/own_requests.h"
#include "services/players_online.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/levels/walker_reach.h"

namespace {

constexpr int JAIL_SECONDS = 180;

bool jailed(int slot) {
  Player* p = in_game_player(slot);
  return p && p->get_health(HN_JAILED) != 0;
}

}  // namespace

std::optional<JailSquare> jail_square() {
  const std::string position = replace_all(",", " ", server_config.get("jail"));
  FieldScanner scan(position);
  JailSquare jail;
  scan.dec(jail.x).dec(jail.y).dec(jail.level);
  // "10,20,3" gives x 10, y 20, level 3; "10,20" converts only two numbers and counts as no jail.
  if (scan.converted() != 3 || scan.range_error()) return std::nullopt;
  return jail;
}

bool in_jail_cell(int level, int x, int y) {
  const std::optional<JailSquare> jail = jail_square();
  if (!jail || level != jail->level) return false;
  if (x == jail->x && y == jail->y) return true;
  const SMap* map = get_loaded_map(level);
  if (!map) return false;
  const std::vector<Point> cell = squares_within_steps(*map, jail->x, jail->y, GIVE_WAY_STEPS);
  return std::find(cell.begin(), cell.end(), Point{x, y}) != cell.end();
}

bool return_to_jail(int id) {
  const std::optional<JailSquare> jail = jail_square();
  if (!jail) return true;
  send_player_to_xyz(id, jail->x, jail->y, jail->level);
  return false;
}

bool jail_player(int id) {
  Player* p = get_player_ptr(id, false);
  // Checked before the term is set, so that without a jail nobody is marked a prisoner.
  if (!p || !jail_square()) return true;
  // Jailed before he arrives: the arrival's state lines tell his client so.
  p->set_health(HN_JAILED, JAIL_SECONDS);
  return return_to_jail(id);
}

bool refuse_in_jail(int slot) {
  if (!jailed(slot)) return false;
  send_message(slot, JAIL_REFUSAL);
  return true;
}

bool refuse_own_move_out_of_jail(int slot, int level, int x, int y) {
  // Without a jail no square lies in the cell, so every move a prisoner asks for himself is
  // refused.
  if (!jailed(slot) || !handling_own_request(slot) || in_jail_cell(level, x, y)) return false;
  send_message(slot, JAIL_REFUSAL);
  return true;
}
