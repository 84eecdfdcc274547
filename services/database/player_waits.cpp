#include "services/database/player_waits.h"

#include <array>

#include "platform/clock.h"
#include "common/id_pool.h"

namespace {

struct Waiting {
  int answers_due = 0;
  int64_t since_ms = 0;
};

std::array<Waiting, MAX_PLAYERS> waiting;

Waiting* of(int slot) { return slot >= 0 && slot < MAX_PLAYERS ? &waiting[static_cast<size_t>(slot)] : nullptr; }

}  // namespace

void player_waits_for_database(int slot) {
  Waiting* w = of(slot);
  if (!w) return;
  if (w->answers_due++ == 0) w->since_ms = platform::now_ms();
}

void database_answered_player(int slot) {
  Waiting* w = of(slot);
  if (w && w->answers_due > 0) --w->answers_due;
}

bool player_waiting_for_database(int slot) {
  const Waiting* w = of(slot);
  return w && w->answers_due > 0 && platform::now_ms() - w->since_ms < PLAYER_DATABASE_WAIT_MS;
}
