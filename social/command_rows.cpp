#include "social/command_rows.h"

#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/staff_lists.h"
#include "social/clans.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"

namespace {

// The one account that may run a line as a dungeon master with "sudo". The name alone
// grants nothing: the account must also be on this server's dungeon-master list, since
// anybody may hold an account of that name on some server.
constexpr const char* SUPER_USER_ACCOUNT = "qorvanth";

bool has(unsigned set, unsigned flag) { return (set & flag) != 0; }

}  // namespace

CommandIndex::CommandIndex(const CommandRow* begin, const CommandRow* end) {
  for (const CommandRow* row = begin; row != end; ++row) first_of_.emplace(row->word, row);  // an earlier row stays
}

const CommandRow* CommandIndex::find(std::string_view word) const {
  const auto it = first_of_.find(word);
  return it == first_of_.end() ? nullptr : it->second;
}

bool meets_needs(unsigned needs, const CommandContext& ctx) {
  Player* p = in_game_player(ctx.id);
  if (!p) return false;
  if (has(needs, need::dead) && p->hp > 0) return false;
  if (has(needs, need::alive) && p->hp <= 0) return false;
  if (has(needs, need::out_of_stocks) && p->get_health(HN_IN_STOCKS) != 0) return false;
  if (has(needs, need::clan_officer) && clans.get_member_rank(p->name, "") > CLAN_OFFICER) return false;
  if (has(needs, need::clan_leader) && !clans.is_clan_leader(p->name)) return false;
  if (has(needs, need::game_master) && !p->dm && !ctx.is_gm) return false;
  if (has(needs, need::dungeon_master) && !p->dm) return false;
  if (has(needs, need::super_user) &&
      (p->account_name != SUPER_USER_ACCOUNT || !staff_lists.has_dm_account(p->account_name)))
    return false;
  return true;
}

void run_row(const CommandRow& row, CommandContext& ctx) {
  Player* p = in_game_player(ctx.id);
  if (!p) return;
  if (has(row.needs, need::out_of_stocks) && p->get_health(HN_IN_STOCKS) != 0) return send_message(ctx.id, STOCKS_REFUSAL);
  if (!meets_needs(row.needs, ctx)) {
    if (row.refusal) send_message(ctx.id, row.refusal);
    return;
  }
  // Past his budget of emotes what the command would announce to others is not said.
  if (row.speaks && !take_emote_line(ctx.id, ctx.args.size())) return;
  row.handler(ctx);
}
