// The database work the main loop does, against a MariaDB server the bench starts for
// itself on this machine (a healthy local server, its settings as installed but for
// memory), with five players in the game on loopback connections.
//
// The work runs on the database's own thread: each bench times the whole of it (handed in,
// run and answered) and, as "loop_us", what the loop's call alone costs, which is all the
// loop waits. Baseline: one "select 1" round trip through the thread, in the same run. The
// chat pull runs every second and the kill records of a player once a minute; a write of
// the kill records taking 11 ms or more is logged as slow. The main loop pass is measured
// in wall time with the database present and absent; its clock moves 10 ms a pass, so the
// timers fire as often per pass as in play.
//
// The players' merchants and mail: the stock published each minute (50 merchants of 40
// entries, one insert each) against 2,000 "select 1" round trips on the thread; the
// purchases (every 10 s) and a player's mail (once a minute) with nothing waiting, against
// one round trip. The item definitions are the bundled world's.
//
// A mailed item handed out, from the select that finds it to its receipt's end: as it was
// before the ledger of receipts (arg 0: the claim with a receipt deleted at its commit) and
// now (arg 1: the claim's receipt kept, the item given, the receipt settled once the files
// hold it; without the store of waiting files that is at once), in the same run.
//
// A login with twenty parcels waiting for the account, handed out by the bundled world's
// delivery bot (post_login: a look, then a hand-over, twenty times): each iteration runs it
// as it was (each look a question the loop waits for, queued behind the hand-overs before
// it) and as it is now (the looks answered from what the login read before the character
// entered), the database healthy or slow (each claim held `slow_ms` by a trigger). The loop's
// time in the bot is what holds every other player; `ratio_loop` is now against before.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_server.h"
#include "bench/brief_run.h"
#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/program.h"
#include "platform/clock.h"
#include "server/database/connection.h"
#include "server/database/cross_server_chat.h"
#include "server/database/deliveries.h"
#include "server/main_loop.h"
#include "services/database/kills.h"
#include "services/database/queries.h"
#include "services/database/query_thread.h"
#include "services/game_clock.h"
#include "services/server_state.h"
#include "services/database/goods_moves.h"
#include "services/inventory.h"
#include "social/goods_receipts.h"
#include "social/merchant_purchases.h"
#include "social/merchant_stock_publication.h"
#include "social/priority_mail.h"
#include "tests/database/test_mariadb.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

namespace {

constexpr int kPlayers = 5;
constexpr int kPassMs = 10;
constexpr const char* kServerId = "B1";

// Set up once, the first time a bench asks for it.
class BenchDatabase {
 public:
  BenchDatabase() {
    program_kind = PROGRAM_SERVER;
    if (!folder.ok) {
      error = "no working folder";
      return;
    }
    try {
      owned_mariadb = std::make_unique<TestMariaDb>();
    } catch (const std::exception& e) {
      error = e.what();
      return;
    }
    if (!mariadb().start()) {
      error = mariadb().error();
      return;
    }
    if (!load_item_definitions()) {
      error = "the bundled world's item definitions did not load";
      return;
    }
    mariadb().configure(server_config);
    server_config.set("server_id", kServerId);
    connect_database();
    const int64_t deadline = platform::now_ms() + 60000;
    while (database_state() != DatabaseState::connected && platform::now_ms() < deadline) platform::sleep_ms(10);
    if (database_state() != DatabaseState::connected || !players.connect(kPlayers)) {
      error = "no connection to the database or no players";
      return;
    }
    platform::set_fake_clock(0);
    start_clock = 0;
    start_game_clock();
    ready = true;
  }
  ~BenchDatabase() { close_database(); }

  TestMariaDb& mariadb() { return *owned_mariadb; }

  static bool load_item_definitions() {
    const std::filesystem::path here = std::filesystem::current_path();
    std::error_code ec;
    std::filesystem::current_path(DREL_RUN_DIR, ec);
    const bool loaded = !ec && wl.reload() == 0;
    std::filesystem::current_path(here, ec);
    return loaded;
  }

