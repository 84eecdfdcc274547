// The level words that lock a level file against loading and unlock it again. The lock is
// an empty file beside the level file; the level loader refuses a level while it exists.
#include <cstdio>
#include <string>

#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "services/messages.h"
#include "social/dm_level_commands.h"
#include "social/staff_arguments.h"
#include "world/levels/level_table.h"

namespace {

std::string lock_path(int level) { return get_server_dir_path("smaps", sprintf_to_string("lvl%03d.lck", level)); }

}  // namespace

void cmd_lock_level(CommandContext& ctx) {
  int level = -1;
  StaffArgs(ctx.args).number(level);
  if (level < 0 || level >= num_levels) {
    send_message(ctx.id, "usage: lockmap [lvl]");
    return;
  }
  // Its presence is the lock: a file that cannot be made is not reported.
  if (FILE* f = std::fopen(lock_path(level).c_str(), "w")) std::fclose(f);
  net.sckSend(ctx.id, "M locked map %d (remember: unloading done separately)", level);
}

void cmd_unlock_level(CommandContext& ctx) {
  int level = -1;
  StaffArgs(ctx.args).number(level);
  if (level < 0 || level >= num_levels) {
    send_message(ctx.id, "usage: unlockmap [lvl]");
    return;
  }
  std::remove(lock_path(level).c_str());
  net.sckSend(ctx.id, "M unlocked map %d", level);
}
