#include "services/player_log_budget.h"

#include <array>
#include <cstdarg>
#include <cstdint>

#include "common/log.h"
#include "common/utils.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

namespace {

struct Budget {
  int64_t minute_start = 0;  // curr_s of the minute's first line
  int written = 0, left_out = 0;
  std::string name;  // who the minute's lines were about
};

std::array<Budget, MAX_PLAYERS> budgets;

Budget* budget_of(int id) { return id >= 0 && id < MAX_PLAYERS ? &budgets[static_cast<size_t>(id)] : nullptr; }

void close_minute(int id, Budget& b) {
  if (b.left_out > 0)
    writelog("player %s id=%d: %d refused or suspect request lines left out of the log this minute", b.name.c_str(), id,
             b.left_out);
  b = Budget();
}

// Whether one more line fits in the slot's minute; counts it either way.
bool take_line(int id) {
  Budget* b = budget_of(id);
  if (!b) return true;
  if (b->written + b->left_out > 0 && curr_s - b->minute_start >= PLAYER_LOG_MINUTE_SECONDS) close_minute(id, *b);
  if (b->written + b->left_out == 0) {
    b->minute_start = curr_s;
    const Player* p = get_player_ptr(id, false);
    b->name = p ? p->name : "";
  }
  if (b->written < PLAYER_LOG_LINES_PER_MINUTE) {
    ++b->written;
    return true;
  }
  ++b->left_out;
  return false;
}

}  // namespace

void player_log(int id, const char* format, ...) {
  if (!take_line(id)) return;
  va_list args;
  va_start(args, format);
  const std::string text = vformat_bounded(LOG_TEXT_LIMIT, format, args);
  va_end(args);
  writelog("%s", text.c_str());
}

void player_log_text(int id, const std::string& text) {
  if (take_line(id)) writelog("%s", text.c_str());
}

void close_player_log_minutes() {
  for (int id = 0; id < MAX_PLAYERS; ++id) {
    Budget& b = budgets[static_cast<size_t>(id)];
    if (b.left_out > 0 && curr_s - b.minute_start >= PLAYER_LOG_MINUTE_SECONDS) close_minute(id, b);
  }
}

void reset_player_log(int id) {
  if (Budget* b = budget_of(id)) close_minute(id, *b);
}
