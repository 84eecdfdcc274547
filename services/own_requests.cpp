#include "services/own_requests.h"

#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/player.h"

namespace {

// The slot whose request is being handled; -1 while the server acts on its own.
int requesting_slot = -1;

}  // namespace

OwnRequestScope::OwnRequestScope(int id) : outer_(requesting_slot) { requesting_slot = id; }
OwnRequestScope::~OwnRequestScope() { requesting_slot = outer_; }
bool handling_own_request(int id) { return id >= 0 && id == requesting_slot; }

bool refuse_own_move_in_stocks(int slot) {
  Player* p = in_game_player(slot);
  if (!p || slot != requesting_slot || p->get_health(HN_IN_STOCKS) == 0) return false;
  send_message(slot, STOCKS_REFUSAL);
  return true;
}
