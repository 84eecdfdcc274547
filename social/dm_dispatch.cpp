#include "common/log.h"
#include "services/players_online.h"
#include "social/dm_command_words.h"
#include "social/staff_commands.h"
#include "world/creatures/player.h"

void do_dm_command(CommandContext& ctx) {
  const Player* p = in_game_player(ctx.id);
  if (!p) return;
  // Every word is logged before it is tested, one that matches nothing included: the log is
  // the record of what the staff did.
  writelog("DM command (%s) [%s] [%s]", p->name.c_str(), ctx.cmd.c_str(), ctx.args.c_str());
  if (CommandHandler handler = find_dm_command(ctx.cmd)) handler(ctx);
}
