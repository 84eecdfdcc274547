#pragma once
// A player whose request waits for the database's answer (his ignore list, a list shown
// him, his list read at login): his next lines are read once the answer has come, so that
// the answers reach him in the order of his requests and a line after the request finds
// what it changed. He waits at most PLAYER_DATABASE_WAIT_MS: a hung database costs him no
// more than that, and the answer comes when it comes.
//
// A player's requests not yet answered are his share of the database's queue: at most
// PLAYER_DATABASE_SHARE of them at once, so that one who floods it meets the refusal
// himself while the others' requests and the server's own work still find room.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "common/id_pool.h"
#include "services/database/query_thread.h"

constexpr int64_t PLAYER_DATABASE_WAIT_MS = 2000;
constexpr int PLAYER_DATABASE_SHARE = 24;
static_assert(static_cast<size_t>(MAX_PLAYERS * PLAYER_DATABASE_SHARE) <= MAX_WAITING_DATABASE_JOBS / 2,
              "every player's full share leaves half the queue to the server's own work");

void player_waits_for_database(int slot);
void database_answered_player(int slot);
// Whether the slot's next lines wait for now.
bool player_waiting_for_database(int slot);
// Whether the slot has room in its share for one more request; the first refusal until
// his requests are answered is logged.
bool player_share_has_room(int slot, const char* what);

// ask_database for a player's request: his lines wait for the answer. False, as for a full
// queue, when his share is full.
template <class R>
bool ask_database_for_player(int slot, const char* what, std::function<R()> work,
                             std::function<void(std::optional<R>)> answer) {
  if (!player_share_has_room(slot, what)) return false;
  const bool handed_in = ask_database<R>(what, std::move(work), [slot, answer = std::move(answer)](std::optional<R> r) {
    database_answered_player(slot);
    answer(std::move(r));
  });
  if (handed_in) player_waits_for_database(slot);
  return handed_in;
}