  BenchFolder folder;
  std::unique_ptr<TestMariaDb> owned_mariadb;  // its constructor throws without a folder of its own
  BenchPlayers players;
  std::string error;
  bool ready = false;
};

BenchDatabase& bench_database() {
  static BenchDatabase server;
  return server;
}

bool set_up(benchmark::State& state) {
  if (bench_database().ready && database_state() == DatabaseState::connected) return true;
  state.SkipWithError(("no database to measure: " + bench_database().error).c_str());
  return false;
}

// One "select 1" through the database's thread, waited for.
bool select_one() { return ask_database_now<bool>("select 1", [] { return db_execute("select 1"); }).value_or(false); }

// The loop's call and then the rest of the work: the loop's part in `loop_us`.
template <typename Work>
void timed(Work work, int64_t& loop_us) {
  const auto start = std::chrono::steady_clock::now();
  work();
  loop_us += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  finish_database_jobs(60000);
}

void BM_SelectOneRoundTrip(benchmark::State& state) {
  if (!set_up(state)) return;
  for (auto _ : state) {
    if (!select_one()) return state.SkipWithError("select 1 failed");
  }
}
BENCHMARK(BM_SelectOneRoundTrip)->UseRealTime();

// Rows for this server waiting in the chat table, as other servers leave them.
std::string chat_rows(int count) {
  std::string values;
  for (int i = 0; i < count; ++i) {
    if (i > 0) values += ",";
    values += "('" + std::string(kServerId) + "', 'account" + std::to_string(i % 7) +
              "', 'PD:(global): a line of chat from another server, " + std::to_string(i) + "')";
  }
  return "insert into chat (chat_to_server_id, chat_from_account, chat_text) values " + values;
}

void BM_PullCrossServerChat(benchmark::State& state) {
  if (!set_up(state)) return;
  BenchDatabase& bench = bench_database();
  const int rows = static_cast<int>(state.range(0));
  const std::string fill = chat_rows(rows);
  int64_t loop_us = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.players.drain();
    if (rows > 0 && !bench.mariadb().exec(fill)) return state.SkipWithError("cannot fill the chat table");
    state.ResumeTiming();
    timed([] { pull_cross_server_chat(); }, loop_us);
  }
  state.counters["loop_us"] = benchmark::Counter(static_cast<double>(loop_us), benchmark::Counter::kAvgIterations);
  if (bench.mariadb().value("select count(*) from chat") != "0") state.SkipWithError("the pull left rows behind");
  bench.players.drain();
}
BENCHMARK(BM_PullCrossServerChat)->ArgName("rows")->Arg(0)->Arg(100)->UseRealTime();

// A player's kills since the last write: 5 monsters (a busy minute) and 50, each already
// with today's row after the first run (so updates, as through most of a day).
void BM_UpdateKills(benchmark::State& state) {
  if (!set_up(state)) return;
  const int entries = static_cast<int>(state.range(0));
  Player& p = player_table[0];
  std::vector<int64_t> ms;  // each write, handed in and done
  int64_t loop_us = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < entries; ++i) p.kills[std::to_string(0x200 + i) + "::monster_" + std::to_string(i)] = 1;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    timed([] { update_kills(0); }, loop_us);
    ms.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    if (!p.kills.empty()) return state.SkipWithError("the kills were not written");
  }
  state.counters["loop_us"] = benchmark::Counter(static_cast<double>(loop_us), benchmark::Counter::kAvgIterations);
  state.counters["p50_ms"] = percentile(ms, 0.50);
  state.counters["p99_ms"] = percentile(ms, 0.99);
  state.counters["max_ms"] = percentile(ms, 1.0);
  state.counters["rows"] = std::atof(bench_database().mariadb().value("select count(*) from kills").c_str());
}
BENCHMARK(BM_UpdateKills)->ArgName("entries")->Arg(5)->Arg(50)->UseRealTime();

