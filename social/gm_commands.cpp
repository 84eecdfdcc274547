// The game-master set: the robe, gagging, kicking, the stocks, banning, jailing, warnings,
// resetting a player's position and the flag game's scoreboard.
#include <iterator>
#include <string>
#include <string_view>

#include "common/config.h"
#include "common/id_pool.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/server_calls.h"
#include "services/staff_lists.h"
#include "social/ctf.h"
#include "social/staff_commands.h"
#include "social/staff_scan.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int GAG_SECONDS = 3600;
constexpr int STOCKS_SECONDS = 180;
constexpr const char* UNUSABLE_ID = "M ID out of range or not used.";

// A game master without the dungeon-master flag may not aim the commands that punish at a
// dungeon master (the flag on, or the account on the list): to him such a target does not
// exist.
bool out_of_reach(const Player& sender, const Player& target) {
  return !sender.dm && (target.dm || staff_lists.has_dm_account(target.account_name));
}

// The player of a usable slot (answering "ID out of range" when there is none for the sender).
Player* usable_target(CommandContext& ctx, const Player& sender, int id, bool protects_dms) {
  Player* target = id >= 0 && id < MAX_PLAYERS ? in_game_player(id) : nullptr;
  if (target && protects_dms && out_of_reach(sender, *target)) target = nullptr;
  if (!target) net.sckSend(ctx.id, UNUSABLE_ID);
  return target;
}

// The target of a moderation command, its id scanned from the text: a usable player, or
// none, the sender already answered.
Player* moderation_target(CommandContext& ctx, const Player& sender, const char* usage, bool protects_dms) {
  const std::optional<int> id = scan_first_int(ctx.args);
  if (!id) {
    net.sckSend(ctx.id, std::string(usage));
    return nullptr;
  }
  return usable_target(ctx, sender, *id, protects_dms);
}

// The words come from the dispatcher for a sender in the game; a script may have removed
// him since.
Player* sender_of(CommandContext& ctx) { return in_game_player(ctx.id); }

void gm_robe(CommandContext& ctx) {
  Player* p = sender_of(ctx);
  if (!p) return;
  const int robe = static_cast<int>(server_config.get_hex("bcode_gm"));
  // Whatever look he wore before is replaced, not restored: taking the robe off shows his own.
  p->tmp_code = p->tmp_code == robe ? 0 : robe;
  sync_all(ctx.id);
  update_everyones_fov(p, -1, 0, 0);
}

void gm_gag(CommandContext& ctx) {
  Player* p = sender_of(ctx);
  Player* target = p ? moderation_target(ctx, *p, "M usage: gag id", true) : nullptr;
  if (!target) return;
  target->set_health(HN_GAGGED, GAG_SECONDS);
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    if (!in_game_player(slot)) continue;
    if (slot == target->id)
      net.sckSend(slot, "M %cYou have been gagged. Pray next time you don't get banned!", COLOUR_WARNING);
    else
      net.sckSend(slot, "M %c%s has been gagged by %s!", COLOUR_WARNING, target->name.c_str(), p->name.c_str());
  }
  writelog("%s has been gagged by %s!", target->name.c_str(), p->name.c_str());
}

void gm_ungag(CommandContext& ctx) {
  Player* p = sender_of(ctx);
  Player* target = p ? moderation_target(ctx, *p, "M usage: ungag id", false) : nullptr;
  if (!target) return;
  target->set_health(HN_GAGGED, 0);
  net.sckSend(ctx.id, "M %s ungagged.", target->name.c_str());
}

void gm_kick(CommandContext& ctx) {
  Player* p = sender_of(ctx);
  Player* target = p ? moderation_target(ctx, *p, "M usage: kick id", true) : nullptr;
  if (!target) return;
  const std::string name = target->name, by = p->name;
  server_calls.remove_player(target->id, true, true);
  writelog("%s has been kicked by %s!", name.c_str(), by.c_str());
}

