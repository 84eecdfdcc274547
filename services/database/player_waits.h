#pragma once
// A player whose request waits for the database's answer (his ignore list, a list shown
// him, his list read at login): his next lines are read once the answer has come, so that
// the answers reach him in the order of his requests and a line after the request finds
// what it changed. He waits at most PLAYER_DATABASE_WAIT_MS: a hung database costs him no
// more than that, and the answer comes when it comes.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "services/database/query_thread.h"

constexpr int64_t PLAYER_DATABASE_WAIT_MS = 2000;

void player_waits_for_database(int slot);
void database_answered_player(int slot);
// Whether the slot's next lines wait for now.
bool player_waiting_for_database(int slot);

// ask_database for a player's request: his lines wait for the answer.
template <class R>
bool ask_database_for_player(int slot, const char* what, std::function<R()> work,
                             std::function<void(std::optional<R>)> answer) {
  const bool handed_in = ask_database<R>(what, std::move(work), [slot, answer = std::move(answer)](std::optional<R> r) {
    database_answered_player(slot);
    answer(std::move(r));
  });
  if (handed_in) player_waits_for_database(slot);
  return handed_in;
}
