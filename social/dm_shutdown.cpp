// Stopping or restarting the server after a countdown, or once the last player has left.
#include <string>

#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "services/messages.h"
#include "services/server_state.h"
#include "social/dm_server_commands.h"
#include "social/staff_arguments.h"

void cmd_shut_down_server(CommandContext& ctx) {
  if (ctx.args == "empty") {
    shutdown_when_empty = true;
    send_message(ctx.id, "Server will shutdown when there are 0 players online.");
    writelog("Server will shutdown when there are 0 players online.");
    return;
  }
  int seconds = 0;
  if (!StaffArgs(ctx.args).number(seconds)) {
    send_message(ctx.id, "usage: shutdown [seconds|empty] (use -1 to abort)");
    return;
  }
  // Any number is stored: a negative one stops a running countdown, 0 stops the server at
  // the player timer's next second, and a long one runs silently until its announcements.
  shutdown_countdown = seconds;
  if (seconds < 1 || seconds >= SHUTDOWN_ANNOUNCED_BELOW) return;
  const bool restart = ctx.cmd != "shutdown";
  if (restart) restart_pending = true;
  server_msg(std::string("ATTENTION! Server is being ") + (restart ? "restarted" : "shutdown") +
                 " for maintenence in " + std::to_string(seconds) + " seconds! Please log off!",
             COLOUR_WARNING, -1);
  writelog("Shutting down in %d seconds.", seconds);
}
