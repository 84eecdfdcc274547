// The player's own state lines: health, statistics, equipment and polymorph form.
#include "common/net/socket.h"
#include "services/messages.h"
#include "services/server_levels.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"

// Each function here looks up the player of the id, builds a line from the current record and
// sends it to that same player; when the lookup gives null, nothing is sent.
void sync_health(int id) {
  Player* p = get_player_ptr(id, false);
  if (p) net.sckSend(id, p->mk_health_line());
}

void sync_stats(int id) {
  Player* p = get_player_ptr(id, false);
  // The arena answer comes from the table in force, so a fake table set by a test decides it too.
  if (p) net.sckSend(id, p->mk_stats_line(server_levels().is_arena(p->map_level)));
}

void sync_all(int id) {
  sync_stats(id);
  sync_health(id);
}

void sync_arms(int id) {
  Player* p = get_player_ptr(id, false);
  if (p) net.sckSend(id, p->mk_arms_sync());
}

void sync_polymorph(int id) {
  Player* p = get_player_ptr(id, false);
  if (!p) return;
  // The form's code goes out in hexadecimal without a prefix: 26 is sent as 1a. The arguments must
  // keep the order of the format.
  net.sckSend(id, "y %x %d %d %d %d %d %d %d %f %f %f", static_cast<unsigned>(p->polymorph_code), p->poly_thaco,
              p->poly_ac, p->poly_dice, p->poly_sides, p->poly_magic_resistance, p->poly_move_delay,
              p->poly_attack_delay, static_cast<double>(p->poly_str_factor),
              static_cast<double>(p->poly_dex_factor), static_cast<double>(p->poly_intel_factor));
}
