// Costs of a player's state lines and of the player file. The server builds the 'H' and
// '@' lines of every player after most changes, and writes every player file at each world
// save; each is measured beside the plain C work on the same number of bytes (snprintf for
// the lines and the file text, fread for loading).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_folder.h"
#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/program.h"
#include "platform/atomic_file.h"
#include "world/creatures/player.h"
#include "world/creatures/player_file.h"

namespace {

// A small world written to a temporary folder, loaded, and removed again; a folder for the
// player files that lives as long as the program.
struct BenchWorld {
  std::filesystem::path players;
  bool loaded = false;

  BenchWorld() {
    program_kind = PROGRAM_SERVER;
    log_file_name = "/dev/null";
    const std::filesystem::path dir = make_bench_folder("creatures");
    players = make_bench_folder("players");
    if (dir.empty() || players.empty()) {
      remove_bench_folder(dir);
      return;
    }
    std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::create_directories(dir / "dat");
    std::filesystem::current_path(dir);
    std::ofstream("dat/skills.txt") << "swords\ts\tstrength\tn\tn\tw\t1\ty\t1\n"
                                       "magic\tm\tintelligence\tn\tn\tm\t2\tn\t3\n"
                                       "unarmed\tu\tdexterity\tn\ty\tm\t3\tn\t2\n"
                                       "tactics\tt\tstrength\tn\ty\tw\t4\tn\t1\n";
    std::ofstream("dat/classes.txt") << "Warrior\tw\t\tr\th\nMage\tm\t\tm\tl\n";
    std::ofstream("dat/races.txt") << "Orc\twm\t120\t90\t80\t100\t100\t120\t50\t100\t100\t150\t100\t100\t110\t150\t200\t"
                                      "y\t1c0\t1d0\tBrutes\n";
    std::ofstream("dat/buffs.txt") << "1\tMight\t10\t2\t5\n2\tVigour\t20\t4\t10%\n3\tShielding\t30\t7\t4\n";
    std::ofstream("dat/spells.txt") << "1\theal\tMinor Heal\theal\tnone\t1\t1\twm\tm\tmagic\t0\t5\t0\tautotarget\ty\t0\t1d8"
                                       "\t\t4\ty\n";
    std::ofstream("dat/weapons.txt") << "10\tm\ts\tswords\tlong_sword\tm\t2d6\t1\t100\tw\t3.5\t2.0\twm\t0\t4\n";
    std::ofstream("dat/wearable.txt") << "30\tleather_cap\ta\th\t1\t20\tl\tl\ta\t0.5\twm\t10\n"
                                         "31\tplate_mail\ta\ta\t8\t500\th\tm\ta\t20\twm\t11\n"
                                         "32\tround_shield\ta\ts\t3\t50\tm\tw\ta\t5\twm\t12\n"
                                         "34\tgold_ring\ta\tr\t0\t100\ta\tm\tj\t0.1\twm\t14\n";
    common_config.set("stats", "strength,dexterity,intelligence");
    sc.load();
    spells.load();
    wl.reload();
    loaded = buffs.load() == 3 && sc.max_skills() == 4 && wl.is_legit(Item(0x31)) && spells.get_spell_id("heal") == 1;
    std::filesystem::current_path(old);
    remove_bench_folder(dir);
  }

  ~BenchWorld() { remove_bench_folder(players); }