// One pass of the main loop without its sleep, with the database connected or not.
void BM_MainLoopPassDatabase(benchmark::State& state) {
  if (!set_up(state)) return;
  BenchDatabase& bench = bench_database();
  const bool present = state.range(0) != 0;
  if (!present) close_database();
  MainLoop loop;
  int64_t now_ms = platform::now_ms();
  std::vector<int64_t> pass_ns;
  pass_ns.reserve(1 << 20);
  for (auto _ : state) {
    now_ms += kPassMs;
    platform::set_fake_clock(now_ms);
    const auto before = std::chrono::steady_clock::now();
    loop.pass();
    pass_ns.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - before)
                          .count());
    if (pass_ns.size() % 1000 == 0) {
      state.PauseTiming();
      bench.players.drain();
      state.ResumeTiming();
    }
  }
  if (!present) {
    connect_database();
    finish_database_jobs(60000);
    const int64_t deadline = platform::now_ms() + 60000;
    while (database_state() != DatabaseState::connected && platform::now_ms() < deadline) platform::sleep_ms(10);
  }
  state.counters["p50_us"] = percentile(pass_ns, 0.50) / 1e3;
  state.counters["p99_us"] = percentile(pass_ns, 0.99) / 1e3;
  state.counters["p999_us"] = percentile(pass_ns, 0.999) / 1e3;
}
BENCHMARK(BM_MainLoopPassDatabase)->ArgName("database")->Arg(0)->Arg(1)->UseRealTime()->MinTime(unless_brief(2.0, 0.01));

// `round_trips` "select 1" in a row on the database's thread, waited for to their end
// however long a busy machine makes them (a player's wait would give up at
// DATABASE_WAIT_MS); false when one failed.
bool select_ones(int round_trips) {
  auto ok = std::make_shared<bool>(false);
  const bool handed_in = submit_database_job(
      "select 1 round trips",
      [ok, round_trips] {
        for (int i = 0; i < round_trips; ++i)
          if (!db_execute("select 1")) return;
        *ok = true;
      },
      nullptr);
  return handed_in && finish_database_jobs(60000) && *ok;
}

// The baseline of the publication: as many round trips as it has inserts.
void BM_TwoThousandSelectOne(benchmark::State& state) {
  if (!set_up(state)) return;
  for (auto _ : state)
    if (!select_ones(2000)) return state.SkipWithError("select 1 failed");
}
BENCHMARK(BM_TwoThousandSelectOne)->UseRealTime()->Unit(benchmark::kMillisecond);

constexpr int kMerchants = 50, kEntries = 40, kFirstMerchantId = 900000;

// The first `count` item codes the world defines, from the weapons on.
std::vector<Item> defined_items(int count) {
  std::vector<Item> items;
  for (int code = 1; code < 0x1000 && static_cast<int>(items.size()) < count; ++code)
    if (wl.get_def(Item(code)) && !wl.get_full_name(Item(code)).empty()) items.push_back(Item(code));
  return items;
}

// Gold-paid player merchants, each with 40 items of the world (weapons and armour among
// them, so that skill and grade names are published) besides its gold and tokens.
bool place_player_merchants() {
  const std::vector<Item> items = defined_items(kEntries);
  if (static_cast<int>(items.size()) < kEntries) return false;
  for (int i = 0; i < kMerchants; ++i) {
    auto* m = new Monster();
    m->id = kFirstMerchantId + i;
    m->name = "Owner" + std::to_string(i) + "'s gear";
    m->owner_name = "Owner" + std::to_string(i);
    m->typ = MON_MERCHANT;
    m->treasure = static_cast<uint32_t>(MERCH_PLAYER_MERCHANT);
    m->x = 10 + i;
    m->y = 20;
    m->map_name = "Riverford";
    m->inventory = std::make_unique<ItemList>();
    for (int n = 0; n < kEntries; ++n) m->inventory->add(items[static_cast<size_t>(n)], 1 + n % 7, 5 + n * 3);
    m->inventory->add(Item(BASE_GOLD_COINS), 250);
    m->inventory->add(Item(BASE_MERCHANT_TOKEN), 2);
    monsters.table.push_front(m->id, m);
    monsters.enum_array.push_back(m);
  }
  return true;
}

