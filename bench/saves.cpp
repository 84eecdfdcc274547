// What saving costs the main loop, on the bundled world's town with five players in the game,
// each owning a merchant of 200 entries, and 0, 10,000 or 40,000 items lying on the ground:
//
// BM_LeaveOnTheLoop: a player leaves (he dropped an item just before): his file is handed
// over and the save point gathered, the disk work behind the loop. BM_LeaveAsBefore is the
// way the same leave was saved until now, in the same run: his file written and synced on
// the loop, and every loaded level's whole item text made again to find the changed one,
// which was written and synced too.
//
// BM_MinuteSaveOnTheLoop: the minute's save point (one pile and one merchant changed since
// the last). BM_MinuteSaveAsBefore: the minute's save as it was, gathering every player,
// every level's item text and every owned merchant's line anew.
//
// BM_MinuteSaveWithAReceipt: the same minute's save with a move of goods through the
// database to settle (a mailed item given since the last save point): its receipt goes into
// the ledger beside the files. BM_MinuteSaveWhole and BM_MinuteSaveWholeWithAReceipt time
// the save point with its disk work, the ledger's file included.
//
// BM_SaveAfterALoad: the minute's save point after the town was loaded again in play (its
// piles read from its item file) and one pile and a merchant changed; the item rows of the
// town were made ahead beforehand, a share a pass, as the main loop makes them (counter
// longest_ahead_pass_cpu_ms, the most processor time one such pass took; untimed in the
// save's figure). BM_SaveAfterALoadAsBefore: the same
// save point as it was made until now, every line of the town made in it: the way a save
// point due right after the load was made until now.
//
// BM_SaveDueRightAfterALoad: the minute's save falls due in the pass of the load, as it does
// when a level is loaded just before the save (the first one after start comes while the
// players enter and the staff load levels): the save point waits while the passes make the
// town's rows ahead, then is made. Its figure is the processor time of the longest of those
// passes (the one that falls due, the ones that make rows, the one that saves), to be
// set against BM_SaveAfterALoadAsBefore; counter passes: how many there were.
//
// Each reports its loop time per save (wall, the writer's own work waited for outside the
// timing) and the growth order over the items on the ground; the ratio of the two of a
// pair is the change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_server.h"
#include "bench/brief_run.h"
#include "common/config.h"
#include "common/id_pool.h"
#include "common/items/item_list.h"
#include "platform/atomic_file.h"
#include "platform/cpu_time.h"
#include "platform/state_store.h"
#include "server/world_save.h"
#include "services/database/goods_moves.h"
#include "social/goods_receipts.h"
#include "social/receipt_ledger.h"
#include "social/merchant_files.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/lookups.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/creatures/player_file.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

constexpr int kPlayers = 5, kMerchantStock = 200;
constexpr int kBread = 0xc0;
// Loaves per pile: the town's open squares take 40,000 items so.
constexpr int kPile = 40;

struct SaveWorld {
  SaveWorld() : world(DREL_RUN_DIR, "") {
    if (!world.ready || !players.connect(kPlayers) || monsters.load_bases() != 0) return;
    set_kept_player_merchant_lines({});
    SMap* town = get_loaded_map(InProcessWorld::TOWN);
    if (!town) return;
    for (int slot = 0; slot < kPlayers; ++slot) {
      InProcessWorld::place_player(slot, "Saver" + std::to_string(slot), 5 + slot, 5);
      const int id = sentient_ids.allocate(false);
      Monster* m = monsters.add_merchant(id, 0x21d, 5 + slot, 7, InProcessWorld::TOWN, MERCH_PLAYER_MERCHANT, false);
      if (!m) return;
      m->owner_name = player_table[slot].name;
      m->name = m->owner_name + "'s gear";
      m->inventory = std::make_unique<ItemList>();
      item_list_node* last = nullptr;
      for (int n = 1; n <= kMerchantStock; ++n) last = m->inventory->append_after(last, Item(0x177, n), 1 + n % 7, 5 + n);
      merchants.push_back(id);
    }
    // Start-up's work: the store open, everything saved once.
    if (!start_saving() || save_world() != 0) return;
    ready = true;
  }

  // The items lying on the town's open squares: `count` loaves in piles of kPile (fewer when
  // the town has not squares enough); the number laid.
  int lay_items(int count) {
    SMap* town = get_loaded_map(InProcessWorld::TOWN);
    for (int y = 0; y < town->height; ++y)
      for (int x = 0; x < town->width; ++x)
        while (town->get_item_ptr(x, y)) town->remove_item(x, y);
    int laid = 0;
    for (int y = 0; y < town->height && laid < count; ++y)
      for (int x = 0; x < town->width && laid < count; ++x)
        for (int k = 0; k < kPile && laid < count; ++k, ++laid) town->add_item(x, y, 1, Item(kBread, k + 1), false, -1, "");
    save_world();
    return laid;
  }