void gm_stocks(CommandContext& ctx) {
  Player* p = sender_of(ctx);
  // Without the flag the word is not even answered.
  if (!p || !p->dm) return;
  Player* target = moderation_target(ctx, *p, "M usage: stocks id", true);
  if (!target) return;
  target->set_health(HN_IN_STOCKS, STOCKS_SECONDS);
  sync_health(target->id);
  update_everyones_fov(target, -1, 0, 0);
  writelog("%s has been put in stocks by %s!", target->name.c_str(), p->name.c_str());
}

void gm_ban(CommandContext& ctx) {
  Player* p = sender_of(ctx);
  if (!p) return;
  const int id = next_int(ctx, -1);
  // The reason is the rest of the line as typed, its inner blanks kept.
  ctx.in.clear();
  const std::string reason = trim2(std::string(std::istreambuf_iterator<char>(ctx.in), {}));
  if (id < 0 || reason.empty()) {
    net.sckSend(ctx.id, "M usage: ban id reason");
    return;
  }
  if (usable_target(ctx, *p, id, true)) server_calls.ban_player(id, p->name, reason);
}

void gm_jail(CommandContext& ctx) {
  Player* p = sender_of(ctx);
  Player* target = p ? moderation_target(ctx, *p, "M usage: jail id", true) : nullptr;
  if (!target) return;
  const int id = target->id;
  if (jail_player(id)) {
    net.sckSend(ctx.id, "M Server not configured for jailing");
    return;
  }
  net.sckSend(id, "M Welcome to jail!");
  if ((target = in_game_player(id)) && (p = sender_of(ctx)))
    writelog("%s has been jailed by %s!", target->name.c_str(), p->name.c_str());
}

void gm_warn(CommandContext& ctx) {
  Player* p = sender_of(ctx);
  Player* target = p ? moderation_target(ctx, *p, "M usage: warn id", true) : nullptr;
  if (!target) return;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    if (in_game_player(slot))
      net.sckSend(slot, "M %c%s issues %s with a warning!", COLOUR_WARNING, p->name.c_str(), target->name.c_str());
  }
  writelog("%s has been warned by %s!", target->name.c_str(), p->name.c_str());
}

void gm_reset(CommandContext& ctx) {
  Player* p = sender_of(ctx);
  Player* target = p ? moderation_target(ctx, *p, "M usage: reset id", true) : nullptr;
  if (!target) return;
  if (target == p && !p->dm) {
    net.sckSend(ctx.id, "M Now why would you want to do that?");
    return;
  }
  const int id = target->id;
  const std::string name = target->name, by = p->name;
  target->set_health(HN_IN_STOCKS, 0);
  target->set_health(HN_JAILED, 0);
  sync_health(id);
  reset_player(id);
  net.sckSend(ctx.id, "M Player position reset.");
  writelog("%s has been reset by %s!", name.c_str(), by.c_str());
}

void gm_reset_scoreboard(CommandContext& ctx) {
  reset_scores();
  net.sckSend(ctx.id, "M Scores reset.");
}

void gm_ctf_scoreboard(CommandContext& ctx) {
  if (Player* p = sender_of(ctx)) ctf_scoreboard(p->map_level);
}

constexpr struct {
  std::string_view word;
  CommandHandler handler;
} GM_WORDS[] = {
    {"robe", gm_robe},   {"gag", gm_gag},   {"ungag", gm_ungag}, {"kick", gm_kick},
    {"stocks", gm_stocks}, {"ban", gm_ban}, {"jail", gm_jail},   {"warn", gm_warn},
    {"reset", gm_reset}, {"resetscoreboard", gm_reset_scoreboard}, {"rsb", gm_reset_scoreboard},
    {"ctfscoreboard", gm_ctf_scoreboard},
};

}  // namespace

void do_gm_command(CommandContext& ctx) {
  for (const auto& entry : GM_WORDS) {
    if (entry.word == ctx.cmd) {
      entry.handler(ctx);
      return;
    }
  }
}