int64_t elapsed_us(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since).count();
}

// The time of `round_trips` "select 1" in a row on the database's thread, the hand-over
// included; -1 when one failed.
int64_t select_one_us(int round_trips) {
  const auto start = std::chrono::steady_clock::now();
  return select_ones(round_trips) ? elapsed_us(start) : -1;
}

// The machine is shared and its load moves: each run of the work is followed by its
// baseline, so that the ratio compares times taken under the same load.
void BM_PublishFiftyMerchantsOfForty(benchmark::State& state) {
  if (!set_up(state)) return;
  if (monsters.get_by_id(kFirstMerchantId) == nullptr && !place_player_merchants())
    return state.SkipWithError("the world defines fewer than 40 items");
  std::vector<int64_t> publish_us, baseline_us;
  int64_t loop_us = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    timed([] { dump_player_merchants_to_db(); }, loop_us);
    publish_us.push_back(elapsed_us(start));
    state.PauseTiming();
    baseline_us.push_back(select_one_us(2000));
    state.ResumeTiming();
    if (baseline_us.back() < 0) return state.SkipWithError("select 1 failed");
  }
  const std::string rows = bench_database().mariadb().value("select count(*) from pmerchdump");
  if (rows != std::to_string(kMerchants * kEntries)) return state.SkipWithError(("published rows: " + rows).c_str());
  const double publish = percentile(publish_us, 0.50), baseline = percentile(baseline_us, 0.50);
  state.counters["publish_ms_p50"] = publish / 1e3;
  state.counters["select1_x2000_ms_p50"] = baseline / 1e3;
  state.counters["ratio_to_2000_select1"] = publish / baseline;
  // The loop's pass is 10 ms: what share of one the loop's call takes.
  state.counters["loop_share_of_a_pass"] =
      static_cast<double>(loop_us) / static_cast<double>(publish_us.size()) / (kPassMs * 1e3);
}
BENCHMARK(BM_PublishFiftyMerchantsOfForty)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(unless_brief(7, 1));

// Work with nothing to do, each call followed by one "select 1" round trip: the ratio of
// their total times.
template <typename Work>
void against_one_round_trip(benchmark::State& state, Work work) {
  int64_t work_us = 0, baseline_us = 0, loop_us = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    timed(work, loop_us);
    work_us += elapsed_us(start);
    state.PauseTiming();
    const int64_t one = select_one_us(1);
    state.ResumeTiming();
    if (one < 0) return state.SkipWithError("select 1 failed");
    baseline_us += one;
  }
  state.counters["ratio_to_1_select1"] = static_cast<double>(work_us) / static_cast<double>(std::max<int64_t>(1, baseline_us));
  state.counters["loop_us"] = benchmark::Counter(static_cast<double>(loop_us), benchmark::Counter::kAvgIterations);
}

// Players in the game and nothing waiting: the purchases' one select.
void BM_PurchasesWithNothingWaiting(benchmark::State& state) {
  if (!set_up(state)) return;
  if (bench_database().mariadb().value("select count(*) from pmerchbuyreq") != "0")
    return state.SkipWithError("the purchases table is not empty");
  against_one_round_trip(state, [] { check_pmerchbuyreq_table(); });
}
BENCHMARK(BM_PurchasesWithNothingWaiting)->UseRealTime()->Iterations(unless_brief(2000, 20));

// A player in the game with no mail and no deliveries: the two selects.
void BM_MailWithNothingWaiting(benchmark::State& state) {
  if (!set_up(state)) return;
  if (bench_database().mariadb().value("select count(*) from attachment") != "0")
    return state.SkipWithError("the attachments table is not empty");
  against_one_round_trip(state, [] { check_mail(0); });
  bench_database().players.drain();
}
BENCHMARK(BM_MailWithNothingWaiting)->UseRealTime()->Iterations(unless_brief(2000, 20));

