#include "server/sessions/placement.h"

#include <optional>

#include "common/config.h"
#include "common/log.h"
#include "services/jail.h"
#include "services/players_online.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/levels/standing_room.h"
#include "world/levels/walker_reach.h"

namespace {

// Seconds away after which a player left in a dungeon starts at his bind level.
constexpr int DEFAULT_RESET_PLAYER_TIME = 600;

SMap* loaded_or_loads(int n) {
  if (!get_loaded_map(n)) load_map(n, true, -1);
  return get_loaded_map(n);
}

bool valid_level(int n) { return n >= 0 && n < num_levels; }

// The owner of an instance is on line and in the player's party.
bool owner_in_party(const Player& p, const std::string& owner) {
  const Player* o = in_game_player(get_player_id_from_name(owner));
  return o && p.party >= 0 && o->party == p.party;
}

// Away too long in a dungeon that is no safe place (no arena, no bind point, player combat
// allowed): the way out may have closed behind him. A werewolf of the full moon is left
// where he prowled.
bool away_too_long(Player& p, const SMap& level) {
  int limit = server_config.get_int("reset_player_time");
  if (limit == 0) limit = DEFAULT_RESET_PLAYER_TIME;
  if (limit < 0 || p.seconds_since_save <= limit) return false;
  if (level.type != DUNGEON || level.no_pvp_allowed() || level.is_arena() || level.is_bindable()) return false;
  return !(p.get_health(HN_WEREWOLF_FORM) != 0 && p.get_health(HN_LYCANTHROPY) != 0);
}

// Whether a loaded character must start over at his bind level.
bool must_reset(Player& p) {
  const int n = p.map_level;
  if (!valid_level(n)) return true;
  const SMap* level = loaded_or_loads(n);
  if (!level) return n >= FIRST_INSTANCE_LEVEL;  // an instance that is gone
  if (away_too_long(p, *level)) return true;
  return level->instance && level->map_owner != p.name && !owner_in_party(p, level->map_owner);
}

// The saved square, or the free one a walker reaches from it in the fewest steps (as a
// forced move gives way), or any free one on a random level. False when none will do.
bool keep_level(Player& p) {
  const SMap* level = get_loaded_map(p.map_level);
  if (!level || p.x < 0 || p.y < 0) return false;
  if (level->notblocked(p.x, p.y, Mover::walker) || p.get_health(HN_JAILED) != 0 ||
      p.get_health(HN_FLOATING) != 0)
    return true;
  if (const std::optional<Point> near = nearest_free_square(*level, p, p.x, p.y, GIVE_WAY_STEPS)) {
    p.mov_to(near->x, near->y);
    return true;
  }
  int x = 0, y = 0;
  if (!level->is_random_map() || level->get_free_rand_xy(x, y, Mover::walker, OrePiles::allowed) != 0) return false;
  p.mov_to(x, y);
  return true;
}

// The square a start level means for a newcomer: its bind point, else its start position,
// else the square the start position's search falls back on.
Point meant_start(const SMap& level, TraceScope& ts) {
  int x = 0, y = 0;
  if (level.find_bind_point(x, y, 0) == 0) return {x, y};
  ts.log("res square not found for new player");
  if (level.find_start_position(x, y, -1, 0) != 0) ts.log("start square not found for new player");
  return {x, y};
}

// A new character whose square is chosen already (by the new_player script, or on being
// made, now that he enters once his file is on disk) keeps its level.
bool start_chosen(const Player& p, bool new_character) {
  return new_character && (p.x != 0 || p.y != 0) && valid_level(p.map_level) && loaded_or_loads(p.map_level);
}

bool place_on_start_level(Player& p, bool new_character, bool reset) {
  TraceScope ts("place on start level");
  const bool chosen = start_chosen(p, new_character);
  const int n = chosen          ? p.map_level
                : new_character ? server_config.get_int("start_level")
                : reset         ? get_bind_level(p.id, false)
                                : server_config.get_int("reset_level");
  const SMap* level = loaded_or_loads(n);
  if (!level) {
    writelog("loadmap failed for get-start-level lvl=%d", n);
    return false;
  }
  const Point meant = chosen ? Point{p.x, p.y} : meant_start(*level, ts);
  // Whoever stands there already (one who entered meanwhile), he takes the nearest free
  // square a walker reaches from it.
  const std::optional<Point> square = standing_square(*level, p, meant.x, meant.y);
  if (!square) {
    writelog("no square to stand on near %d,%d of level %d", meant.x, meant.y, n);
    return false;
  }
  p.map_level = static_cast<short>(n);
  p.mov_to(square->x, square->y);
  return true;
}

// A prisoner saved outside the jail's cell (he got out, or the jail moved while he was
// away) enters on the jail's square, shared with whoever stands there as prisoners share
// it. False when he was saved in the cell, or there is no jail to hold him.
bool place_in_jail(Player& p) {
  if (p.get_health(HN_JAILED) == 0) return false;
  const std::optional<JailSquare> jail = jail_square();
  const SMap* level = jail ? loaded_or_loads(jail->level) : nullptr;
  if (!level || !level->on_map(jail->x, jail->y) || in_jail_cell(p.map_level, p.x, p.y)) return false;
  p.map_level = static_cast<short>(jail->level);
  p.mov_to(jail->x, jail->y);
  return true;
}

}  // namespace

bool place_entering_player(int slot, bool new_character) {
  Player& p = player_table[slot];
  if (!new_character && place_in_jail(p)) return true;
  const bool reset = !new_character && must_reset(p);
  if (!new_character && !reset && keep_level(p)) return true;
  return place_on_start_level(p, new_character, reset);
}
