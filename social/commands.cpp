#include "social/commands.h"

#include <algorithm>
#include <array>
#include <deque>
#include <sstream>
#include <string_view>
#include <vector>

#include "common/id_pool.h"
#include "common/log.h"
#include "common/net/loggable.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/staff_lists.h"
#include "social/command_context.h"
#include "social/command_words.h"
#include "social/dm_command_words.h"
#include "social/staff_commands.h"
#include "social/staff_jobs.h"
#include "world/creatures/player.h"

namespace {

// The words whose lines are talk or a price, not orders: they are not echoed back.
bool is_echoed(const std::string& cmd) {
  return cmd != "me" && cmd != "g" && cmd != "p" && cmd != "c" && cmd != "t" && cmd != "sp";
}

// The word of a command as the dispatcher reads it: everything before its first blank.
std::string_view command_word(std::string_view command) { return command.substr(0, command.find(' ')); }

// Whether a command of the word runs to the end of its line: its argument is free text
// (command_rows.h), in the player words or in the staff sets. The test is wider than the
// words' exact match: a word in capitals, behind more slashes or cut at another blank is
// read as its free-text word too, so that no way of typing a whisper or a chat line lets
// its text run as further commands.
bool takes_free_text(std::string_view word) {
  const size_t blank = word.find_first_of(" \t\r\n\v\f");
  const std::string plain = to_lower(std::string(word.substr(0, blank)));
  const std::string bare = plain.substr(std::min(plain.find_first_not_of('/'), plain.size()));
  for (const std::string& w : {plain, bare})
    for (const CommandRow* row : {find_command(w), find_gm_command(w), find_dm_command(w)})
      if (row && row->free_text) return true;
  return false;
}

// Where the command at the start of the text ends: at its first ';', unless its word takes
// free text, which runs to the end of the line (npos).
size_t first_command_end(std::string_view text) {
  const size_t semicolon = text.find(';');
  if (semicolon == std::string::npos) return semicolon;
  return takes_free_text(command_word(text.substr(0, semicolon))) ? std::string::npos : semicolon;
}

// One command of a line, trimmed and without its one leading '/'.
std::string command_text(std::string_view piece) {
  std::string command = trim2(piece);
  if (!command.empty() && command[0] == '/') command.erase(0, 1);
  return command;
}

// The trace must not keep the dungeon-master password that "setdm" carries.
const char* traced(const std::string& line, const std::string& text) {
  return may_hold_dm_password(line) ? "[hidden]" : text.c_str();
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

// One command: its word looked up in the rows, or passed on when none knows it.
void run_command(int id, const std::string& line) {
  TraceScope trace("do command");
  Player* sender = in_game_player(id);
  if (!sender) return;
  if (tracing_active()) trace.log("line=[%s]", traced(line, line));
  const std::string cmd(command_word(line));
  const std::string args = cmd.size() < line.size() ? line.substr(cmd.size() + 1) : "";
  std::istringstream in(args);
  if (tracing_active()) trace.log("cmd=[%s] args=[%s]", cmd.c_str(), traced(line, args));
  CommandContext ctx{id, *sender, cmd, args, in, staff_lists.is_gm(id), do_command};
  if (is_echoed(cmd)) net.sckSend(id, "M /%s %s", cmd.c_str(), args.c_str());
  if (const CommandRow* row = find_command(cmd))
    run_row(*row, ctx);
  else
    pass_unknown_word(ctx);
}

// The commands of a line, in order, each without its leading '/': a free-text word's
// text is never taken apart into further commands.
std::deque<std::string> commands_of(const std::string& text) {
  std::deque<std::string> commands;
  std::string rest = command_text(text);
  while (!rest.empty()) {
    // The command runs as the word the split was decided on: it is trimmed, never
    // stripped of another '/'.
    const size_t end = first_command_end(rest);
    std::string command = end == std::string::npos ? rest : trim2(std::string_view(rest).substr(0, end));
    rest = end == std::string::npos ? std::string() : command_text(std::string_view(rest).substr(end + 1));
    if (!command.empty()) commands.push_back(std::move(command));
  }
  return commands;
}

// The commands of a line that wait for the staff job one of them started, with the name
// of the player who typed them.
struct Waiting {
  std::string player;
  std::deque<std::string> commands;
};
std::array<Waiting, MAX_PLAYERS> waiting;

// Runs the commands in order until one starts a staff job; the rest wait for its end.
void run_in_order(int id, std::deque<std::string> commands) {
  while (!commands.empty()) {
    const std::string command = std::move(commands.front());
    commands.pop_front();
    run_command(id, command);
    if (!staff_job_running(id) || commands.empty()) continue;
    const Player* p = in_game_player(id);
    if (!p) return;
    waiting[static_cast<size_t>(id)] = {p->name, std::move(commands)};
    return;
  }
}

}  // namespace

void do_command(int id, const std::string& text) { run_in_order(id, commands_of(text)); }

void run_waiting_commands(int id) {
  if (id < 0 || id >= MAX_PLAYERS) return;
  Waiting w = std::move(waiting[static_cast<size_t>(id)]);
  waiting[static_cast<size_t>(id)] = Waiting();
  // Commands typed by a player who has left since are no one else's to run.
  const Player* p = in_game_player(id);
  if (!p || p->name != w.player) return;
  run_in_order(id, std::move(w.commands));
}
