// The party panel and the ships in the view. A member's "p 1" line to the four others of a
// party of five, against four plain messages of a line of the same length in the same run.
// And the full view update of a pilot with four passengers aboard his ship (each passenger
// hidden under the pilot, the hull shown as his health), against the same update with the
// view's ship and flag-game seams left neutral.
//
// The lines are gathered by the transport's group send and dropped, so the figures leave
// out scrambling, compression and the socket.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/gathered_lines.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "server/view_seams.h"
#include "services/messages.h"
#include "social/parties.h"
#include "social/ships.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"
#include "world/view/view_services.h"

namespace {

constexpr int kLevel = 7;
constexpr int kFloor = 46;
constexpr int kX = 30, kY = 30;

// Five players of one party on a plain level, the first the pilot of a ship the others
// ride, all on his square.
struct Crew {
  Crew() {
    program_kind = PROGRAM_SERVER;
    log_file_name = "/dev/null";
    if (net.sock.size() < static_cast<size_t>(MAX_PLAYERS)) net.sckListen(0, MAX_PLAYERS);
    levels[kLevel] = std::make_unique<SMap>();
    SMap& map = *levels[kLevel];
    map.level = kLevel;
    map.set_size(60, 60, false);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) map.set_tile(x, y, kFloor);
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
      Player& p = player_table[slot];
      p.reset();
      p.id = slot;
      p.name = "Sailor" + std::to_string(slot);
      p.in_use = p.entered = true;
      p.hp = 10;
      p.party = 4242;
      p.mov_to(kX, kY);
      p.map_level = kLevel;
    }
    ship = ships.add_ship(0, 0, kX, kY, kLevel);
    for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
      player_table[slot].ship_id = ship;
      player_table[slot].set_health(slot == 0 ? HN_PILOT : HN_PASSENGER, -1);
    }
    map.set_sent_data(kX, kY, 0, 0, &player_table[0]);
  }
  int ship = 0;
};

Crew& crew() {
  static Crew c;
  return c;
}

void BM_PartyInfoToFourMembers(benchmark::State& state) {
  crew();
  Gathered lines;
  for (auto _ : state) {
    send_party_info(0, false);
    benchmark::DoNotOptimize(lines.take());
  }
}
BENCHMARK(BM_PartyInfoToFourMembers);

// The baseline: four messages of a line as long as the member's "p 1" line.
void BM_FourMessagesOfTheSameLength(benchmark::State& state) {
  crew();
  Gathered lines;
  send_party_member_line(1, 0);
  const size_t length = lines.take();
  const std::string text(length > 2 ? length - 2 : 1, 'x');  // "M " and the text
  for (auto _ : state) {
    for (int to = 1; to < MAX_PLAYERS; ++to) send_message(to, text);
    benchmark::DoNotOptimize(lines.take());
  }
}
BENCHMARK(BM_FourMessagesOfTheSameLength);

void pilot_view(benchmark::State& state) {
  crew();
  Gathered lines;
  for (auto _ : state) {
    compute_and_send_fov(&player_table[0], 0, 0, 0);
    benchmark::DoNotOptimize(lines.take());
  }
}

void BM_PilotViewWithFourPassengers(benchmark::State& state) {
  install_view_services();
  pilot_view(state);
}
BENCHMARK(BM_PilotViewWithFourPassengers);

// The baseline: the same update while the view knows of no ships and no teams.
void BM_PilotViewWithNeutralSeams(benchmark::State& state) {
  install_view_services();
  const ViewServices neutral;
  view_services.same_ship = neutral.same_ship;
  view_services.ship_hull_percent = neutral.ship_hull_percent;
  view_services.ctf_team = neutral.ctf_team;
  view_services.send_party_member_info = neutral.send_party_member_info;
  pilot_view(state);
  install_view_services();
}
BENCHMARK(BM_PilotViewWithNeutralSeams);

}  // namespace
