// PLACEHOLDER until the packet dispatcher exists (see dispatcher.h).
#include "server/dispatcher.h"

#include "common/strings.h"
#include "server/sessions/leaving.h"
#include "server/sessions/login.h"

void process_packet(int slot, const std::string& line) {
  switch (first_char(line)) {
    case 'C':
      serverfns::get_player_connection(slot, line);
      break;
    case 'q':
      quit_game(slot);
      break;
    default:
      break;
  }
}
