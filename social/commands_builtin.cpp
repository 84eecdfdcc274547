#include "social/commands_builtin.h"

#include <string>

#include "common/config.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/staff_lists.h"
#include "world/creatures/player.h"

namespace {

// The one account that may run a line as a dungeon master with "sudo". The name alone
// grants nothing: the account must also be on this server's dungeon-master list, since
// anybody may hold an account of that name on some server.
constexpr const char* SUPER_USER_ACCOUNT = "qorvanth";

// The typed word is the server's dungeon-master password. A server without one (the
// setting empty or missing) has no password that matches.
bool is_dm_password(const std::string& typed) {
  const std::string wanted = server_config.get("dm_passwd");
  return !wanted.empty() && typed == wanted;
}

}  // namespace

void command_sudo(CommandContext& ctx) {
  Player* p = in_game_player(ctx.id);
  if (!p || p->account_name != SUPER_USER_ACCOUNT || !staff_lists.has_dm_account(p->account_name)) return;
  const bool was_dm = p->dm;
  p->dm = true;
  ctx.run_line(ctx.id, ctx.args);
  // The inner line may have ended the player's game; his slot then holds a reset record.
  if (Player* after = in_game_player(ctx.id); after && !was_dm) after->dm = false;
}

void command_script(CommandContext& ctx) { script_player_script(ctx.id, ctx.args); }

void command_setdm(CommandContext& ctx) {
  Player* p = in_game_player(ctx.id);
  if (!p) return;
  const int mode = next_int(ctx, -1);
  const std::string password = next_word(ctx);
  if (mode == 0) {
    p->dm = false;
    net.sckSend(ctx.id, "M DM off!");
    net.sckSend(ctx.id, "d 0");
  } else if (mode == 1) {
    // A wrong password from a player not on the list is not answered at all.
    if (!is_dm_password(password) && !staff_lists.is_dm(ctx.id)) return;
    p->dm = true;
    net.sckSend(ctx.id, "M DM on!");
    net.sckSend(ctx.id, "d 1");
    writelog("%s su'd to DM", p->name.c_str());
  } else {
    net.sckSend(ctx.id, "M usage: setdm 1/0 passwd");
  }
}