  // A player's act: a loaf from his pack to the ground beside him and back, alternately.
  void act(int slot) {
    SMap* town = get_loaded_map(InProcessWorld::TOWN);
    Player& p = player_table[slot];
    if (flip_) {
      town->add_item(p.x, p.y + 1, 1, Item(kBread), false, -1, "");
    } else {
      town->remove_item(p.x, p.y + 1);
    }
    player_inventories[slot].add(Item(kBread), 1, 1);
    flip_ = !flip_;
    if (Monster* m = get_monster_ptr(merchants[static_cast<size_t>(slot)])) m->inventory->add(Item(0x100), 1, 1);
  }

  InProcessWorld world;
  BenchPlayers players;
  std::vector<int> merchants;
  bool ready = false;
  bool flip_ = true;
};

SaveWorld& save_world_of_bench() {
  static SaveWorld w;
  return w;
}

// The owned merchants' file as the save made it until now: every line anew.
std::string owned_merchants_as_before() {
  std::string content;
  monsters.refresh_list();
  for (const Monster* m : monsters.get_list())
    if (m && m->typ == MON_MERCHANT && !m->owner_name.empty()) content += owned_merchant_line(*m);
  return content;
}

// The minute's save as it was, its files captured and handed to the save's thread.
void minute_save_as_before() {
  platform::write_file_atomically("etc/plyrmerchs.txt", owned_merchants_as_before());
  for (int slot = 0; slot < kPlayers; ++slot)
    platform::write_file_atomically(player_file_path("splayers", player_table[slot].name),
                                    player_file_text(player_table[slot], &player_inventories[slot]));
  SMap* town = get_loaded_map(InProcessWorld::TOWN);
  platform::write_file_atomically(town->get_items_filename(), town->items_text());
}

// Runs `loop_part` once per iteration, timed, with `prepare` and the disk work behind the
// loop outside the timing.
void measure(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& loop_part) {
  SaveWorld& w = save_world_of_bench();
  if (!w.ready) return state.SkipWithError("the bundled world, the players or their merchants did not load");
  const int laid = w.lay_items(static_cast<int>(state.range(0)));
  state.counters["items_on_the_ground"] = laid;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    loop_part();
    state.PauseTiming();
    finish_world_save();
    state.ResumeTiming();
  }
  // The growth order is fitted over the items on the ground (one more, so that none counts).
  state.SetComplexityN(laid + 1);
}

void BM_LeaveOnTheLoop(benchmark::State& state) {
  SaveWorld& w = save_world_of_bench();
  measure(
      state, [&] { w.act(0); },
      [&] {
        plr::save(player_table[0], &player_inventories[0], "splayers");
        run_saves();
      });
}

void BM_LeaveAsBefore(benchmark::State& state) {
  SaveWorld& w = save_world_of_bench();
  measure(
      state, [&] { w.act(0); },
      [&] {
        platform::write_file_atomically(player_file_path("splayers", player_table[0].name),
                                        player_file_text(player_table[0], &player_inventories[0]));
        SMap* town = get_loaded_map(InProcessWorld::TOWN);
        const std::string text = town->items_text();
        benchmark::DoNotOptimize(std::hash<std::string>{}(text));
        platform::write_file_atomically(town->get_items_filename(), text);
      });
}

void BM_MinuteSaveOnTheLoop(benchmark::State& state) {
  SaveWorld& w = save_world_of_bench();
  measure(state, [&] { w.act(1); }, [] { start_world_save(); });
}

void BM_MinuteSaveAsBefore(benchmark::State& state) {
  SaveWorld& w = save_world_of_bench();
  measure(state, [&] { w.act(1); }, [] { write_behind(minute_save_as_before); });
}

// A mailed item given since the last save point: its receipt waits to be gathered.
void give_a_mailed_item(SaveWorld& w) {
  w.act(1);
  static int row = 0;
  GoodsMove claim;
  claim.outcome = MoveOutcome::done;
  claim.receipt = new_receipt();
  claim.receipt_kept = true;
  goods_received(claim, RECEIPT_MAIL, ++row);
}

void BM_MinuteSaveWithAReceipt(benchmark::State& state) {
  SaveWorld& w = save_world_of_bench();
  measure(state, [&] { give_a_mailed_item(w); }, [] { start_world_save(); });
}

