// Lookup costs of the data tables read on hot paths: every cast looks a spell
// up by id or name, every step tests a map tile's terrain.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "platform/random.h"

namespace {

constexpr int kSpellCount = 600;
constexpr int kLookups = 4096;

std::string spell_name(int i) { return "spell_number_" + std::to_string(i); }

// Writes a generated data folder, loads the tables from it and removes it again. False
// when the tables did not come out as generated: the lookups would then time the
// unknown-id path instead of the real one.
bool load_tables() {
  char pattern[] = "/tmp/drel_bench_tables_XXXXXX";
  if (!mkdtemp(pattern)) return false;
  const std::filesystem::path dir = pattern;
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::create_directories(dir / "dat");
  std::filesystem::current_path(dir);
  {
    std::ofstream("dat/skills.txt") << "Magic\tm\nSwords\ts\n";
    std::ofstream("dat/classes.txt") << "Mage\tm\t\tm\tl\n";
    std::ofstream("dat/races.txt");
    std::ofstream spells_file("dat/spells.txt");
    for (int i = 0; i < kSpellCount; ++i) {
      spells_file << std::hex << i << std::dec << '\t' << spell_name(i) << "\t\tzap\t\t" << (i % 20) << '\t'
                  << (i % 7) << "\tm\tm\tMagic\t0\t5\t3\t\tn\t0\t\t\t0\tn\n";
    }
    // Map tile i: graphic i, terrain classes -1 to 4 in turn, described "tile_i" (read as "tile i").
    std::ofstream mtiles("dat/mtiles.txt");
    for (int i = 0; i < NUM_MAP_TILES; ++i)
      mtiles << i << ' ' << i << ' ' << (i % 6) - 1 << " 0 0 tile_" << i << " x\n";
  }
  const bool skills_loaded = sc.load() == 0 && sc.get_skill_nr("Magic") == 0;
  spells.load();
  const bool tiles_loaded = tiledata.load() == 0;
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  if (!skills_loaded || !tiles_loaded || spells.get_num_spells() != kSpellCount) return false;
  for (int id = 1; id < kSpellCount; ++id)
    if (spells.get_spell_str(id) != spell_name(id) || spells.get_skill(id) != 0) return false;
  for (unsigned n = 0; n < NUM_MAP_TILES; ++n)
    if (!tiledata.is_valid_map_tile(n) || tiledata.get_desc(n) != "tile " + std::to_string(n)) return false;
  return true;
}

// Loads the tables on first use; false (and the benchmark skipped) when they did not load.
bool tables_loaded(benchmark::State& state) {
  static const bool loaded = load_tables();
  if (!loaded) state.SkipWithError("the generated tables did not load");
  return loaded;
}

std::vector<int> random_numbers(int below) {
  platform::Rand15 rng(12345);
  std::vector<int> v(kLookups);
  for (int& n : v) n = rng.next() % below;
  return v;
}

void BM_SpellLookupById(benchmark::State& state) {
  if (!tables_loaded(state)) return;
  std::vector<int> ids = random_numbers(kSpellCount);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(spells.get_circle(ids[i++ & (kLookups - 1)]));
  }
}
BENCHMARK(BM_SpellLookupById);

void BM_SpellNameById(benchmark::State& state) {
  if (!tables_loaded(state)) return;
  std::vector<int> ids = random_numbers(kSpellCount);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(spells.get_spell_str(ids[i++ & (kLookups - 1)]));
  }
}
BENCHMARK(BM_SpellNameById);

// The display name, as item names ask for it: the school setting is consulted each time
// (here it names another school, so the plain name comes back).
void BM_SpellFullNameById(benchmark::State& state) {
  if (!tables_loaded(state)) return;
  common_config.set("cast_with_words_skills", "Swords,Archery");
  std::vector<int> ids = random_numbers(kSpellCount);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(spells.get_full_spell_name(ids[i++ & (kLookups - 1)], false));
  }
  common_config.erase("cast_with_words_skills");
}
BENCHMARK(BM_SpellFullNameById);

void BM_SpellLookupByName(benchmark::State& state) {
  if (!tables_loaded(state)) return;
  std::vector<std::string> names;
  for (int id : random_numbers(kSpellCount)) names.push_back(spell_name(id));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(spells.get_spell_id(names[i++ & (kLookups - 1)]));
  }
}
BENCHMARK(BM_SpellLookupByName);

// Baseline: the plain front-to-back search of the rows by name.
void BM_SpellLookupByNameScanBaseline(benchmark::State& state) {
  if (!tables_loaded(state)) return;
  std::vector<std::string> names;
  for (int id : random_numbers(kSpellCount)) names.push_back(spell_name(id));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& name = names[i++ & (kLookups - 1)];
    int found = -1;
    for (int id = 0; id < spells.get_num_spells(); ++id) {
      if (spells.rows[id].name == name) {
        found = id;
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_SpellLookupByNameScanBaseline);

void BM_TilePassability(benchmark::State& state) {
  if (!tables_loaded(state)) return;
  std::vector<int> codes = random_numbers(NUM_MAP_TILES + 100);  // a few outside the table
  std::size_t i = 0;
  for (auto _ : state) {
    unsigned code = static_cast<unsigned>(codes[i++ & (kLookups - 1)]);
    bool passable = !tiledata.is_blocking(code) && !tiledata.is_water(code) &&
                    !tiledata.is_blocking_shore(code) && !tiledata.is_void(code);
    benchmark::DoNotOptimize(passable);
  }
}
BENCHMARK(BM_TilePassability);

void BM_TileIsBlocking(benchmark::State& state) {
  if (!tables_loaded(state)) return;
  std::vector<int> codes = random_numbers(NUM_MAP_TILES + 100);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tiledata.is_blocking(static_cast<unsigned>(codes[i++ & (kLookups - 1)])));
  }
}
BENCHMARK(BM_TileIsBlocking);

}  // namespace
