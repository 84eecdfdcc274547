#include "world/levels/level_orders.h"

#include "common/net/socket.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_services.h"

namespace {

// The move itself clears the order it carries out; one standing after it was given while
// it went on.
bool ordered_meanwhile(const Player& p, int level, int x, int y) {
  return p.ordered_level >= 0 && !(p.ordered_level == level && p.ordered_x == x && p.ordered_y == y);
}

}  // namespace

int order_player_to(int slot, int x, int y, int level) {
  Player* p = get_player_ptr(slot, false);
  // Until the server has moved him the order is the one destination his client may ask for.
  if (p) p->order_level_change(level, x, y);
  const int sent = net.sckSend(slot, "L %d %d %d", level, x, y);
  if (!p || !p->in_use || !level_services.move_player(slot, level, x, y)) return sent;
  // The move may have reached scripts: the slot's record stays where it is, its player may
  // not. An order they gave him meanwhile is the one his client is to answer now.
  if (p->in_use && !ordered_meanwhile(*p, level, x, y)) p->order_level_change(level, x, y, true);
  return sent;
}
