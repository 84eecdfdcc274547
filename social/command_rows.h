#pragma once
// A row of a command table: the word, its handler, what the sender must be for the handler
// to run, and what he is told when he is not. The dispatcher checks a row's needs once,
// before the handler runs, as the request letters' table does for the client's lines; a
// handler starts from a sender who meets them.
#include <string_view>
#include <unordered_map>

#include "services/own_requests.h"  // STOCKS_REFUSAL
#include "social/command_context.h"

// What a sender needs beyond being in the game, which every row needs: flags joined by "|".
namespace need {
constexpr unsigned nothing = 0;
constexpr unsigned dead = 1u << 0;  // his hit points are gone
constexpr unsigned alive = 1u << 7;  // his hit points are not gone
constexpr unsigned clan_officer = 1u << 2;  // the leader or an officer of a clan
constexpr unsigned clan_leader = 1u << 3;
constexpr unsigned game_master = 1u << 4;     // on the game-master list, or in dungeon-master mode
constexpr unsigned dungeon_master = 1u << 5;  // in dungeon-master mode
constexpr unsigned super_user = 1u << 6;      // the super-user account, on the dungeon-master list
// Not held in the stocks: the command gives or takes goods, which one held there may not.
// Its refusal is always STOCKS_REFUSAL.
constexpr unsigned out_of_stocks = 1u << 8;
}  // namespace need

struct CommandRow {
  const char* word;
  CommandHandler handler;
  unsigned needs = need::nothing;
  const char* refusal = nullptr;  // the plain reply to a sender who lacks a need; none when null
  // The argument is free text that others read (talk, a whisper, an emote, a sign, a name):
  // a command of this word runs to the end of its line, and a ';' in its text is text.
  bool free_text = false;
  // What the command announces reaches other players (a roll): each use costs a line of
  // the sender's budget of emotes (services/player_log_budget.h), and past it the command
  // does not run. The talk words charge their text themselves.
  bool speaks = false;
};
inline constexpr bool FREE_TEXT = true;
inline constexpr bool SPEAKS = true;

// The first row of each word of a table, found by the word exactly (capitals count).
class CommandIndex {
 public:
  CommandIndex(const CommandRow* begin, const CommandRow* end);
  const CommandRow* find(std::string_view word) const;  // null when no row has the word

 private:
  std::unordered_map<std::string_view, const CommandRow*> first_of_;
};

// Whether the sender of the context is in the game and meets the needs.
bool meets_needs(unsigned needs, const CommandContext& ctx);
// The row's handler when the sender meets its needs; otherwise its refusal, if it has one.
void run_row(const CommandRow& row, CommandContext& ctx);
