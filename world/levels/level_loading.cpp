// Loading levels into the table: a static level from its files or the random level
// table, with everything that lives on it; the start-up load; and instances, the copies
// of a template level made for one player.
//
// The level code calls out to scripts and to the layers above it while it loads. Any of
// them may change the table (a script may unload or replace the level being loaded), so
// the level is looked up again after each such call instead of being held by pointer.
#include <memory>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/log.h"
#include "common/program.h"
#include "common/strings.h"
#include "common/utils.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_scripts.h"
#include "world/levels/level_services.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/random_level.h"
#include "world/levels/smap.h"

namespace {

constexpr int SPAWNER_RUNS_ON_LOAD = 6;
constexpr int SPAWNER_RUNS_ON_INSTANCE = 10;
constexpr int MAX_INSTANCE_KEY = 268435455;

// The level's number is one of the comma-separated numbers of `maps_with_ore`.
bool listed_for_ore(int n) {
  std::vector<std::string> numbers;
  split(server_config.get("maps_with_ore"), ",", numbers);
  for (const std::string& text : numbers) {
    LineScan s(text);
    int listed = 0;
    if (s.number(listed) && listed == n) return true;
  }
  return false;
}

// The monsters of the registry that belong on level n and stand on a free cell are
// registered on its grid again: they stayed in the registry while it was unloaded.
void put_back_monsters(int n) {
  std::vector<int> ids;
  for (const Monster* m : monsters.get_list())
    if (m && m->map_level == n) ids.push_back(m->id);
  const bool single_player = is_single_player();
  for (int id : ids) {
    SMap* map = get_loaded_map(n);
    Monster* m = monsters.get_by_id(id);
    if (!map || !m) continue;
    if (map->get_sent_id_at(m->x, m->y) != -1 || m->hp <= 0 || m->merch_sleeping) continue;
    if (single_player && m->owner_name != player_table[0].name) continue;
    map->set_sent_data(m->x, m->y, m->id, m->code, m);
  }
}

// Reads a level's feature and item files into it; one that cannot be read is held.
void load_level_files(SMap& map) {
  LevelFileRead features, items;
  map.load_features(&features);
  map.load_items(&items);
  map.hold_unread_files(features, items);
}

// The level is made from its line of the random level table when it has no level file
// (nor a saved random one). The table's loader puts a new level into the slot. One that
// lies there but cannot be read leaves the level closed: made anew, it would replace it,
// and the disk may read it again. A saved random level that was read but is damaged will
// never be read: its files are kept beside them and the level is made anew, as an unused
// one is each new moon anyway, so that the way into it is not closed for good.
bool load_level_or_random(int n, bool full) {
  SMap& map = *levels[static_cast<size_t>(n)];
  LevelFileRead how;
  const int loaded = map.load(n, full, &how);
  if (loaded == 0) {
    load_level_files(map);
    return true;
  }
  if (loaded == CMap::LOAD_UNREADABLE) {
    if (how.first_failure())
      writelog("level %d stays closed until %s can be read%s", n, map.get_filename().c_str(),
               map.is_random_map() ? ": the random level is not made anew over it" : "");
    return false;
  }
  if (loaded == CMap::LOAD_DAMAGED && map.is_random_map() && !keep_damaged_random_level(map, how.refused))
    return false;
  return load_random_level(n) == 0;
}

}  // namespace

int SMap::load(int n, bool allow_random, LevelFileRead* how) {
  int rc = CMap::load(n, how);
  if (rc != 0 && rc != LOAD_UNREADABLE && allow_random) {
    is_random = true;
    rc = CMap::load(n, how);
  }
  if (rc != 0) return rc;
  if (type == CONTINENT) never_unload = true;
  pile_static_items();
  return 0;
}

int load_map(int n, bool full, int except_player) {
  TraceScope trace("load_map");
  if (n < 0 || n >= NUM_STATIC_LEVELS || get_loaded_map(n)) return 1;
  levels[static_cast<size_t>(n)] = std::make_unique<SMap>();
  if (!load_level_or_random(n, full)) {
    levels[static_cast<size_t>(n)].reset();
    return 2;
  }
  if (listed_for_ore(n)) get_loaded_map(n)->ore_spawners = true;
  if (full) {
    get_loaded_map(n)->relock_and_decay();
    level_services.load_basic_npcs(n);
    level_services.put_quest_npcs_on_level(n);
    level_services.load_merchants(n);
    put_back_monsters(n);
    for (int slot = 0; slot < MAX_PLAYERS; ++slot)
      if (player_table[slot].in_use && slot != except_player) level_services.load_pet(slot, n);
  }
  level_services.add_quest_items_to_level(n, -1);
  const bool edited = level_scripts.load_map(n, full) == 0;
  if (SMap* map = get_loaded_map(n)) map->lua_edited_this_map = edited;
  ++loaded_level_count;
  if (full)
    for (int i = 0; i < SPAWNER_RUNS_ON_LOAD; ++i) level_services.checkspawners(n, "");
  return 0;
}

SMap* get_map_ptr(int n) {
  if (n < 0 || n >= num_levels) return nullptr;
  if (SMap* map = get_loaded_map(n)) return map;
  return load_map(n, true, -1) == 0 ? get_loaded_map(n) : nullptr;
}

int load_maps() {
  TraceScope trace("load_maps");
  trace.log("loading maps");
  writelog("loading maps\n");
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i]) {
      levels[i].reset();
      --loaded_level_count;
    }
    if (i == 0) load_map(0, false, -1);
  }
  return loaded_level_count;
}

int create_instance_map(int owner, int template_level, const std::string& script, int depth) {
  TraceScope trace("create_instance_map");
  if (owner < 0 || owner >= MAX_PLAYERS || template_level < 0 || template_level >= NUM_STATIC_LEVELS) {
    writelog("instance of level %d for slot %d refused: no such %s", template_level, owner,
             owner < 0 || owner >= MAX_PLAYERS ? "player slot" : "template level");
    return -1;
  }
  const int i = take_level_slot();
  auto& slot = levels[static_cast<size_t>(i)];
  slot = std::make_unique<SMap>();
  if (slot->load(template_level, true) != 0) {
    slot.reset();
    return -1;
  }
  LevelFileRead features, items;
  slot->load_features(&features);
  // Set before the items are read: an instance leaves out what only the template keeps.
  slot->instance = true;
  slot->load_items(&items);
  // A copy without them would miss what the template holds (its stairs out, say).
  if (features.unreadable() || items.unreadable()) {
    writelog("instance of level %d refused: its %s file cannot be read", template_level,
             features.unreadable() ? "feature" : "item");
    slot.reset();
    return -1;
  }
  level_services.add_quest_items_to_level(template_level, i);
  SMap* map = get_loaded_map(i);
  if (!map) return i;
  map->level = i;
  map->instance_level = template_level;
  // The spawners run for the copy and fill the copy.
  for (Spawner& s : map->spawners.list) s.sp_map_level = static_cast<short>(i);
  map->save_map();
  map->never_unload = true;
  map->map_owner = player_table[owner].name;
  map->spawner_script = script;
  map->instance_key = int_rand(MAX_INSTANCE_KEY) + 1;
  map->depth = depth;
  level_scripts.load_instance(i, template_level);
  ++loaded_level_count;
  for (int run = 0; run < SPAWNER_RUNS_ON_INSTANCE; ++run) level_services.checkspawners(i, script);
  return i;
}
