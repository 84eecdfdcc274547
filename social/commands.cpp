#include "social/commands.h"

#include <sstream>
#include <vector>

#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/staff_lists.h"
#include "social/command_context.h"
#include "social/command_words.h"
#include "social/staff_commands.h"
#include "world/creatures/player.h"

namespace {

// The words whose lines are talk or a price, not orders: they are not echoed back.
bool is_echoed(const std::string& cmd) {
  return cmd != "me" && cmd != "g" && cmd != "p" && cmd != "c" && cmd != "t" && cmd != "sp";
}

// Chat lines are never split, so that players may write ";" in them.
bool may_hold_several(const std::string& line) {
  const char first = line[0];
  return first != 'g' && first != 't' && first != 'p' && first != 'c' && line.find(';') != std::string::npos;
}

void run_each(int id, const std::string& line) {
  std::vector<std::string> fields;
  split(line, ";", fields);
  for (const std::string& field : fields) {
    std::string command = trim2(field);
    if (!command.empty() && command[0] == '/') command.erase(0, 1);
    if (!command.empty()) do_command(id, command);
  }
}

// The trace must not keep the dungeon-master password that "setdm" carries.
const char* traced(const std::string& line, const std::string& text) {
  return line.find("setdm") == std::string::npos ? text.c_str() : "[hidden]";
}

// No player command knows the word: the scripts may, and then the staff sets, whose rows
// say which of the staff may use them.
void pass_unknown_word(CommandContext& ctx) {
  script_player_script(ctx.id, ctx.cmd + " " + ctx.args);
  // The script may have removed the player.
  if (!in_game_player(ctx.id)) return;
  do_gm_command(ctx);
  // The game-master set may have changed his mode or removed him.
  if (Player* p = in_game_player(ctx.id); p && p->dm) do_dm_command(ctx);
}

}  // namespace

void do_command(int id, const std::string& text) {
  TraceScope trace("do command");
  Player* sender = in_game_player(id);
  if (!sender) return;
  const std::string line = trim2(text);
  if (tracing_active()) trace.log("line=[%s]", traced(line, line));
  if (line.empty()) return;
  if (may_hold_several(line)) {
    run_each(id, line);
    return;
  }
  const size_t blank = line.find(' ');
  const std::string cmd = line.substr(0, blank);
  const std::string args = blank == std::string::npos ? "" : line.substr(blank + 1);
  std::istringstream in(args);
  if (tracing_active()) trace.log("cmd=[%s] args=[%s]", cmd.c_str(), traced(line, args));
  CommandContext ctx{id, *sender, cmd, args, in, staff_lists.is_gm(id), do_command};
  if (is_echoed(cmd)) net.sckSend(id, "M /%s %s", cmd.c_str(), args.c_str());
  if (const CommandRow* row = find_command(cmd))
    run_row(*row, ctx);
  else
    pass_unknown_word(ctx);
}
