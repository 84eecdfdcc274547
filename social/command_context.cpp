#include "social/command_context.h"

namespace {

// A failed extraction would store 0 (or the range's limit) in its target: the value is read
// into a scratch variable so that the fallback stands.
int read_int(std::istream& in, int fallback) {
  int value = 0;
  return in >> value ? value : fallback;
}

}  // namespace

std::string next_word(CommandContext& ctx) {
  std::string word;
  ctx.in >> word;
  return word;
}

int next_int(CommandContext& ctx, int fallback) { return read_int(ctx.in, fallback); }

int leading_int(const std::string& word, int fallback) {
  std::istringstream in(word);
  return read_int(in, fallback);
}
