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
#include "social/dm_player_admin_commands.h"
#include "social/dm_possessed.h"
#include "social/dm_staff_kill.h"
#include "social/staff_arguments.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"
#include "world/view/field_of_view.h"

namespace {

// Dealt by cmd_kill_all_players whatever the victim's hit points are, unlike cmd_kill_target,
// which works its damage out from them.
constexpr int GENOCIDE_DAMAGE = 1000000;

// The single player id of the text; -1 (after the usage line or the common answer) when
// there is none or it is not usable.
int player_argument(const CommandContext& ctx, const char* usage) {
  int id = -1;
  if (!StaffArgs(ctx.args).number(id)) {
    send_message(ctx.id, usage);
    return -1;
  }
  // The id is vetted here so that callers may use it as a player index. They only test for a
  // negative result and stay silent, as the sender has already been answered.
  if (!usable_player_id(id)) {
    reply_id_unusable(ctx.id);
    return -1;
  }
  return id;
}

// Removes the creature the player possesses, then clears his link and borrowed code before the
// sync, so that he is not left tied to an id that is gone.
void remove_possessed(int sender, Player& p) {
  Monster* m = possessed_creature(p);
  if (!m) {
    send_message(sender, "usage: kill <id>  OR   kill when possessing a mob to remove it");
    return;
  }
  remove_mob(m->id, true);
  p.possessed_id = -1;
  p.tmp_code = 0;
  sync_stats(sender);
  update_fov(sender);
  send_message(sender, "Mob removed.");
}

}  // namespace

// Without a number the possessed creature is removed. Otherwise the id is tried as a player first,
// then as a creature.
void cmd_kill_target(CommandContext& ctx) {
  int id = -1;
  if (!StaffArgs(ctx.args).number(id)) {
    remove_possessed(ctx.id, ctx.player);
  } else if (const Player* target = in_game_player(id)) {
    // One point more than he has: a player with 40 hit points is dealt 41.
    staff_kill(ctx.id, id, target->hp + 1);
  } else if (Monster* m = get_monster_ptr(id)) {
    // The next monster pass ends it like a creature whose time is up.
    m->time_alive = 0;
  }
}

void cmd_kill_all_players(CommandContext& ctx) {
  // The sender's own slot is skipped, so he survives his own command.
  for (int slot = 0; slot < MAX_PLAYERS; ++slot)
    if (slot != ctx.id && in_game_player(slot)) staff_kill(ctx.id, slot, GENOCIDE_DAMAGE);
}

void cmd_pardon_criminal(CommandContext& ctx) {
  const int id = player_argument(ctx, "usage: pardon id");
  if (id < 0) return;
  // The table is indexed directly because player_argument has already refused unusable ids.
  player_table[id].set_health(HN_CRIMINAL, 0);
  sync_health(id);
  send_message(ctx.id, "Player pardoned.");
  send_message(id, "You have been pardoned.");
  update_fov(id);
}

void cmd_resurrect_player(CommandContext& ctx) {
  int id = -1;
  StaffArgs(ctx.args).number(id);
  // No readable number, or an explicit -1, means the sender himself.
  if (id == -1) id = ctx.id;
  const Player* target = in_game_player(id);
  if (!target) {
    send_message(ctx.id, "usage: res id");
    return;
  }
  if (target->hp > 0) {
    send_message(ctx.id, target->name + " is not dead!");
    return;
  }
  res_player(id, Resurrection::without_sickness);
  // Looked up again because raising him may have changed who is in the slot; the pools are filled
  // only if a player is still there, and then synchronised.
  Player* p = in_game_player(id);
  if (!p) return;
  p->hp = p->get_hp_max();
  p->mana = static_cast<short>(p->get_mana_max());
  p->energy = static_cast<short>(p->get_energy_max());
  sync_stats(id);
  update_fov(id);
  net.sckSend(ctx.id, "M %s resurrected!", p->name.c_str());
}

void cmd_resurrect_party(CommandContext& ctx) {
  const Player& p = ctx.player;
  if (p.party < 0) {
    send_message(ctx.id, "No party!");
    return;
  }
  // Each dead member gets his own "rez" line, so the checks, refills and replies of the single
  // command apply to him. The test for fewer than 1 hit point matches the one by which that
  // command refuses the living.
  for (int slot = 0; slot < MAX_PLAYERS; ++slot)
    if (same_party(ctx.id, slot) && player_table[slot].hp < 1) ctx.run_line(ctx.id, "rez " + std::to_string(slot));
}

void cmd_bar_from_pvp(CommandContext& ctx) {
  const int id = player_argument(ctx, "usage: pvpbar id");
  if (id < 0) return;
  // Read on each use and checked before anything is written, since a time of 0 would clear the
  // criminal number, just as cmd_pardon_criminal does.
  const int crim_time = server_config.get_int("griefer_crim_time");
  if (crim_time <= 0) {
    send_message(ctx.id, "Check server_config.griefer_crim_time; should be >0");
    return;
  }
  set_health(id, HN_CRIMINAL, crim_time);
  sync_health(id);
  check_griefer(id);
  if (const Player* p = in_game_player(id)) net.sckSend(ctx.id, "M Player %s pvp-barred!", p->name.c_str());
}

// The argument is the owner's id, not the pet's; the sender gets the result code of res_pet as it
// is.
void cmd_raise_players_pet(CommandContext& ctx) {
  const int owner = player_argument(ctx, "usage: raisepet <owner id>");
  if (owner < 0) return;
  net.sckSend(ctx.id, "M Pet resurrection rc=%d!", res_pet(owner, true));
}
