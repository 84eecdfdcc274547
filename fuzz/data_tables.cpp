// Arbitrary tab-column data tables: the first byte picks the table the rest becomes, its
// loader reads it and the rules ask it what they ask at play. Nothing may crash, trip a
// sanitizer or overflow on a number read from the file.
#include <cstdint>
#include <map>
#include <vector>

#include "common/data/buffs.h"
#include "common/data/crops.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "fuzz/fuzz_support.h"

namespace {

void ask_tiles() {
  tiledata.load();
  // Every seventh number is asked, starting at 0 and staying below NUM_TILES, which samples the
  // whole range cheaply.
  for (int n = 0; n < NUM_TILES; n += 7) (void)tiledata.is_valid_tile(n);
}

void ask_crops() {
  Crops c;
  c.load_defs();
  c.load_planted();
  // Three days of growth run before the harvest, so the numbers read from either crops file go
  // through the growth rules first.
  for (int day = 0; day < 3; ++day) c.grow();
  std::vector<std::pair<Item, int>> gained;
  // The loop walks a copy: harvest works on the table itself, and a plant it removed there would
  // otherwise invalidate the iterator and p.
  for (const Plant& p : std::vector<Plant>(c.get_plants().begin(), c.get_plants().end())) {
    (void)c.get_plant_item(p.x, p.y, p.level);
    c.harvest(p.owner, p.x, p.y, p.level, gained, false);
  }
}

void ask_buffs() {
  buffs.load();
  const std::map<int, int> active = {{0, 5}, {1, -1}, {2, 3}, {7, 1}};
  for (const auto& [id, def] : buffs.defs) {
    (void)buffs.describe(id);
    (void)buffs.get({{id, 2}}, buffs.get_type(id), 100.0);
  }
  // Types 0 to 39 are asked whether or not a loaded buff has them.
  for (int type = 0; type < 40; ++type) (void)buffs.get(active, type, 50.0);
}

void ask_mounts() {
  // The table is global and outlives one input, so it is emptied to keep an earlier input's mounts
  // out of the loop below.
  mounts.mounts.clear();
  mounts.load();
  for (const auto& [id, m] : mounts.mounts) {
    (void)mounts.get_mount_code(id, 3);
    (void)mounts.get_mount_speed(id);
  }
}

void ask_skills_classes() {
  sc.load();
  // Starts at -1 and runs to 7 whatever the file defines, so the lookups also meet ids without a
  // class.
  for (int16_t cls = -1; cls < 8; ++cls) {
    (void)sc.get_classname(cls);
    (void)sc.get_parent_class(cls);
    for (int skill = -1; skill < 8; ++skill) (void)sc.class_can_use_skill(cls, skill);
  }
}

void ask_spells() {
  spells.load();
  for (int id = 0; id < spells.get_num_spells(); ++id) {
    (void)spells.get_full_spell_name(id, false);
    (void)spells.get_req(id);
    (void)spells.get_success_chance(id, 50.0f);
    (void)spells.get_parameters(id);
  }
}

struct Table {
  const char* file;
  void (*ask)();
};
// Order matters to saved inputs: the first byte selects a row by position, so inserting or moving
// one changes what they exercise.
const Table kTables[] = {
    {"dat/tiles.txt", ask_tiles},      {"dat/mtiles.txt", ask_tiles},      {"dat/underneath.txt", ask_tiles},
    {"dat/crops.txt", ask_crops},      {"etc/crops.txt", ask_crops},       {"dat/buffs.txt", ask_buffs},
    {"dat/mounts.txt", ask_mounts},    {"dat/skills.txt", ask_skills_classes}, {"dat/classes.txt", ask_skills_classes},
    {"dat/races.txt", ask_skills_classes}, {"dat/spells.txt", ask_spells},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InTempFolder here;
  // An empty input has no selector byte, and size - 1 below would wrap around.
  if (size == 0) return 0;
  // With eleven rows, a first byte of 14 gives 14 % 11 = 3, the dat/crops.txt row.
  const Table& table = kTables[data[0] % (sizeof kTables / sizeof kTables[0])];
  fuzz::write_file(table.file, data + 1, size - 1);
  table.ask();
  return 0;
}
