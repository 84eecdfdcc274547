// Killing, pardoning and raising players and pets, and barring them from fights between
// players (dm_player_admin_commands.h).
#include <string>

#include "common/config.h"
#include "common/net/socket.h"
#include "rules/deaths.h"
#include "rules/pets.h"
#include "rules/status_effects.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/dm_arguments.h"
#include "social/dm_player_admin_commands.h"
#include "social/dm_possessed.h"
#include "social/dm_staff_kill.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int GENOCIDE_DAMAGE = 1000000;

// The single player id of the text; -1 (after the usage line or the common answer) when
// there is none or it is not usable.
int player_argument(const CommandContext& ctx, const char* usage) {
  int id = -1;
  if (scan_numbers(ctx.args, &id, 1) != 1) {
    net.sckSend(ctx.id, "%s", usage);
    return -1;
  }
  if (!usable_player_id(id)) {
    reply_id_unusable(ctx.id);
    return -1;
  }
  return id;
}

void remove_possessed(int sender, Player& p) {
  Monster* m = possessed_creature(p);
  if (!m) {
    net.sckSend(sender, "M usage: kill <id>  OR   kill when possessing a mob to remove it");
    return;
  }
  remove_mob(m->id, true);
  p.possessed_id = -1;
  p.tmp_code = 0;
  sync_stats(sender);
  update_fov(sender);
  send_message(sender, "Mob removed.", false, false);
}

}  // namespace

void dm_kill(CommandContext& ctx) {
  Player* p = in_game_player(ctx.id);
  if (!p) return;
  int id = -1;
  if (scan_numbers(ctx.args, &id, 1) != 1) {
    remove_possessed(ctx.id, *p);
  } else if (const Player* target = in_game_player(id)) {
    staff_kill(ctx.id, id, target->hp + 1);
  } else if (Monster* m = get_monster_ptr(id)) {
    // The next monster pass ends it like a creature whose time is up.
    m->time_alive = 0;
  }
}

void dm_genocide(CommandContext& ctx) {
  for (int slot = 0; slot < MAX_PLAYERS; ++slot)
    if (slot != ctx.id && in_game_player(slot)) staff_kill(ctx.id, slot, GENOCIDE_DAMAGE);
}

void dm_pardon(CommandContext& ctx) {
  const int id = player_argument(ctx, "M usage: pardon id");
  if (id < 0) return;
  player_table[id].set_health(HN_CRIMINAL, 0);
  sync_health(id);
  net.sckSend(ctx.id, "M Player pardoned.");
  net.sckSend(id, "M You have been pardoned.");
  update_fov(id);
}

void dm_rez(CommandContext& ctx) {
  int id = next_int(ctx, -1);
  if (id == -1) id = ctx.id;
  const Player* target = in_game_player(id);
  if (!target) {
    net.sckSend(ctx.id, "M usage: res id");
    return;
  }
  if (target->hp > 0) {
    send_message(ctx.id, target->name + " is not dead!", false, false);
    return;
  }
  res_player(id, true, false);
  Player* p = in_game_player(id);
  if (!p) return;
  p->hp = p->get_hp_max();
  p->mana = static_cast<short>(p->get_mana_max());
  p->energy = static_cast<short>(p->get_energy_max());
  sync_stats(id);
  update_fov(id);
  net.sckSend(ctx.id, "M %s resurrected!", p->name.c_str());
}

void dm_resparty(CommandContext& ctx) {
  const Player* p = in_game_player(ctx.id);
  if (!p) return;
  if (p->party < 0) {
    send_message(ctx.id, "No party!", false, false);
    return;
  }
  for (int slot = 0; slot < MAX_PLAYERS; ++slot)
    if (same_party(ctx.id, slot) && player_table[slot].hp < 1) ctx.run_line(ctx.id, "rez " + std::to_string(slot));
}

void dm_pvpbar(CommandContext& ctx) {
  const int id = player_argument(ctx, "M usage: pvpbar id");
  if (id < 0) return;
  const int crim_time = server_config.get_int("griefer_crim_time");
  if (crim_time <= 0) {
    net.sckSend(ctx.id, "M Check server_config.griefer_crim_time; should be >0");
    return;
  }
  set_health(id, HN_CRIMINAL, crim_time);
  sync_health(id);
  check_griefer(id);
  if (const Player* p = in_game_player(id)) net.sckSend(ctx.id, "M Player %s pvp-barred!", p->name.c_str());
}

void dm_raisepet(CommandContext& ctx) {
  const int owner = player_argument(ctx, "M usage: raisepet <owner id>");
  if (owner < 0) return;
  net.sckSend(ctx.id, "M Pet resurrection rc=%d!", res_pet(owner, true));
}
