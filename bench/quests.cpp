// The quest marker the view asks for every non-player character it shows, with 300 quests
// loaded, against one plain walk of the same quest list comparing the giver's name (the
// least any marker must do), in the same run. The player holds a handful of items and one
// start token, as a player on a quest does. And a full view update in which the player
// meets ten quest givers (their names and markers sent), against the same view with ten
// plain monsters instead.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/id_pool.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "server/view_seams.h"
#include "world/creatures/monsters.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"
#include "social/quest_npcs.h"
#include "social/quest_records.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"

namespace {

constexpr int kQuests = 300;
constexpr int kSlot = 0;

void load_quests() {
  if (quest_list.size() >= static_cast<std::size_t>(kQuests)) return;
  log_file_name = "/dev/null";
  for (int i = 0; i < kQuests; ++i) {
    auto q = std::make_unique<Quest>();
    q->id = 1 + i % 0xff;
    q->npc_name = "Giver " + std::to_string(i % 40);
    quest_list.add(std::move(q), true);
  }
  Player& p = player_table[kSlot];
  p.id = kSlot;
  p.in_use = p.entered = true;
  for (int code = 0x101; code < 0x111; ++code) player_inventories[kSlot].add(Item(code), 1);
  player_inventories[kSlot].add(make_start_token(7), 1);
}

void BM_QuestMarker(benchmark::State& state) {
  load_quests();
  Monster npc;
  npc.id = 100;
  npc.name = "Giver 7";
  for (auto _ : state) benchmark::DoNotOptimize(quests::get_npc_quest_marker(&npc, kSlot));
}
BENCHMARK(BM_QuestMarker);

// Baseline: one walk of the list comparing each giver's name.
void BM_OneWalkOfTheQuestList(benchmark::State& state) {
  load_quests();
  const std::string name = "Giver 7";
  for (auto _ : state) {
    int found = 0;
    for (const Quest* q : quest_list.records()) found += q->npc_name == name ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_OneWalkOfTheQuestList);

// ---- a view with ten quest givers, or ten plain monsters ----

constexpr int kGiverLevel = 7, kPlainLevel = 8;
constexpr int kBody = 0x203;
constexpr int kFloor = 46;
constexpr int kShown = 10;

SMap& view_level(int n, bool givers) {
  program_kind = PROGRAM_SERVER;
  if (net.sock.size() < static_cast<std::size_t>(MAX_PLAYERS)) net.sckListen(0, MAX_PLAYERS);
  install_view_services();
  MonsterBase& b = monsters.bases[kBody - FIRST_MONSTER_CODE];
  b.code = kBody;
  b.name = "townsman";
  b.align = 'g';
  b.hp = 10;
  levels[static_cast<std::size_t>(n)] = std::make_unique<SMap>();
  SMap& map = *levels[static_cast<std::size_t>(n)];
  map.level = n;
  map.set_size(40, 40, false);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) map.set_tile(x, y, kFloor);
  for (int i = 0; i < kShown; ++i) {
    Monster* m = monsters.add(sentient_ids.allocate(false), kBody, 15 + i, 18, n);
    if (!m) continue;
    map.set_sent_data(m->x, m->y, m->id, m->code, m);
    if (!givers) continue;
    m->quest_npc = m->named = true;
    m->name = "Giver " + std::to_string(i);
  }
  return map;
}

void view_update(benchmark::State& state, int level, bool givers) {
  load_quests();
  SMap* loaded = get_loaded_map(level);
  SMap& map = loaded ? *loaded : view_level(level, givers);
  Player& p = player_table[kSlot];
  p.mov_to(20, 20);
  p.map_level = static_cast<short>(level);
  map.set_sent_data(20, 20, kSlot, 0, &p);
  net.set_group_send();
  for (auto _ : state) {
    // Met for the first time: the names (and markers) go with the update.
    for (int id = FIRST_SENTIENT_ID; id < FIRST_SENTIENT_ID + 64; ++id) p.forget_name(id);
    compute_and_send_fov(&p, 0, 0, 0);
    for (std::string& g : net.group_buffer) g.clear();
  }
  net.group_depth = 0;
}

void BM_ViewWithTenQuestGivers(benchmark::State& state) { view_update(state, kGiverLevel, true); }
void BM_ViewWithTenPlainMonsters(benchmark::State& state) { view_update(state, kPlainLevel, false); }
BENCHMARK(BM_ViewWithTenQuestGivers);
BENCHMARK(BM_ViewWithTenPlainMonsters);

}  // namespace
