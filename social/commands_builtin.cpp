#include "social/commands_builtin.h"

#include <string>

#include "common/config.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/staff_lists.h"
#include "world/creatures/player.h"

namespace {

// The typed word is the server's dungeon-master password. A server without one (the
// setting empty or missing) has no password that matches.
bool is_dm_password(const std::string& typed) {
  const std::string wanted = server_config.get("dm_passwd");
  return !wanted.empty() && typed == wanted;
}

}  // namespace

// Only the super-user account comes here (its row, command_words.cpp).
void cmd_run_as_dungeon_master(CommandContext& ctx) {
  const bool was_dm = ctx.player.dm;
  ctx.player.dm = true;
  ctx.run_line(ctx.id, ctx.args);
  // The inner line may have ended the player's game; his slot then holds a reset record.
  if (Player* after = in_game_player(ctx.id); after && !was_dm) after->dm = false;
}

void cmd_pass_to_scripts(CommandContext& ctx) { script_player_script(ctx.id, ctx.args); }

void cmd_switch_dungeon_master_mode(CommandContext& ctx) {
  Player& p = ctx.player;
  const int mode = next_int(ctx, -1);
  const std::string password = next_word(ctx);
  if (mode == 0) {
    p.dm = false;
    send_message(ctx.id, "DM off!");
    net.sckSend(ctx.id, "d 0");
  } else if (mode == 1) {
    // A wrong password from a player not on the list is not answered at all.
    if (!is_dm_password(password) && !staff_lists.is_dm(ctx.id)) return;
    p.dm = true;
    send_message(ctx.id, "DM on!");
    net.sckSend(ctx.id, "d 1");
    writelog("%s su'd to DM", p.name.c_str());
  } else {
    send_message(ctx.id, "usage: setdm 1/0 passwd");
  }
}
