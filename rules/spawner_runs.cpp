// The spawner runs: one level's spawners per call, each making a monster or a chest near
// itself once its time has come, while fewer than its maximum remain and no player is
// near enough to see it appear. New monsters may become bosses, quest targets or phase
// beasts.
#include "common/items/base_codes.h"
#include "rules/spawners.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/config.h"
#include "common/id_pool.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/utils.h"
#include "services/players_online.h"
#include "services/quest_services.h"
#include "services/script_hooks.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

constexpr int MAX_CHEST_QUALITY = 32;
constexpr int CHEST_RATE_STEP = 120, CHEST_RATE_BASE = 180;
constexpr int WITNESS_DISTANCE = 7;  // a player this close sees the creature appear
constexpr int COUNT_BOX = 10;        // creatures and chests of a placing spawner count this near it
constexpr int DEFAULT_BOSS_RARITY = 40;
constexpr int BOSS_SETUP_VARIANTS = 10;
constexpr int PHASE_BEAST = 0x242 | (1 << 25);
constexpr int SPAWNER_TRACE_EVERY = 100;
constexpr int KICKSTART_RUNS = 5;
constexpr int ELAPSED_WITH_PLAYERS = -5;  // a dungeon with players does not refill itself

int spawner_cursor = 0;

// The creatures of each spawner on one level, counted once per run from the level's
// creature layer, and counted again after a script had its turn.
class SpawnCounts {
 public:
  int on_level(const SMap& map, int number) {
    if (stale_) {
      counts_.clear();
      for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x) {
          const int id = map.get_sent_id_at(x, y);
          if (id < FIRST_SENTIENT_ID) continue;
          if (const Monster* m = monsters.get_by_id(id)) ++counts_[m->spawner_id];
        }
      stale_ = false;
    }
    auto it = counts_.find(number);
    return it == counts_.end() ? 0 : it->second;
  }
  void made(int number) {
    if (!stale_) ++counts_[number];
  }
  void scripts_ran() { stale_ = true; }

 private:
  std::unordered_map<int, int> counts_;
  bool stale_ = true;
};

struct Run {
  int level = -1;
  bool force = false, register_at_once = false;
  std::string script;
  int phase_beast_rarity = 0;
  int global_spawn_rate = 0;
  std::vector<int> players;
  SpawnCounts counts;
  int result = -1;
};

int next_loaded_level() {
  if (num_levels <= 0) return -1;
  for (int tried = 0; tried < num_levels; ++tried) {
    spawner_cursor = spawner_cursor + 1 >= num_levels ? 0 : spawner_cursor + 1;
    const SMap* map = get_loaded_map(spawner_cursor);
    if (map && !map->temporary && !map->instance) return spawner_cursor;
  }
  return -1;
}

// Seconds since the last check count towards the next spawn only where nobody would see
// the level refill: an empty level, a continent, or creatures that always come back.
void count_time(Spawner& sp, const SMap& map, bool has_players) {
  const bool counts = !has_players || map.type == CONTINENT ||
                      (server_config.get_int("always_spawn") != 0 && sp.sp_type != SPAWN_ITEM) ||
                      (sp.sp_type == SPAWN_MONSTER && monsters.always_spawns(sp.sp_code));
  if (counts) {
    const long long sum = static_cast<long long>(sp.elapsed) + (curr_s - sp.curr_s);
    sp.elapsed = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
  } else {
    sp.elapsed = ELAPSED_WITH_PLAYERS;
  }
  sp.curr_s = static_cast<int>(curr_s);
}

int rate_of(const Spawner& sp, int global_rate) {
  if (global_rate == 0) return sp.sp_rate;
  return sp.sp_type == SPAWN_ITEM ? (sp.sp_code & 15) * CHEST_RATE_STEP + CHEST_RATE_BASE : global_rate;
}

// The chests a spawner keeps: on the whole level (area 0) or its own square (area -1) as
// the level counts them; around a spawner that places them further off, every chest
// lying in its box, so that its maximum holds.
int chests_near(const SMap& map, const Spawner& sp) {
  const Item chest(BASE_CHEST);
  if (sp.sp_area <= 0) return map.count_items_of_code(chest, sp.x, sp.y, sp.sp_area);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  map.get_box(sp.x, sp.y, COUNT_BOX, x0, y0, x1, y1);
  long long n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      int wx = x;
      map.wrap_x(wx);
      for (const MapItem* i = map.get_item_ptr(wx, y); i; i = i->next)
        if (get_base_code(i->code) == BASE_CHEST) n += i->qty;
    }
  return static_cast<int>(std::min<long long>(n, INT_MAX));
}

