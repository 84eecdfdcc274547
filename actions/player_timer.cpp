#include "actions/player_timer.h"

#include <algorithm>
#include <string>

#include "actions/connection_upkeep.h"
#include "actions/hazards.h"
#include "actions/meditation.h"
#include "actions/player_second.h"
#include "actions/regeneration.h"
#include "common/id_pool.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "rules/queued_casts.h"
#include "rules/square_moves.h"
#include "services/database/kills.h"
#include "services/database/subscriptions.h"
#include "services/game_clock.h"
#include "services/mail_services.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "services/server_state.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

int64_t timer_last_tenth = 0;
int64_t timer_last_second = -1;

namespace {

constexpr int ANNOUNCE_EVERY = 10;
constexpr int WOLF_FORM_GAIN = 2, WOLF_FORM_MAX = 60;
constexpr int SUN_PROTECTION_STILL_SECONDS = 3;
constexpr int WORLD_TIME_RESENT_AT = 30;  // minute of each game hour

// The bounce of a player who stepped onto another player's square: back to where he came
// from, unless he is aboard a ship meanwhile (then the bounce is dropped).
void count_down_bounce(int slot) {
  Player& p = player_table[slot];
  if (p.bounce_tenths <= 0 || --p.bounce_tenths > 0) return;
  if (p.get_health(HN_PASSENGER) != 0 || p.get_health(HN_PILOT) != 0) return;
  const int level = p.map_level;
  send_player_to_xy(slot, p.bounce_x, p.bounce_y, false);
  update_everyones_fov(level);
}

void tenth_step() {
  timer_last_tenth = curr_tenths;
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    if (!player_table[slot].in_use) continue;
    const PeerLogScope peer(slot);
    ++player_table[slot].lag_count;
    count_down_bounce(slot);
    if (player_table[slot].in_use) log_lag(slot);
  }
}

void shut_down_now() {
  server_msg("Server shutting down now! Should be back up shortly.", COLOUR_WARNING, -1);
  quit_flag = 1;
}

bool burns_in_sunlight(Player& p) {
  if (p.hp <= 0 || p.is_dm() || !p.is_vampyric()) return false;
  SMap* level = get_loaded_map(p.map_level);
  if (!level || !level->is_sunny()) return false;
  if (p.get_health(HN_HELD) != 0 && p.get_health(HN_BLIND) != 0 && p.get_health(HN_INVISIBLE) != 0) return false;
  return p.get_health(HN_SUN_PROTECTION) == 0 || p.seconds_since_step < SUN_PROTECTION_STILL_SECONDS;
}

// Each running cool-off one second less; two of them take an invitation with them.
void count_down_cooloffs(PlayerSecond& ps, Player& p) {
  for (int k = 0; k < CO_MAX_COOLOFFS; ++k) {
    if (p.cooloffs[k] <= 0 || --p.cooloffs[k] > 0) continue;
    ps.statuses_changed = true;
    if (k == CO_INVITE) p.party_invite_from = -1;
    if (k == CO_CLAN_INVITE) p.clan_invite_from = -1;
  }
}

// The slower chores, one at most a second, on the player's own seconds (counted from his
// connection) so that the players' chores fall apart.
void staggered_chore(PlayerSecond& ps, Player& p) {
  switch (p.online_seconds % 60) {
    case 0:
    case 20:
    case 40:
      if (p.offences > 0) --p.offences;
      refresh_subscriber(ps.id);
      break;
    case 1: case 6: case 11: case 16: case 21: case 26: case 31: case 36: case 41: case 46: case 51: case 56:
      choke(ps);
      break;
    case 2: case 8: case 13: case 18: case 23: case 28: case 32: case 38: case 43: case 48: case 53: case 58:
      tick_mana_or_energy(ps);
      break;
    case 3: decay_non_stat_bonuses(ps); break;
    case 5: case 15: case 25: case 35: case 45: case 55: suffer_poison(ps); break;
    case 7: mail_services.check(ps.id); break;
    case 14: case 34: case 54: decay_stat_bonuses(ps); break;
    default: break;
  }
}