void BM_MinuteSaveWhole(benchmark::State& state) {
  SaveWorld& w = save_world_of_bench();
  measure(state, [&] { w.act(1); }, [] {
    start_world_save();
    finish_world_save();
  });
}

void BM_MinuteSaveWholeWithAReceipt(benchmark::State& state) {
  SaveWorld& w = save_world_of_bench();
  measure(state, [&] { give_a_mailed_item(w); }, [] {
    start_world_save();
    finish_world_save();
  });
}

// The town loaded again, as a player's entry loads a level in play: its piles read anew
// from its item file. Then a player's act changes a pile and a merchant.
void load_the_town_again(SaveWorld& w) {
  SMap* town = get_loaded_map(InProcessWorld::TOWN);
  for (int y = 0; y < town->height; ++y)
    for (int x = 0; x < town->width; ++x) town->destroy_pile(x, y);
  town->load_items();
  w.act(1);
}

void BM_SaveAfterALoad(benchmark::State& state) {
  SaveWorld& w = save_world_of_bench();
  int64_t longest_ahead_us = 0;
  measure(
      state,
      [&] {
        load_the_town_again(w);
        for (;;) {
          const int64_t start_us = platform::thread_usage().cpu_us;
          const uint64_t before = get_loaded_map(InProcessWorld::TOWN)->item_cells_made();
          make_item_rows_ahead();
          longest_ahead_us = std::max(longest_ahead_us, platform::thread_usage().cpu_us - start_us);
          if (get_loaded_map(InProcessWorld::TOWN)->item_cells_made() == before) break;
        }
      },
      [] { start_world_save(); });
  state.counters["longest_ahead_pass_cpu_ms"] = static_cast<double>(longest_ahead_us) / 1000;
}

void BM_SaveAfterALoadAsBefore(benchmark::State& state) {
  SaveWorld& w = save_world_of_bench();
  // Until now the save point made every row of the loaded town itself, as this does.
  measure(state, [&] { load_the_town_again(w); }, [] {
    get_loaded_map(InProcessWorld::TOWN)->prepare_item_rows();
    start_world_save();
  });
}

void BM_SaveDueRightAfterALoad(benchmark::State& state) {
  SaveWorld& w = save_world_of_bench();
  if (!w.ready) return state.SkipWithError("the bundled world, the players or their merchants did not load");
  const int laid = w.lay_items(static_cast<int>(state.range(0)));
  state.counters["items_on_the_ground"] = laid;
  int64_t passes = 0;
  for (auto _ : state) {
    load_the_town_again(w);
    const SMap* town = get_loaded_map(InProcessWorld::TOWN);
    int64_t longest_us = 0;
    // The pass of the load, where the save falls due, then the loop's passes until it is made.
    int64_t start_us = platform::thread_usage().cpu_us;
    start_world_save();
    longest_us = platform::thread_usage().cpu_us - start_us;
    for (bool pending = true; pending && passes < 1000000; ++passes) {
      pending = town->item_rows_pending();
      start_us = platform::thread_usage().cpu_us;
      make_item_rows_ahead();
      run_saves();
      longest_us = std::max(longest_us, platform::thread_usage().cpu_us - start_us);
    }
    state.SetIterationTime(static_cast<double>(longest_us) / 1e6);
    finish_world_save();
  }
  state.counters["passes"] = static_cast<double>(passes) / static_cast<double>(state.iterations());
  state.SetComplexityN(laid + 1);
}

#define SAVE_BENCH(name) \
  BENCHMARK(name)->Arg(0)->Arg(10000)->Arg(40000)->Iterations(unless_brief(30, 2))->UseRealTime()->Complexity()

SAVE_BENCH(BM_LeaveOnTheLoop);
SAVE_BENCH(BM_LeaveAsBefore);
SAVE_BENCH(BM_MinuteSaveOnTheLoop);
SAVE_BENCH(BM_MinuteSaveAsBefore);
SAVE_BENCH(BM_MinuteSaveWithAReceipt);
SAVE_BENCH(BM_MinuteSaveWhole);
SAVE_BENCH(BM_MinuteSaveWholeWithAReceipt);
SAVE_BENCH(BM_SaveAfterALoad);
SAVE_BENCH(BM_SaveAfterALoadAsBefore);
BENCHMARK(BM_SaveDueRightAfterALoad)->Arg(0)->Arg(10000)->Arg(40000)->Iterations(unless_brief(30, 2))->UseManualTime();

}  // namespace
