// PLACEHOLDER until the packet dispatcher exists (see dispatcher.h).
#include "server/dispatcher.h"

#include "common/strings.h"
#include "server/players_online.h"
#include "server/sessions/login.h"
#include "world/creatures/player.h"

void process_packet(int slot, const std::string& line) {
  // The client's first "+" or "i" says it has finished loading: from then on it is shown
  // what goes to the players who are ready (events, the other servers' chat).
  const char letter = first_char(line);
  if (letter == '+' || letter == 'i') {
    if (Player* p = in_game_player(slot)) p->entered = true;
  }
  handle_session_line(slot, line);
}