int existing(Run& run, const SMap& map, const Spawner& sp) {
  if (sp.sp_type == SPAWN_ITEM) return chests_near(map, sp);
  if (sp.sp_area == 0) return run.counts.on_level(map, sp.number);
  return map.count_mon_from_spawner(sp.number, sp.x, sp.y, true);
}

bool choose_square(const SMap& map, const Spawner& sp, int code, int& x, int& y) {
  const Mover mover = code != 0 ? monsters.mover(code) : Mover::walker;
  int rc = 0;
  if (sp.sp_area > 0) {
    rc = map.get_free_area_xy(x, y, mover, sp.x, sp.y, sp.sp_area, false);
  } else if (sp.sp_area == 0) {
    x = sp.x;
    y = sp.y;
  } else {
    rc = map.get_free_rand_xy(x, y, mover, OrePiles::allowed);
  }
  if (rc != 0) {
    TraceScope ts("checkspawners", false);
    ts.log("create aborted - no avail spot to place, want water=%d", has_flag(mover, Mover::aquatic) ? 1 : 0);
    return false;
  }
  return true;
}

bool witnessed(const Run& run, int x, int y) {
  for (int slot : run.players) {
    const Player* p = in_game_player(slot);
    if (p && p->map_level == run.level && std::abs(p->x - x) <= WITNESS_DISTANCE && std::abs(p->y - y) <= WITNESS_DISTANCE)
      return true;
  }
  return false;
}

void make_chest(Run& run, const Spawner& sp, int x, int y) {
  int quality = (sp.sp_code & 31) + int_rand(3) - 1;
  const std::string script = sp.script;  // the script may remove its own spawner
  if (!script.empty()) {
    quality += script_call_named_int(script);
    run.counts.scripts_ran();
  }
  quality = std::clamp(quality, 0, MAX_CHEST_QUALITY);
  if (SMap* map = get_loaded_map(run.level)) map->clear_pile_owners(x, y);
  script_chest_loot(quality, x, y, run.level);
  run.counts.scripts_ran();
  int modifier = 1;
  if (int_rand(3) == 0) modifier += 2;
  if (int_rand(5) < 2) modifier += 4;
  SMap* map = get_loaded_map(run.level);
  if (map && map->add_item(x, y, 1, make_code(BASE_CHEST, 0, quality, modifier), false, 0, "") == 0) run.result = run.level;
}

// The named script, run with the monster; false when the monster did not survive it.
bool run_monster_script(Run& run, int id, const std::string& func, bool quiet) {
  Monster* m = get_monster_ptr(id);
  if (!m || func.empty()) return m != nullptr;
  script_monster_func(m, 0, func, quiet);
  run.counts.scripts_ran();
  return get_monster_ptr(id) != nullptr;
}

bool make_quest_target(Run& run, int id, int quest) {
  const std::optional<QuestFacts> q = quest_services.find(quest);
  if (!q) return false;
  Monster* m = get_monster_ptr(id);
  m->set_align(ALIGN_EVIL, false);
  m->name = q->target_name;
  m->quest_target = m->named = m->gives_ear = true;
  char func[32];
  std::snprintf(func, sizeof func, "quest_target_%03x", static_cast<unsigned>(quest));
  run_monster_script(run, id, func, true);
  return true;
}

// Returns false when a setup script removed the monster.
bool maybe_boss(Run& run, int id) {
  int rarity = server_config.get_int("boss_rarity");
  if (rarity <= 0) rarity = DEFAULT_BOSS_RARITY;
  if (int_rand(rarity) != 0) return true;
  Monster* m = get_monster_ptr(id);
  m->mk_boss();
  run.counts.scripts_ran();
  m = get_monster_ptr(id);
  const SMap* map = get_loaded_map(run.level);
  if (!m || !map) return m != nullptr;
  if (m->get_align() != ALIGN_EVIL || map->no_pvp_allowed()) return true;
  if (!run_monster_script(run, id, "regularBossSetup", false)) return false;
  if (int_rand(BOSS_SETUP_VARIANTS) == 0) return run_monster_script(run, id, "largeBossSetup", false);
  if (int_rand(BOSS_SETUP_VARIANTS) == 0) return run_monster_script(run, id, "unusualBossSetup", false);
  return true;
}