void send_changes(const PlayerSecond& ps) {
  if (ps.full_sync) {
    sync_all(ps.id);
    return;
  }
  if (ps.statuses_changed) sync_health(ps.id);
  if (ps.stats_changed) sync_stats(ps.id);
}

// The steps of one in-game player's second, from the sunlight test on. A step that can
// take him out of the game is followed by a look at whether the slot still holds him; the
// frame ends when it does not.
void living_second(int slot) {
  PlayerSecond ps(slot);
  Player* p = ps.player();
  ++p->seconds_since_step;
  SMap* level = get_loaded_map(p->map_level);
  p->in_arena = level && level->is_arena();
  ps.in_sunlight = burns_in_sunlight(*p);

  if (p->hp > 0) {
    regenerate_hp(ps);
    regenerate_mana(ps);
  }
  count_down_statuses(ps);
  if (!(p = ps.player())) return;
  // A player the countdown killed (bleeding) casts nothing more this second.
  if (p->hp > 0) run_queued_casts(slot);
  if (!(p = ps.player())) return;
  decay_rage(ps);
  meditate(ps);
  if (!(p = ps.player())) return;
  p->decrement_buffs();
  apply_hazards(ps);
  if (!(p = ps.player())) return;
  count_down_cooloffs(ps, *p);
  if (world_time % 60 == WORLD_TIME_RESENT_AT) send_world_time(slot);
  if (p->get_health(HN_WEREWOLF_FORM) != 0 && p->get_health(HN_LYCANTHROPY) == 0)
    p->cooloffs[CO_WOLF_FORM] = std::min(p->cooloffs[CO_WOLF_FORM] + WOLF_FORM_GAIN, WOLF_FORM_MAX);
  if (remove_if_silent(slot)) return;
  if (curr_s % 60 == 0) {
    ++p->age;
    minute_of_hunger(ps);
    if (!(p = ps.player())) return;
  }
  if (curr_s % 60 == p->kill_update_second) update_kills(slot);
  apply_buffs_over_time(ps);
  if (!(p = ps.player())) return;
  if (p->hp > 0) {
    staggered_chore(ps, *p);
    if (!ps.player()) return;
  }
  send_changes(ps);
}

void player_second(int slot) {
  if (player_ids.is_free(slot)) return;
  // What his second logs (his lag, his removal) counts against his budget.
  const PeerLogScope peer(slot);
  if (drop_if_not_entered(slot)) return;
  if (remove_if_link_dead(slot)) return;
  living_second(slot);
}

void second_step() {
  timer_last_second = curr_s;
  if (run_shutdown_countdown()) return;
  // What the players' seconds send leaves as one packet per player.
  net.set_group_send();
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) player_second(slot);
  net.group_send_flush();
}

}  // namespace

bool run_shutdown_countdown() {
  int& c = shutdown_countdown;
  if (c == 0) {
    shut_down_now();
    return true;
  }
  if (c < 0) return false;
  --c;
  if (c == 0 || count_players_online(true) == 0) {
    shut_down_now();
    return true;
  }
  if (c % ANNOUNCE_EVERY == 0 && c < SHUTDOWN_ANNOUNCED_BELOW) {
    const std::string what = restart_pending ? "restart" : "shutdown";
    server_msg("Server " + what + " in " + std::to_string(c) + " seconds! Please log off!", COLOUR_WARNING, -1);
  }
  return false;
}

void plyr_timer() {
  const bool new_tenth = curr_tenths - timer_last_tenth > 0, new_second = curr_s - timer_last_second > 0;
  // Most passes of the loop find neither: they cost two comparisons.
  if (!new_tenth && !new_second) return;
  TraceScope ts("plyr timer", false);
  if (new_tenth) tenth_step();
  if (new_second) second_step();
}
