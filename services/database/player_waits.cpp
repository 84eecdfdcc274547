/*
 * Counts each slot's unanswered database requests; the count decides whether his next lines wait
 * and whether another request is let in. Every counted request needs one matching answer call, or
 * the slot's share stays used up.
 */
#include "services/database/player_waits.h"

#include <array>

#include "common/id_pool.h"
#include "common/log.h"
#include "platform/clock.h"
#include "world/creatures/player.h"

namespace {

struct Waiting {
  int answers_due = 0;
  int64_t since_ms = 0;
  bool refusal_logged = false;  // since his requests were last all answered
};

std::array<Waiting, MAX_PLAYERS> waiting;

Waiting* of(int slot) { return slot >= 0 && slot < MAX_PLAYERS ? &waiting[static_cast<size_t>(slot)] : nullptr; }

}  // namespace

void player_waits_for_database(int slot) {
  Waiting* w = of(slot);
  if (!w) return;
  // Only the first open request starts the clock: with requests at 1000 and 2500 ms, his lines
  // wait until 3000 at the latest, even if both are unanswered.
  if (w->answers_due++ == 0) w->since_ms = platform::now_ms();
}

void database_answered_player(int slot) {
  Waiting* w = of(slot);
  if (w && w->answers_due > 0 && --w->answers_due == 0) w->refusal_logged = false;
}

bool player_share_has_room(int slot, const char* what) {
  Waiting* w = of(slot);
  if (!w || w->answers_due < PLAYER_DATABASE_SHARE) return true;
  if (!w->refusal_logged)
    writelog("%s has %d database requests waiting: %s refused, and every request of his after it until they are answered",
             player_table[slot].name.c_str(), w->answers_due, what);
  w->refusal_logged = true;
  return false;
}

bool player_waiting_for_database(int slot) {
  const Waiting* w = of(slot);
  return w && w->answers_due > 0 && platform::now_ms() - w->since_ms < PLAYER_DATABASE_WAIT_MS;
}