// Before the ledger: the waiting row selected and claimed with a receipt deleted at the
// commit, then the item given on the loop.
void hand_out_as_before() {
  auto found = std::make_shared<std::optional<int>>();
  submit_database_job(
      "mail as before",
      [found] {
        std::optional<DbRows> rows = db_query("select attNr from mail, attachment where mailNr=attMailNr and "
                                              "attReceived=0 and binary mailTo='Player0' and mailPriority=1");
        if (!rows || !rows->next()) return;
        const std::optional<int64_t> number = rows->int_column(0, 1, INT32_MAX);
        if (!number) return;
        const GoodsMove move = run_goods_move("update attachment set attReceived=1 where attNr=" +
                                              std::to_string(*number) + " and attReceived=0");
        if (move.outcome == MoveOutcome::done) *found = static_cast<int>(*number);
        // The deliveries to the character, looked for in the same run.
        db_query("select delItem, delQty, delNr from delivery where delServer='B1' and delToIsAccount=0 and binary "
                 "delTo='Player0' and delReceived=0");
      },
      [found](bool) {
        if (*found) give_item(0, Item(0x6), 2, true);
      });
  finish_database_jobs(60000);
}

// Now: the mail check as the loop runs it, and the receipt settled.
void hand_out_with_a_receipt() {
  check_mail(0);
  finish_database_jobs(60000);
  keep_settling_receipts();
  finish_database_jobs(60000);
}

void BM_MailHandOut(benchmark::State& state) {
  if (!set_up(state)) return;
  TestMariaDb& db = bench_database().mariadb();
  load_receipts();
  keep_settling_receipts();  // what an earlier run left: nothing
  finish_database_jobs(60000);
  const std::string mailed_to = player_table[0].name;
  common_config.set("max_inventory", 60);
  int mail = 0;
  for (auto _ : state) {
    state.PauseTiming();
    player_inventories[0].clear();
    ++mail;
    if (!db.exec("insert into mail (mailNr, mailTo, mailFrom, mailServer, mailPriority) values (" +
                 std::to_string(mail) + ", '" + mailed_to + "', 'Bench', '" + kServerId + "', 1)") ||
        !db.exec("insert into attachment (attMailNr, attItem, attQty) values (" + std::to_string(mail) + ", '6', '2')"))
      return state.SkipWithError("the mail could not be written");
    state.ResumeTiming();
    if (state.range(0) == 0)
      hand_out_as_before();
    else
      hand_out_with_a_receipt();
  }
  const bool handed_out = db.value("select count(*) from attachment where attReceived=0") == "0";
  const bool settled = db.value("select count(*) from moveReceipt") == "0";
  db.exec("delete from attachment");
  db.exec("delete from mail");
  player_inventories[0].clear();
  bench_database().players.drain();
  if (!handed_out) state.SkipWithError("an item was not handed out");
  if (!settled) state.SkipWithError("a receipt was not settled");
}
BENCHMARK(BM_MailHandOut)->ArgName("receipt_kept")->Arg(0)->Arg(1)->UseRealTime()->Iterations(unless_brief(300, 5));

constexpr int kParcels = 20;
constexpr const char* kParcelAccount = "account0";

// The bundled world's delivery bot with the given look; the loop's time in it.
template <typename Look>
int64_t delivery_bot_us(Look look) {
  const auto start = std::chrono::steady_clock::now();
  for (int parcel = 0; parcel < kParcels; ++parcel) {
    Item item;
    int qty = 0;
    look(item, qty);
    if (qty == 0) break;
    deliveries_send_one(0);
  }
  return elapsed_us(start);
}