void maybe_phase_beast(const Run& run, Monster& m) {
  const SMap* map = get_loaded_map(run.level);
  if (run.phase_beast_rarity <= 0 || !map || !m.death_func.empty() || m.named || m.get_align() != ALIGN_EVIL ||
      m.quest_id != 0 || m.aquatic || map->instance || map->no_pvp_allowed() || map->get_feat_typ(m.x, m.y) != -1 ||
      int_rand(run.phase_beast_rarity) != 0)
    return;
  m.code = PHASE_BEAST | ((m.code & 0xFFF) << 12);
  m.mk_boss();
  m.name = "Phase Beast";
  m.treasure = 0;
  m.death_func = "phase_monster_dies";
  m.range = 0;
}

void make_monster(Run& run, const Spawner& sp, int code, int x, int y) {
  const SMap* map = get_loaded_map(run.level);
  if (code == 0 || !map || map->get_sent_id_at(x, y) >= 0) return;
  const int id = sentient_ids.allocate(false);
  if (id < 0) return;
  const int number = sp.number, quest = sp.quest_id, area = sp.sp_area;
  const bool quest_flag = sp.quest_flag;
  const std::string own_script = sp.script;
  Monster* m = monsters.add_generic(id, code, x, y, run.level, run.register_at_once);
  if (!m) {
    sentient_ids.release(id);
    return;
  }
  m->wander_radius = static_cast<short>(area);
  m->quest_id = static_cast<short>(quest);
  m->spawner_id = number;
  run.counts.made(number);
  const bool quest_target = quest_flag && make_quest_target(run, id, quest);
  if (!quest_target && !maybe_boss(run, id)) return;
  if (!run_monster_script(run, id, own_script, false)) return;
  m = get_monster_ptr(id);
  if (m) maybe_phase_beast(run, *m);
  if (!run_monster_script(run, id, run.script, false)) return;
  m = get_monster_ptr(id);
  SMap* here = get_loaded_map(run.level);
  if (!m || !here) return;
  if (m->code != 0)
    here->set_sent_data(m->x, m->y, m->id, m->code, m);
  else
    m->time_alive = 0;  // the next tick takes it away
  run.result = run.level;
}

// One spawner's turn; true when a script had a turn (the list may have changed).
bool run_spawner(Run& run, Spawner& sp) {
  SMap* map = get_loaded_map(run.level);
  count_time(sp, *map, !run.players.empty());
  if (sp.disabled) return false;
  if (!run.force && sp.elapsed < rate_of(sp, run.global_spawn_rate)) return false;
  sp.elapsed = 0;
  if (existing(run, *map, sp) >= sp.sp_max) return false;
  int code = 0;
  if (sp.sp_type == SPAWN_MONSTER) code = sp.sp_code;
  if (sp.sp_type == SPAWN_FAMILY) code = monsters.get_rand_code_from_family(sp.sp_code & 0xFFFF);
  int x = 0, y = 0;
  if (!choose_square(*map, sp, code, x, y) || witnessed(run, x, y)) return false;
  if (sp.sp_type == SPAWN_ITEM) {
    make_chest(run, sp, x, y);
    return true;
  }
  make_monster(run, sp, code, x, y);
  return true;
}

}  // namespace

int checkspawners(int level, bool force, bool register_at_once, const std::string& script) {
  TraceScope ts("checkspawners");
  if (loaded_level_count <= 0) return -1;
  if (level >= 0) {
    spawner_cursor = level;
    if (!get_loaded_map(level)) return -1;
  } else {
    level = next_loaded_level();
    if (level < 0) return -1;
  }
  Run run;
  run.level = level;
  run.force = force;
  run.register_at_once = register_at_once;
  run.script = script;
  run.phase_beast_rarity = server_config.get_int("phase_beast_rarity");
  run.global_spawn_rate = server_config.get_int("global_spawn_rate");
  get_players_on_level(level, run.players);

  SMap* map = get_loaded_map(level);
  std::vector<int32_t> numbers;
  numbers.reserve(map->spawners.list.size());
  for (const Spawner& sp : map->spawners.list) numbers.push_back(sp.number);
  auto it = map->spawners.list.begin();
  bool lost_place = false;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0 && i % SPAWNER_TRACE_EVERY == 0) ts.log("sp count=%d", static_cast<int>(i));
    map = get_loaded_map(level);
    if (!map) break;
    if (lost_place) {
      // A script had its turn: the list may have lost or gained spawners.
      it = std::find_if(map->spawners.list.begin(), map->spawners.list.end(),
                        [&](const Spawner& sp) { return sp.number == numbers[i]; });
      if (it == map->spawners.list.end()) continue;
      lost_place = false;
    }
    lost_place = run_spawner(run, *it);
    if (!lost_place) ++it;
  }
  return run.result;
}

void kickstart_spawners(int level) {
  for (int i = 0; i < KICKSTART_RUNS; ++i) checkspawners(level, true, true, "");
}
