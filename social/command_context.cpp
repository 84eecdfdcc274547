#include "social/command_context.h"

std::string next_word(CommandContext& ctx) {
  std::string word;
  ctx.in >> word;
  return word;
}

int next_int(CommandContext& ctx, int fallback) {
  // A failed extraction would store 0 (or the range's limit) in its target: read into a
  // scratch value so that the handler's default stands.
  int value = 0;
  return ctx.in >> value ? value : fallback;
}