// As it was: the look a question the loop waits for (at most DATABASE_WAIT_MS).
int64_t login_bot_as_before_us() {
  return delivery_bot_us([](Item& item, int& qty) {
    const std::optional<Delivery> first =
        ask_database_now<std::optional<Delivery>>("delivery check", [] {
          return first_waiting_delivery(kParcelAccount);
        }).value_or(std::nullopt);
    if (!first) return;
    item = Item(first->item_text);
    qty = first->quantity;
  });
}

// Now: the login reads the waiting rows on the database's thread (the character waits for
// it, the loop does not), and the looks answer from them.
int64_t login_bot_now_us() {
  auto read = std::make_shared<std::optional<std::vector<Delivery>>>();
  ask_database<std::optional<std::vector<Delivery>>>(
      "login records", [] { return waiting_deliveries(kParcelAccount); },
      [read](std::optional<std::optional<std::vector<Delivery>>> rows) { *read = rows.value_or(std::nullopt); });
  finish_database_jobs(60000);
  const LoginDeliveries login(0, *read);
  return delivery_bot_us([](Item& item, int& qty) { deliveries_check(0, item, qty); });
}

void BM_LoginWithTwentyParcels(benchmark::State& state) {
  if (!set_up(state)) return;
  TestMariaDb& db = bench_database().mariadb();
  const int64_t slow_ms = state.range(0);
  db.exec("drop trigger if exists slow_claims");
  if (slow_ms > 0 && !db.exec("create trigger slow_claims before update on delivery for each row set @slow = sleep(" +
                              std::to_string(static_cast<double>(slow_ms) / 1000.0) + ")"))
    return state.SkipWithError(("the slow trigger: " + db.error()).c_str());
  load_receipts();
  common_config.set("max_inventory", 60);
  std::string parcels;
  for (int i = 0; i < kParcels; ++i)
    parcels += std::string(i ? ", " : "") + "('" + kParcelAccount + "', 1, '6', 1)";
  std::vector<int64_t> loop_before_us, loop_now_us, whole_before_us, whole_now_us;
  bool all_given = true;
  for (auto _ : state) {
    for (const bool now : {false, true}) {
      state.PauseTiming();
      player_inventories[0].clear();
      db.exec("delete from delivery");
      if (!db.exec("insert into delivery (delTo, delToIsAccount, delItem, delQty) values " + parcels))
        return state.SkipWithError("the parcels could not be written");
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      (now ? loop_now_us : loop_before_us).push_back(now ? login_bot_now_us() : login_bot_as_before_us());
      finish_database_jobs(60000);
      (now ? whole_now_us : whole_before_us).push_back(elapsed_us(start));
      state.PauseTiming();
      all_given = all_given && player_inventories[0].get_qty(Item(0x6)) == kParcels;
      keep_settling_receipts();
      finish_database_jobs(60000);
      bench_database().players.drain();
      state.ResumeTiming();
    }
  }
  db.exec("drop trigger if exists slow_claims");
  db.exec("delete from delivery");
  player_inventories[0].clear();
  if (!all_given) return state.SkipWithError("a login did not hand out its twenty parcels");
  const double before = percentile(loop_before_us, 0.50), now = percentile(loop_now_us, 0.50);
  state.counters["loop_ms_before_p50"] = before / 1e3;
  state.counters["loop_ms_now_p50"] = now / 1e3;
  state.counters["loop_ms_before_max"] = percentile(loop_before_us, 1.0) / 1e3;
  state.counters["loop_ms_now_max"] = percentile(loop_now_us, 1.0) / 1e3;
  state.counters["ratio_loop"] = now / std::max(1.0, before);
  state.counters["whole_ms_before_p50"] = percentile(whole_before_us, 0.50) / 1e3;
  state.counters["whole_ms_now_p50"] = percentile(whole_now_us, 0.50) / 1e3;
}
BENCHMARK(BM_LoginWithTwentyParcels)
    ->ArgName("slow_ms")
    ->Arg(0)
    ->Arg(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(unless_brief(30, 1));

}  // namespace