  static BenchWorld& world() {
    static BenchWorld w;
    return w;
  }
};

// A well-equipped character with statuses, buffs, binds and spells, and a full inventory.
Player& full_player() {
  static Player p = [] {
    Player q;
    q.mknew(0, "Benchmark", "1a0", "0", "", "M", "0");
    q.str = 41.5f;
    q.dex = 33.25f;
    q.intel = 28.75f;
    q.lvl = 17;
    q.weapon = make_code(0x10, 1, MP_WEAPON_BONUS, 3);
    q.armour = Item(0x31);
    q.hat = Item(0x30);
    q.shield = Item(0x32);
    q.ring1 = make_code(0x34, 7, MP_STR_BONUS, 2);
    for (int hn = 0; hn < MAXHEALTHNUMS; hn += 5) q.health[hn] = static_cast<short>(100 + hn);
    q.health[HN_CRIMINAL] = 0;
    q.my_buffs = {{1, 8}, {2, -1}, {3, 25}};
    for (int i = 0; i < MAX_BINDS; i += 3) q.item_binds[i] = Item(0x30 + i % 5);
    for (int i = 0; i < MAX_BINDS; ++i) q.spell_binds[i] = i % 2 ? 1 : -1;
    for (int i = 0; i < sc.max_skills(); ++i) q.skills[i] = 12.5f * (i + 1);
    q.learn_spell("heal");
    q.perks[PERK_BLOCK] = true;
    q.hp = q.get_hp_max();
    return q;
  }();
  return p;
}

const ItemList& full_inventory() {
  static ItemList list;
  if (list.count == 0)
    for (int i = 0; i < 60; ++i) list.add(make_code(0x30 + i % 5, i % 8, 0, 0), 1 + i, 1, true);
  return list;
}

bool ready(benchmark::State& state) {
  if (BenchWorld::world().loaded) return true;
  state.SkipWithError("the bench world did not load");
  return false;
}

// Formats `bytes` bytes of numbers with snprintf, as the writers format theirs.
size_t snprintf_bytes(char* buf, size_t size, size_t bytes) {
  size_t n = 0;
  for (int i = 0; n < bytes; ++i) {
    const int w = std::snprintf(buf + n, size - n, "%d:", -30000 + (i & 1023));
    n += static_cast<size_t>(w);
  }
  return n;
}

void BM_StateLines(benchmark::State& state) {
  if (!ready(state)) return;
  Player& p = full_player();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string stats = p.mk_stats_line(false);
    const std::string health = p.mk_health_line();
    bytes = stats.size() + health.size();
    benchmark::DoNotOptimize(stats.data());
    benchmark::DoNotOptimize(health.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StateLines);

void BM_StateLinesSnprintfBaseline(benchmark::State& state) {
  if (!ready(state)) return;
  Player& p = full_player();
  const size_t bytes = p.mk_stats_line(false).size() + p.mk_health_line().size();
  char buf[4096];
  for (auto _ : state) {
    benchmark::DoNotOptimize(snprintf_bytes(buf, sizeof buf, bytes));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_StateLinesSnprintfBaseline);

void BM_PlayerFileText(benchmark::State& state) {
  if (!ready(state)) return;
  Player& p = full_player();
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = player_file_text(p, &full_inventory());
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PlayerFileText);

void BM_PlayerFileSnprintfBaseline(benchmark::State& state) {
  if (!ready(state)) return;
  const size_t bytes = player_file_text(full_player(), &full_inventory()).size();
  std::string buf(bytes + 64, '\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(snprintf_bytes(buf.data(), buf.size(), bytes));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PlayerFileSnprintfBaseline);

// The whole save: the text, a temporary file, its flush to the disk and the rename.
void BM_SavePlayer(benchmark::State& state) {
  if (!ready(state)) return;
  Player& p = full_player();
  const std::string dir = BenchWorld::world().players.string() + "/";
  for (auto _ : state) {
    if (plr::save(p, &full_inventory(), dir) != 0) {
      state.SkipWithError("save failed");
      break;
    }
  }
}
BENCHMARK(BM_SavePlayer)->Unit(benchmark::kMicrosecond);

// Baseline: the same bytes written the same safe way, without building them.
void BM_SaveAtomicWriteBaseline(benchmark::State& state) {
  if (!ready(state)) return;
  const std::string text = player_file_text(full_player(), &full_inventory());
  const std::string path = BenchWorld::world().players.string() + "/baseline.txt";
  for (auto _ : state) {
    if (!platform::write_file_atomically(path, text)) {
      state.SkipWithError("write failed");
      break;
    }
  }
}
BENCHMARK(BM_SaveAtomicWriteBaseline)->Unit(benchmark::kMicrosecond);

// The folder holding the full player's file, written once; empty (and the bench skipped)
// when that failed.
std::string saved_player_dir(benchmark::State& state) {
  if (!ready(state)) return "";
  const std::string dir = BenchWorld::world().players.string() + "/";
  if (plr::save(full_player(), &full_inventory(), dir) == 0) return dir;
  state.SkipWithError("save failed");
  return "";
}

void BM_LoadPlayer(benchmark::State& state) {
  const std::string dir = saved_player_dir(state);
  if (dir.empty()) return;
  Player p;
  for (auto _ : state) {
    p.reset();
    if (p.load("Benchmark", dir) != 0) {
      state.SkipWithError("load failed");
      break;
    }
  }
}
BENCHMARK(BM_LoadPlayer)->Unit(benchmark::kMicrosecond);

// Baseline: opening the same file and reading its bytes.
void BM_LoadFreadBaseline(benchmark::State& state) {
  const std::string dir = saved_player_dir(state);
  if (dir.empty()) return;
  const std::string path = dir + "Benchmark.plr";
  std::string buf(1 << 16, '\0');
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
      state.SkipWithError("open failed");
      break;
    }
    benchmark::DoNotOptimize(std::fread(buf.data(), 1, buf.size(), f));
    std::fclose(f);
  }
}
BENCHMARK(BM_LoadFreadBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
