#pragma once
// What every slash-command handler receives: the sender and his slot, the command word and
// its arguments as typed, the stream the player words read their arguments from, and
// whether the sender is on the game-master list. The dispatcher (commands.h) makes one for
// each command it runs; a handler runs only once the dispatcher has found the sender meets
// what the command's row requires (command_rows.h).
#include <sstream>
#include <string>

class Player;

struct CommandContext {
  int id;                   // the sender's player slot (0-4)
  Player& player;           // the sender, in the game when the handler begins; after a call
                            // that may reach a script he is looked up again by id
  const std::string& cmd;   // the word, exactly as typed
  const std::string& args;  // everything after the word's blank; "" when none
  std::istringstream& in;   // the player words' argument stream over args
  bool is_gm;               // taken once, when the line began
  // Runs a further command line for the sender, as if he had typed it (the dispatcher
  // itself): what a command that runs other commands calls.
  void (*run_line)(int id, const std::string& line);
};

using CommandHandler = void (*)(CommandContext& ctx);

// The arguments of a player word. A player types words separated by blanks, a name or a
// skill and then a decimal number: they are read one at a time from the context's stream,
// each from where the last one ended. A number that cannot be read (none left, not a
// number, beyond the int range) gives the handler's fallback, and once a read has failed
// every later read fails too. The staff words are written as formatted scans, with codes
// in hexadecimal and single letters, and have their own reader (staff_arguments.h).

// The next blank-separated word; "" when none is left.
std::string next_word(CommandContext& ctx);
// The next whole number; `fallback` when none can be read there.
int next_int(CommandContext& ctx, int fallback);
// The whole number a word already read begins with ("12" of "12x"); `fallback` when it
// begins with none it can read.
int leading_int(const std::string& word, int fallback);
