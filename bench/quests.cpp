// The quest marker the view asks for every non-player character it shows, with 300 quests
// loaded, against one plain walk of the same quest list comparing the giver's name (the
// least any marker must do), in the same run. The player holds a handful of items and one
// start token, as a player on a quest does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/items/item_queries.h"
#include "common/log.h"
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

}  // namespace
