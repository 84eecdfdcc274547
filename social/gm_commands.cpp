// The game-master set: the robe, gagging, kicking, the stocks, banning, jailing, warnings,
// resetting a player's position and the flag game's scoreboard.
#include <iterator>
#include <string>

#include "common/config.h"
#include "common/id_pool.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "services/jail.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/server_calls.h"
#include "services/staff_lists.h"
#include "social/command_rows.h"
#include "social/ctf.h"
#include "social/staff_arguments.h"
#include "social/staff_commands.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int GAG_SECONDS = 3600;
constexpr int STOCKS_SECONDS = 180;

// A game master without the dungeon-master flag may not aim the commands that punish at a
// dungeon master (the flag on, or the account on the list): to him such a target does not
// exist.
bool out_of_reach(const Player& sender, const Player& target) {
  return !sender.dm && (target.dm || staff_lists.has_dm_account(target.account_name));
}

// The player of a usable slot (answering "ID out of range" when there is none for the sender).
Player* usable_target(CommandContext& ctx, int id, bool protects_dms) {
  Player* target = in_game_player(id);
  if (target && protects_dms && out_of_reach(ctx.player, *target)) target = nullptr;
  if (!target) reply_id_unusable(ctx.id);
  return target;
}

// The target of a moderation command, its id the first number of the text: a usable
// player, or none, the sender already answered.
Player* moderation_target(CommandContext& ctx, const char* usage, bool protects_dms) {
  int id = -1;
  if (!StaffArgs(ctx.args).number(id)) {
    send_message(ctx.id, usage);
    return nullptr;
  }
  return usable_target(ctx, id, protects_dms);
}

void cmd_toggle_staff_robe(CommandContext& ctx) {
  Player& p = ctx.player;
  const int robe = static_cast<int>(server_config.get_hex("bcode_gm"));
  // Whatever look he wore before is replaced, not restored: taking the robe off shows his own.
  p.tmp_code = p.tmp_code == robe ? 0 : robe;
  sync_all(ctx.id);
  update_everyones_fov(&p, -1, 0, 0);
}

void cmd_gag_player(CommandContext& ctx) {
  const Player& p = ctx.player;
  Player* target = moderation_target(ctx, "usage: gag id", true);
  if (!target) return;
  target->set_health(HN_GAGGED, GAG_SECONDS);
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    if (!in_game_player(slot)) continue;
    if (slot == target->id)
      net.sckSend(slot, "M %cYou have been gagged. Pray next time you don't get banned!", COLOUR_WARNING);
    else
      net.sckSend(slot, "M %c%s has been gagged by %s!", COLOUR_WARNING, target->name.c_str(), p.name.c_str());
  }
  writelog("%s has been gagged by %s!", target->name.c_str(), p.name.c_str());
}

void cmd_ungag_player(CommandContext& ctx) {
  Player* target = moderation_target(ctx, "usage: ungag id", false);
  if (!target) return;
  target->set_health(HN_GAGGED, 0);
  net.sckSend(ctx.id, "M %s ungagged.", target->name.c_str());
}

void cmd_kick_player(CommandContext& ctx) {
  Player* target = moderation_target(ctx, "usage: kick id", true);
  if (!target) return;
  const std::string name = target->name, by = ctx.player.name;
  server_calls.remove_player(target->id, Removal::announced | Removal::saved);
  writelog("%s has been kicked by %s!", name.c_str(), by.c_str());
}

void cmd_put_in_stocks(CommandContext& ctx) {
  Player* target = moderation_target(ctx, "usage: stocks id", true);
  if (!target) return;
  target->set_health(HN_IN_STOCKS, STOCKS_SECONDS);
  sync_health(target->id);
  update_everyones_fov(target, -1, 0, 0);
  writelog("%s has been put in stocks by %s!", target->name.c_str(), ctx.player.name.c_str());
}

void cmd_ban_player(CommandContext& ctx) {
  StaffArgs args(ctx.args);
  int id = -1;
  args.number(id);
  // The reason is the rest of the line as typed, its inner blanks kept.
  const std::string reason = args.rest();
  if (id < 0 || reason.empty()) {
    send_message(ctx.id, "usage: ban id reason");
    return;
  }
  if (usable_target(ctx, id, true)) server_calls.ban_player(id, ctx.player.name, reason);
}

void cmd_jail_player(CommandContext& ctx) {
  Player* target = moderation_target(ctx, "usage: jail id", true);
  if (!target) return;
  const int id = target->id;
  if (jail_player(id)) {
    send_message(ctx.id, "Server not configured for jailing");
    return;
  }
  send_message(id, "Welcome to jail!");
  const Player* sender = in_game_player(ctx.id);
  if ((target = in_game_player(id)) && sender)
    writelog("%s has been jailed by %s!", target->name.c_str(), sender->name.c_str());
}

void cmd_warn_player(CommandContext& ctx) {
  const Player& p = ctx.player;
  Player* target = moderation_target(ctx, "usage: warn id", true);
  if (!target) return;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    if (in_game_player(slot))
      net.sckSend(slot, "M %c%s issues %s with a warning!", COLOUR_WARNING, p.name.c_str(), target->name.c_str());
  }
  writelog("%s has been warned by %s!", target->name.c_str(), p.name.c_str());
}

void cmd_reset_player_position(CommandContext& ctx) {
  const Player& p = ctx.player;
  Player* target = moderation_target(ctx, "usage: reset id", true);
  if (!target) return;
  if (target == &p && !p.dm) {
    send_message(ctx.id, "Now why would you want to do that?");
    return;
  }
  const int id = target->id;
  const std::string name = target->name, by = p.name;
  target->set_health(HN_IN_STOCKS, 0);
  target->set_health(HN_JAILED, 0);
  sync_health(id);
  reset_player(id);
  send_message(ctx.id, "Player position reset.");
  writelog("%s has been reset by %s!", name.c_str(), by.c_str());
}

void cmd_reset_flag_scores(CommandContext& ctx) {
  reset_scores();
  send_message(ctx.id, "Scores reset.");
}

void cmd_show_flag_scores(CommandContext& ctx) { ctf_scoreboard(ctx.player.map_level); }

// Every row is for game masters and dungeon masters, but the stocks, for dungeon masters
// only; to anybody else the word is not answered.
constexpr unsigned GM = need::game_master;

constexpr CommandRow GM_WORDS[] = {
    {"robe", cmd_toggle_staff_robe, GM},
    {"gag", cmd_gag_player, GM},
    {"ungag", cmd_ungag_player, GM},
    {"kick", cmd_kick_player, GM},
    {"stocks", cmd_put_in_stocks, need::dungeon_master},
    {"ban", cmd_ban_player, GM},
    {"jail", cmd_jail_player, GM},
    {"warn", cmd_warn_player, GM},
    {"reset", cmd_reset_player_position, GM},
    {"resetscoreboard", cmd_reset_flag_scores, GM}, {"rsb", cmd_reset_flag_scores, GM},
    {"ctfscoreboard", cmd_show_flag_scores, GM},
};

}  // namespace

const CommandRow* find_gm_command(const std::string& cmd) {
  static const CommandIndex index(std::begin(GM_WORDS), std::end(GM_WORDS));
  return index.find(cmd);
}

void do_gm_command(CommandContext& ctx) {
  if (const CommandRow* row = find_gm_command(ctx.cmd)) run_row(*row, ctx);
}
