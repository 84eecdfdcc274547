#include "services/player_log_budget.h"

#include <array>
#include <cstdarg>
#include <cstdint>

#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

namespace {

// One minute of one kind of lines of a slot.
struct Minute {
  int64_t start = 0;  // curr_s of the minute's first line
  int written = 0, left_out = 0;
  size_t bytes = 0;
  std::string name;  // who the minute's lines were about

  bool open() const { return written + left_out > 0; }
  bool over() const { return open() && curr_s - start >= PLAYER_LOG_MINUTE_SECONDS; }
};

struct Budget {
  Minute log, chat;
};

std::array<Budget, MAX_PLAYERS> budgets;

Budget* budget_of(int id) { return id >= 0 && id < MAX_PLAYERS ? &budgets[static_cast<size_t>(id)] : nullptr; }

void close_log_minute(int id, Minute& m) {
  if (m.left_out > 0)
    writelog("player %s id=%d: %d refused or suspect request lines left out of the log this minute", m.name.c_str(), id,
             m.left_out);
  m = Minute();
}

void close_chat_minute(int id, Minute& m) {
  if (m.left_out > 0)
    writelog("player %s id=%d: %d lines of speech dropped this minute", m.name.c_str(), id, m.left_out);
  m = Minute();
}

// The minute the line falls in, begun when none is open.
Minute& current(int id, Minute& m, void (*close)(int, Minute&)) {
  if (m.over()) close(id, m);
  if (!m.open()) {
    m.start = curr_s;
    const Player* p = get_player_ptr(id, false);
    m.name = p ? p->name : "";
  }
  return m;
}

// Whether one more line fits in the slot's minute; counts it either way.
bool take_line(int id) {
  Budget* b = budget_of(id);
  if (!b) return true;
  Minute& m = current(id, b->log, close_log_minute);
  if (m.written < PLAYER_LOG_LINES_PER_MINUTE) {
    ++m.written;
    return true;
  }
  ++m.left_out;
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

bool take_chat_line(int id, size_t bytes) {
  Budget* b = budget_of(id);
  if (!b) return false;
  Minute& m = current(id, b->chat, close_chat_minute);
  if (m.written < PLAYER_CHAT_LINES_PER_MINUTE && m.bytes + bytes <= PLAYER_CHAT_BYTES_PER_MINUTE) {
    ++m.written;
    m.bytes += bytes;
    return true;
  }
  if (m.left_out++ == 0) net.sckSend(id, "M %s", CHAT_DROPPED_NOTICE);
  return false;
}

void close_player_log_minutes() {
  for (int id = 0; id < MAX_PLAYERS; ++id) {
    Budget& b = budgets[static_cast<size_t>(id)];
    if (b.log.left_out > 0 && b.log.over()) close_log_minute(id, b.log);
    if (b.chat.left_out > 0 && b.chat.over()) close_chat_minute(id, b.chat);
  }
}

void reset_player_log(int id) {
  if (Budget* b = budget_of(id)) {
    close_log_minute(id, b->log);
    close_chat_minute(id, b->chat);
  }
}
