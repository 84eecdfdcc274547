#pragma once
// What every slash-command handler receives: the sender's slot, the command word and its
// arguments as typed, the stream the handlers read the arguments from word by word, and
// whether the sender is on the game-master list. The dispatcher (commands.h) makes one for
// each line it runs and hands it to exactly one handler, or to the scripts and the staff
// sets when no handler knows the word.
#include <sstream>
#include <string>

struct CommandContext {
  int id;                   // the sender's player slot (0-4)
  const std::string& cmd;   // the word, exactly as typed
  const std::string& args;  // everything after the word's blank; "" when none
  std::istringstream& in;   // the argument stream over args, shared by whoever reads it
  bool is_gm;               // taken once, when the line began
  // Runs a further command line for the sender, as if he had typed it (the dispatcher
  // itself): what a command that runs other commands calls.
  void (*run_line)(int id, const std::string& line);
};

using CommandHandler = void (*)(CommandContext& ctx);

// The next blank-separated word of the arguments; "" when none is left.
std::string next_word(CommandContext& ctx);
// The next whole number of the arguments; `fallback` when none can be read there (nothing
// left, not a number, out of range). Once a read has failed, every later read fails too.
int next_int(CommandContext& ctx, int fallback);
