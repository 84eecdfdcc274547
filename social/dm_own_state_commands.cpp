// The dungeon master's own state: dying, invisibility, health numbers, buffs, perks, hunger,
// werewolf form and stats (dm_own_character_commands.h).
#include <string>

#include "common/data/buffs.h"
#include "common/items/item_naming.h"
#include "common/net/socket.h"
#include "rules/deaths.h"
#include "rules/status_effects.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/dm_own_character_commands.h"
#include "social/staff_arguments.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/view/field_of_view.h"

namespace {
// Added to the victim's positive hit points, or used alone when he has none, so the blow in
// cmd_die_instantly exceeds what he has left.
constexpr int DEATH_MARGIN = 1000;
}  // namespace

// Kills the sender through the ordinary damage path with his dm flag lowered, then restores the
// flag if he is still the same player.
void cmd_die_instantly(CommandContext& ctx) {
  Player& p = ctx.player;
  // Copied before the damage, because afterwards the slot may be empty or hold somebody else, and
  // the name is what tells the two apart.
  const std::string name = p.name;
  // Without the flag the death handling treats him as any player.
  p.dm = false;
  // With 250 hit points the damage is 1250; at zero or below it is a flat 1000, so a negative
  // total cannot shrink it.
  damage_player(ctx.id, p.hp > 0 ? p.hp + DEATH_MARGIN : DEATH_MARGIN, -1, 0, "instant death", 0, 0);
  // A permanent death removes him: the flag goes back only to the same player, still here
  // and not on his way out.
  Player* after = in_game_player(ctx.id);
  if (after && after->name == name && !after->permadeath_delete) after->dm = true;
}

// Any number other than 0 switches invisibility on, stored as -1; 0 clears it. The state is set
// before sync_all and update_fov so that both work from the new value.
void cmd_switch_invisibility(CommandContext& ctx) {
  Player& p = ctx.player;
  int on = 0;
  if (!StaffArgs(ctx.args).number(on)) {
    send_message(ctx.id, "usage: invis 0/1");
    return;
  }
  p.set_health(HN_INVISIBLE, on != 0 ? -1 : 0);
  sync_all(ctx.id);
  update_fov(ctx.id);
  net.sckSend(ctx.id, "M self invisibility %s", on != 0 ? "on" : "off");
}

// Lists the sender's status numbers that are not 0, negative ones included, so an invisibility of
// -1 shows up as well.
void cmd_show_own_status(CommandContext& ctx) {
  Player& p = ctx.player;
  for (int hn = 0; hn < NUM_STATUS_NAMES; ++hn) {
    const int value = p.get_health(hn);
    if (value == 0) continue;
    const std::string name(status_names[hn]);
    net.sckSend(ctx.id, "M %s(%d)=%d", name.c_str(), hn, value);
  }
}

void cmd_set_own_buff(CommandContext& ctx) {
  Player& p = ctx.player;
  // The starting id of -1 is one the range check below refuses, and the starting switch of 1 means
  // on.
  int v[2] = {-1, 1};
  StaffArgs(ctx.args).numbers(v, 2);
  const int id = v[0], on = v[1];
  // The sign is tested first, so buffs.exists is not asked about a negative id.
  if (id < 0 || !buffs.exists(id)) {
    net.sckSend(ctx.id, "M buff id %d out of range", id);
    return;
  }
  if (on != 0)
    p.set_buff(id, -1);
  else
    p.remove_buff(id);
  sync_all(ctx.id);
  net.sckSend(ctx.id, "M buffset=%d %s", id, on != 0 ? "on" : "off");
}

void cmd_set_own_perk(CommandContext& ctx) {
  Player& p = ctx.player;
  int v[2] = {-1, 0};
  StaffArgs(ctx.args).numbers(v, 2);
  const int perk = v[0], value = v[1];
  // An index outside 0 to PERK_MAX_PERKS - 1, such as the starting -1, changes nothing and lists
  // each perk with 1 or 0 instead.
  if (perk < 0 || perk >= PERK_MAX_PERKS) {
    for (int i = 0; i < PERK_MAX_PERKS; ++i) net.sckSend(ctx.id, "M %d %d", i, p.perks[i] ? 1 : 0);
    return;
  }
  p.perks[perk] = value != 0;
  sync_health(ctx.id);
  // The reply reads the stored perk back, so a value of 5 is answered with v=1.
  net.sckSend(ctx.id, "M p=%d v=%d", perk, p.perks[perk] ? 1 : 0);
}

void cmd_reset_hunger(CommandContext& ctx) {
  Player& p = ctx.player;
  p.hunger = 0;
  sync_all(ctx.id);
}

void cmd_show_summon_slots(CommandContext& ctx) { net.sckSend(ctx.id, "M slots=%d", ctx.player.summon_slots); }

// Any nonzero form value counts as being a werewolf. Turning back is done and synchronised here,
// while the change into the form is left to polymorph_player_into_werewolf.
void cmd_toggle_werewolf_form(CommandContext& ctx) {
  Player& p = ctx.player;
  if (p.get_health(HN_WEREWOLF_FORM) != 0) {
    p.set_health(HN_WEREWOLF_FORM, 0);
    sync_all(ctx.id);
  } else {
    polymorph_player_into_werewolf(ctx.id);
  }
}

void cmd_set_own_stat(CommandContext& ctx) {
  Player& p = ctx.player;
  StaffArgs args(ctx.args);
  std::string stat;
  // Starts negative so that a missing number ends in the usage line instead of setting the stat to
  // 0.
  int value = -1;
  args.word(stat);
  args.number(value);
  // Points at the field to change, so one check and one assignment serve all three stats; an
  // unknown word leaves it null.
  float* target = stat == "dex" ? &p.dex : stat == "int" ? &p.intel : stat == "str" ? &p.str : nullptr;
  if (!target || value < 0) {
    send_message(ctx.id, "usage: setstat dex/int/str val");
    return;
  }
  *target = static_cast<float>(held_stat(value));
  sync_stats(ctx.id);
}

void cmd_set_own_stats(CommandContext& ctx) {
  Player& p = ctx.player;
  // A number that cannot be read sets its stat, and those after it, to 0.
  int stats[3] = {0, 0, 0};
  StaffArgs(ctx.args).numbers(stats, 3);
  // The order is strength, dexterity, intelligence: "50 60 70" hands 50 to str, 60 to dex and 70
  // to intel, each through held_stat.
  p.str = static_cast<float>(held_stat(stats[0]));
  p.dex = static_cast<float>(held_stat(stats[1]));
  p.intel = static_cast<float>(held_stat(stats[2]));
  sync_stats(ctx.id);
}
