/*
 * Moves players and creatures between squares and keeps the record of which dungeon master follows
 * whom. The numbers read from the text choose the branch: their count separates a move within a
 * level from one across levels, and the size of the id separates creatures from players. Moves
 * within a level refresh the views there afterwards, while moves naming a level are left to
 * send_player_to_xyz. Following lives in two places, the shared following_dm and the follower's
 * own follow_target, which are set and cleared together.
 */
#include "social/dm_movement_commands.h"

#include "common/net/socket.h"
#include "rules/square_moves.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/server_state.h"
#include "social/staff_arguments.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"
#include "world/creatures/spawning.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// Ids split here: 99 is looked up as a player, 100 as a creature.
constexpr int FIRST_CREATURE_ID = 100;

void send_usage(int sender) { send_message(sender, "usage: send id x y [z] - z only works for players"); }

// A creature moves only within its level, and only onto a square of it; the square
// becomes its home so that it does not walk back.
void send_creature(int sender, const Player& dm, int id, int x, int y) {
  Monster* m = get_monster_ptr(id);
  if (!m) {
    net.sckSend(sender, "M mob %d not found!", id);
    return;
  }
  if (m->map_level != dm.map_level) {
    send_message(sender, "Mob must be on same level as you.");
    return;
  }
  const SMap* map = get_loaded_map(m->map_level);
  if (!map || !map->on_map(x, y)) {
    net.sckSend(sender, "M (x,y) (%d,%d) oob!", x, y);
    return;
  }
  // Copied before the move, so the refresh afterwards does not depend on the creature pointer.
  const int level = m->map_level;
  move_mob(m, x, y);
  send_message(sender, "Let's hope that worked!");
  update_everyones_fov(level);
}

// The level's arrival square for a dungeon master who names only the level: its first
// level change back to the level before it, unless it is a town.
void arrival_square(int level, int& x, int& y) {
  if (!get_loaded_map(level)) load_map(level, true, -1);
  const SMap* map = get_loaded_map(level);
  if (!map || map->get_type() == TOWNE) return;
  int fx = 0, fy = 0;
  // For level 7 this looks for a level change whose value is 6. The caller's x and y are written
  // only when one is found, so otherwise they stay as they came.
  if (map->get_xy_for_feature(LV_CHANGE, level - 1, fx, fy) == 0) {
    x = fx;
    y = fy;
  }
}

}  // namespace

void cmd_send_to_square(CommandContext& ctx) {
  int v[4] = {-1, 0, 0, 0};
  const int n = StaffArgs(ctx.args).numbers(v, 4);
  const int id = v[0];
  if (id >= FIRST_CREATURE_ID) {
    // A fourth number is refused for a creature even when it names the level it is already on.
    if (n == 4)
      send_message(ctx.id, "Can only send players across maps - mobs within maps only.");
    else if (n == 3)
      send_creature(ctx.id, ctx.player, id, v[1], v[2]);
    else
      send_usage(ctx.id);
    return;
  }
  if (id < 0) {
    send_usage(ctx.id);
    return;
  }
  if (!usable_player_id(id)) return;
  if (n == 4) {
    send_player_to_xyz(id, v[1], v[2], v[3]);
  } else if (n == 3) {
    if (send_player_to_xy(id, v[1], v[2], false) == 1)
      send_message(ctx.id, "send failed");
    else if (const Player* p = in_game_player(id))
      update_everyones_fov(p->map_level);
  } else {
    send_usage(ctx.id);
  }
}

void cmd_teleport_self(CommandContext& ctx) {
  Player& dm = ctx.player;
  int v[3] = {0, 0, 0};
  const int n = StaffArgs(ctx.args).numbers(v, 3);
  if (n == 2) {
    if (send_player_to_xy(ctx.id, v[0], v[1], false) == 1)
      send_message(ctx.id, "tele failed");
    else if (const Player* p = in_game_player(ctx.id))
      update_everyones_fov(p->map_level);
    return;
  }
  int x = v[0], y = v[1], level = v[2];
  if (n == 1) {
    level = v[0];
    if (level < 0 || level >= num_levels) {
      send_message(ctx.id, "usage : tele x y [level]");
      return;
    }
    // With a level alone, as in "tele 5", the y of -1 makes the test below true; if no arrival
    // square is found, (1, -1) is passed on as it is.
    x = 1;
    y = -1;
  } else if (n != 3) {
    send_message(ctx.id, "usage : tele x y [level]");
    return;
  }
  if (x == -1 || y == -1) {
    dm.direction = 1;
    // With three numbers the level has not been checked yet, so the range is tested before the
    // level table is asked.
    if (level >= 0 && level < num_levels) arrival_square(level, x, y);
  }
  // The level-change exchange settles the square and refuses a level that does not exist.
  send_player_to_xyz(ctx.id, x, y, level);
}

void cmd_teleport_to_player(CommandContext& ctx) {
  int v[3] = {-1, 0, 0};
  // Room for three numbers lets extra ones be noticed: "tp 5 6" reads two and gets the usage line.
  if (StaffArgs(ctx.args).numbers(v, 3) != 1 || !usable_player_id(v[0])) {
    send_message(ctx.id, "usage : tp <id>");
    return;
  }
  const Player& t = player_table[v[0]];
  int x = t.x, y = t.y;
  const SMap* map = get_loaded_map(t.map_level);
  if (!map || map->find_free_square(t.x, t.y, x, y, Mover::walker) != 0) {
    x = t.x;
    // Without a free square the one above the target is used, y 5 giving 4; at y 1 or 0 it is the
    // one below, so y does not drop under 0.
    y = t.y <= 1 ? t.y + 1 : t.y - 1;
  }
  send_player_to_xyz(ctx.id, x, y, t.map_level);
}

void cmd_follow_player(CommandContext& ctx) {
  Player& dm = ctx.player;
  // This comes before the text is read, so "follow 7" from the current follower only switches
  // following off.
  if (following_dm >= 0 && following_dm == ctx.id) {
    send_message(ctx.id, "Follow off!");
    dm.follow_target = -1;
    following_dm = -1;
    return;
  }
  if (following_dm >= 0) {
    send_message(ctx.id, "Another dm is using this feature right now!");
    return;
  }
  // The first number of the text; 0 when it begins with none.
  int target = 0;
  StaffArgs(ctx.args).number(target);
  if (target != ctx.id && usable_player_id(target)) {
    dm.follow_target = target;
    following_dm = ctx.id;
    send_message(ctx.id, "Following " + player_table[target].name);
    return;
  }
  send_message(ctx.id, "Usage: /follow id");
  send_message(ctx.id, "use /follow to cancel following. Only 1 DM at a time may use this due to lazy programming!");
}
