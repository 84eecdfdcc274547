#include "common/log.h"
#include "social/dm_command_words.h"
#include "social/staff_commands.h"
#include "world/creatures/player.h"

void do_dm_command(CommandContext& ctx) {
  // Every word is logged before it is tested, one that matches nothing included: the log is
  // the record of what the staff did.
  writelog("DM command (%s) [%s] [%s]", ctx.player.name.c_str(), ctx.cmd.c_str(), ctx.args.c_str());
  if (const CommandRow* row = find_dm_command(ctx.cmd)) run_row(*row, ctx);
}
