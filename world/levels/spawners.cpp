/*
 * Keeps a level's spawner records in a linked list with at most one per cell as add fills it,
 * found again by cell or by code. Wide arguments are narrowed by saturation on the way in, and
 * each new record takes the next number of a counter shared by all levels.
 */
#include "world/levels/spawners.h"

#include <algorithm>

#include "common/log.h"
#include "common/utils.h"
#include "world/creatures/monsters.h"
#include "world/levels/level_services.h"

namespace {

int32_t spawner_sequence = 0;

short to_short(int v) { return static_cast<short>(std::clamp(v, -32768, 32767)); }

}  // namespace

Spawner* Spawners::add(int type, int code, int rate, int level, int max, int elapsed, int x, int y, int area,
                       int quest, const std::string& script) {
  TraceScope trace("Spawners::add");
  trace.log("adding %d %x %d %d %d %d x=%d y=%d", type, code, rate, level, max, elapsed, x, y);
  list.remove_if([&](const Spawner& s) { return s.x == x && s.y == y; });
  if (rate == 0) rate = type == SPAWN_ITEM ? 15 : 3;
  Spawner s;
  s.sp_type = to_short(type);
  s.sp_code = code;
  // Clamping comes before the multiplication so the seconds fit 32 bits; 3 minutes become 180.
  s.sp_rate = std::clamp(rate, -MAX_RATE_MINUTES, MAX_RATE_MINUTES) * 60;
  s.sp_map_level = to_short(level);
  s.sp_max = to_short(area == -1 ? 1 : max);
  s.elapsed = elapsed;
  s.curr_s = static_cast<int>(curr_s);
  s.x = to_short(x);
  s.y = to_short(y);
  s.sp_area = to_short(area);
  s.quest_id = to_short(quest);
  s.script = script;
  // Counting up first gives the first spawner number 1, and the unsigned addition lets the counter
  // wrap without signed overflow.
  spawner_sequence = static_cast<int32_t>(static_cast<uint32_t>(spawner_sequence) + 1u);
  s.number = spawner_sequence;
  // Family and item codes are not checked here.
  if (type == SPAWN_MONSTER && !monsters.is_valid_base(code)) {
    s.disabled = true;
    writelog("spawner disabled c=%x lvl=%d x=%d y=%d", static_cast<unsigned>(code), level, x, y);
  }
  list.push_back(std::move(s));
  return &list.back();
}

Spawner* Spawners::get_spawner(int x, int y) {
  for (Spawner& s : list)
    if (s.x == x && s.y == y) return &s;
  return nullptr;
}

int Spawners::del(int x, int y) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const Spawner& s) { return s.x == x && s.y == y; });
  if (it == list.end()) return 1;
  list.erase(it);
  return 0;
}

// Disabled monster spawners are updated too.
void Spawners::assign_quest_id_by_code(int code, int quest_id) {
  for (Spawner& s : list)
    if (s.sp_type == SPAWN_MONSTER && s.sp_code == code) s.quest_id = to_short(quest_id);
}
