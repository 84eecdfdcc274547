#include "social/commands_builtin.h"

#include <string>

#include "common/log.h"
#include "common/net/socket.h"
#include "services/dm_password.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/staff_lists.h"
#include "world/creatures/player.h"

namespace {

// Whether the player may turn dungeon master with the typed word: one of the list needs no
// password. A wrong word is not answered; a try past the budget of wrong ones is refused
// with the same words whether it was right or wrong.
bool admits_dungeon_master(int id, const std::string& typed) {
  if (staff_lists.is_dm(id)) return true;
  switch (try_dm_password(id, typed)) {
    case DmPasswordTry::right:
      return true;
    case DmPasswordTry::refused:
      send_message(id, DM_PASSWORD_TRIES_SPENT_NOTICE);
      return false;
    case DmPasswordTry::wrong:
    case DmPasswordTry::none_set:
      return false;
  }
  return false;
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
    if (!admits_dungeon_master(ctx.id, password)) return;
    p.dm = true;
    send_message(ctx.id, "DM on!");
    net.sckSend(ctx.id, "d 1");
    writelog("%s su'd to DM", p.name.c_str());
  } else {
    send_message(ctx.id, "usage: setdm 1/0 passwd");
  }
}
