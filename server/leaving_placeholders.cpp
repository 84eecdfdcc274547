// PLACEHOLDERS until leaving the game exists (see leaving.h).
#include "server/leaving.h"

#include "common/id_pool.h"
#include "common/net/socket.h"
#include "world/creatures/player.h"

void eject_player(int slot) { remove_player(slot, true, true); }

void remove_player(int slot, bool, bool) {
  // The range test comes first because the slot indexes player_table below; the free test keeps a
  // repeated call from releasing the same slot twice.
  if (slot < 0 || slot >= MAX_PLAYERS || player_ids.is_free(slot)) return;
  net.close_connection(slot);
  player_ids.release(slot);
  player_table[slot].in_use = false;
  player_table[slot].entered = false;
}
