// Taking over a creature and letting it go (dm_creature_commands.h).
#include "common/net/socket.h"
#include "rules/square_moves.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/dm_creature_commands.h"
#include "social/dm_possessed.h"
#include "world/creatures/health.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// Registers the creature on its square again (a move of the dungeon master onto or off
// the square may have taken its registration).
void register_again(int creature_id) {
  Monster* m = monsters.get_by_id(creature_id);
  if (!m) return;
  if (SMap* map = get_loaded_map(m->map_level)) map->set_sent_data(m->x, m->y, m->id, m->code, m);
}

}  // namespace

void cmd_possess_creature(CommandContext& ctx) {
  Player& p = ctx.player;
  if (p.possessed_id >= 0) {
    send_message(ctx.id, "You are already possessing a creature!");
    return;
  }
  Monster* m = creature_beside(p);
  if (!m) {
    send_message(ctx.id, "No NPC there!");
    return;
  }
  if (m->possessor_id > -1) {
    send_message(ctx.id, "This creature is already possessed!");
    return;
  }
  const int creature_id = m->id;
  const int x = m->x, y = m->y;
  m->possessor_id = ctx.id;
  m->target_id = -1;
  p.possessed_id = creature_id;
  p.tmp_code = m->code;
  p.set_health(HN_INVISIBLE, -1);
  sync_all(ctx.id);
  if (SMap* map = get_loaded_map(p.map_level)) map->clear_sent_at(x, y);
  send_player_to_xy(ctx.id, x, y, false);
  register_again(creature_id);
  if (!in_game_player(ctx.id)) return;
  update_fov(ctx.id);
  if (const Monster* still = monsters.get_by_id(creature_id))
    net.sckSend(ctx.id, "M Possessed %s!", still->name.c_str());
}

void cmd_release_creature(CommandContext& ctx) {
  Player& p = ctx.player;
  Monster* m = possessed_creature(p);
  // The possession ends whether or not the creature is still there.
  p.possessed_id = -1;
  p.tmp_code = 0;
  if (m) {
    const int creature_id = m->id;
    m->possessor_id = -1;
    m->clear_threat();
    p.set_health(HN_INVISIBLE, -1);
    send_player_to_xy(ctx.id, p.x, p.y - 1, false);
    register_again(creature_id);
    send_message(ctx.id, "released!");
  } else {
    send_message(ctx.id, "Couldn't get Monster ptr to release!");
  }
  sync_all(ctx.id);
}
