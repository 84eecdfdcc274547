#include "actions/player_timer.h"

#include "actions/connection_upkeep.h"
#include "common/id_pool.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "server/game_clock.h"
#include "world/creatures/player.h"

int64_t timer_last_tenth = 0;
int64_t timer_last_second = -1;

namespace {

void tenth_step() {
  timer_last_tenth = curr_tenths;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot)
    if (player_table[slot].in_use) count_lag(slot);
}

// One second of one slot: its steps in order; a step that removes the player ends it.
void player_second(int slot) {
  if (player_ids.is_free(slot)) return;
  if (drop_if_not_entered(slot)) return;
  if (remove_if_link_dead(slot)) return;
  // The link-dead grace is the one cool-off that counts down so far.
  count_down_link_grace(slot);
  if (remove_if_silent(slot)) return;
}

void second_step() {
  timer_last_second = curr_s;
  // What the players' seconds send leaves as one packet per player.
  net.set_group_send();
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) player_second(slot);
  net.group_send_flush();
}

}  // namespace

void plyr_timer() {
  TraceScope ts("plyr timer", false);
  if (curr_tenths - timer_last_tenth > 0) tenth_step();
  if (curr_s - timer_last_second > 0) second_step();
}
