#include "server/dispatcher.h"

#include <cstdarg>

#include "actions/player_timer.h"
#include "common/config.h"
#include "common/log.h"
#include "common/net/frame.h"
#include "common/program.h"
#include "common/utils.h"
#include "platform/clock.h"
#include "rules/status_effects.h"
#include "services/game_clock.h"
#include "services/messages.h"
#include "services/own_requests.h"
#include "services/player_log_budget.h"
#include "services/players_online.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

constexpr int DEFAULT_TEMP_MAP_MINUTES = 30;
constexpr int SLOWED_TURN_PAUSE_MS = 100;

// Lines that are not the player's own doing in the world (the client's periodic report,
// spending orbs, readiness, chat and a view refresh) leave meditation and peering alone.
bool is_passive_letter(char c) { return c == 'x' || c == 'H' || c == '+' || c == 'T' || c == 'F'; }

// Loading, logging in and file transfers are not activity the lag counter measures.
bool keeps_lag_count(char c) { return c == 'L' || c == 'C' || c == 'Y' || c == 'i' || c == '^' || c == '*'; }

// What any activity of the player does before his line is handled.
void note_activity(Packet& pkt, char letter) {
  Player& p = pkt.p;
  if (!is_passive_letter(letter)) {
    pkt.appearance_changed = stop_meditating(pkt.id);
    if (p.get_health(HN_PEERING) != 0) {
      p.set_health(HN_PEERING, 0);
      pkt.peering_ended = true;
    }
    if (p.get_health(HN_HIDDEN_CANT_MOVE) != 0) {
      p.set_health(HN_HIDDEN_CANT_MOVE, 0);
      pkt.appearance_changed = true;
      sync_health(pkt.id);
    } else if (pkt.peering_ended) {
      sync_health(pkt.id);
    }
  }
  if (letter == '+' || letter == 'i') p.entered = true;
  p.idle_count = 0;
  if (!keeps_lag_count(letter)) p.lag_count = 0;
  // The level counts as used; a temporary mine stays open while someone on it is active.
  if (SMap* map = get_loaded_map(p.map_level)) {
    map->last_used = game_time;
    if (map->unload_t > 0 && map->get_feat_text(0, 0) == "mine") {
      const int minutes = server_config.get_int("temp_map_time");
      map->unload_t = game_time + (minutes != 0 ? minutes : DEFAULT_TEMP_MAP_MINUTES);
    }
  }
}

// In turn-based play the clock moves on after an action, the per-player timer runs and
// the player gets his state lines.
void turn_step(int id) {
  if (!is_turn_based()) return;
  // Turn-based play has one player, in slot 0.
  const int seconds = player_table[0].get_health(HN_SLOWED) != 0 ? 2 : 1;
  for (int i = 0; i < seconds; ++i) {
    advance_clock_second();
    if (seconds > 1) platform::sleep_ms(SLOWED_TURN_PAUSE_MS);
  }
  plyr_timer();
  sync_all(id);
}

}  // namespace

PacketRow packet_row(const PacketTable& table, char letter) {
  if (letter < FIRST_PACKET_LETTER || letter > LAST_PACKET_LETTER) return {};
  return table[static_cast<size_t>(letter - FIRST_PACKET_LETTER)];
}

int dispatch_packet(const PacketTable& table, int id, const std::string& line, bool trusted) {
  TraceScope ts("process_packet");
  if (tracing_active()) {
    ts.log("data on plyr port %d", id);
    ts.log("data is: %s", loggable(line).c_str());
  }
  if (line.empty()) {
    player_log(id, "packet zero len on id %d", id);
    return LINE_STOPPED;
  }
  if (line.size() > MAX_PACKET_LENGTH) {
    player_log(id, "packet too long on id %d (len=%d)", id, static_cast<int>(line.size()));
    return LINE_STOPPED;
  }
  Player* p = in_game_player(id);
  if (!p) {
    player_log(id, "packet from id %d refused: no player in the game there", id);
    return LINE_STOPPED;
  }
  Packet pkt{id, *p, line, trusted};
  const char letter = line[0];
  note_activity(pkt, letter);
  const PacketRow row = packet_row(table, letter);
  if (!row.handler) {
    player_log(id, "Unexpected msg from player %s id=%d: %s\n", p->name.c_str(), id, loggable(line).c_str());
    return LINE_HANDLED;
  }
  if (row.condition && !row.condition(*p)) {
    refuse_packet(pkt, "%s", row.condition_text);
    return LINE_HANDLED;
  }
  Outcome outcome;
  {
    // What the handler does to the player is his own doing; the turn step's timers are not.
    const OwnRequestScope own(id);
    outcome = row.handler(pkt);
  }
  if (outcome == Outcome::turn) turn_step(id);
  return outcome == Outcome::stopped ? LINE_STOPPED : LINE_HANDLED;
}

int process_packet(int id, const std::string& line, bool trusted) {
  return dispatch_packet(packet_table(), id, line, trusted);
}

void refuse_packet(const Packet& pkt, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string why = vformat_bounded(200, format, args);
  va_end(args);
  player_log(pkt.id, "refused '%s' from %s (id=%d): %s", loggable(pkt.line.substr(0, 1)).c_str(), pkt.p.name.c_str(),
             pkt.id, why.c_str());
}
