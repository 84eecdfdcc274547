// The creature layer of a server level: which creature stands on each cell, the sets of
// players and good non-player characters present, and the counts the rules and scripts
// ask for.
#include <algorithm>
#include <cstdint>

#include "common/id_pool.h"
#include "common/log.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/smap.h"

namespace {

constexpr int DEFAULT_COUNT_RADIUS = 2;
constexpr int SPAWNER_NEAR_RADIUS = 10;

// The three cells beside and below that a large creature also covers.
constexpr int kLargeCells[3][2] = {{1, 0}, {0, 1}, {1, 1}};

// A good non-player character: one the level's good creatures set lists, so that hostile
// monsters and area spells find it without scanning the grid.
bool is_good_npc(Sentient* s) {
  auto* m = dynamic_cast<Monster*>(s);
  return m && s->get_align() == ALIGN_GOOD && m->typ == MON_MONSTER && !m->quest_target && !m->quest_npc &&
         s->get_health(HN_CHARMED) == 0;
}

int clamp_to_level(int64_t v, int size) { return static_cast<int>(std::clamp<int64_t>(v, 0, size - 1)); }

// The creature an id on the grid names. A player record stays in its slot, and the grid
// may name it before the slot is marked in use.
Sentient* creature_of(int id) {
  if (id < 0) return nullptr;
  if (id < MAX_PLAYERS) return get_player_ptr(id, false);
  return monsters.get_by_id(id);
}

}  // namespace

static_assert(MAX_MAP_SIZE * MAX_MAP_SIZE <= 65536, "a cell number fits the blocks' lists");

void SMap::put_sent(int x, int y, int id) {
  int32_t& entry = sentients.at(x, y);
  const bool was_occupied = entry != 0;
  entry = static_cast<int32_t>(static_cast<uint32_t>(id) + 1u);
  const bool occupied = entry != 0;
  if (was_occupied == occupied) return;
  if (occupied_.empty()) occupied_.resize(static_cast<size_t>(OCCUPANCY_BLOCKS) * OCCUPANCY_BLOCKS);
  std::vector<uint16_t>& block =
      occupied_[static_cast<size_t>((y / OCCUPANCY_BLOCK) * OCCUPANCY_BLOCKS + x / OCCUPANCY_BLOCK)];
  const auto cell = static_cast<uint16_t>(y * MAX_MAP_SIZE + x);
  if (occupied) {
    block.push_back(cell);
    return;
  }
  const auto at = std::find(block.begin(), block.end(), cell);
  if (at == block.end()) return;
  *at = block.back();
  block.pop_back();
}

Sentient* SMap::get_sent_at(int x, int y) const { return creature_of(get_sent_id_at(x, y)); }

Monster* SMap::get_mon_ptr(int x, int y) const {
  const int id = get_sent_id_at(x, y);
  return id >= FIRST_SENTIENT_ID ? monsters.get_by_id(id) : nullptr;
}

int SMap::set_sent_data(int x, int y, int id, int code, Sentient* s) {
  if (!s) return 1;
  if (!cell_for_change(x, y, "set_sent_data")) return 1;
  TraceScope trace("SMap::set_sent_data", false);
  trace.log("id=%d code=%x x=%d y=%d lvl=%d", id, static_cast<unsigned>(code), x, y, level);
  put_sent(x, y, s->id);
  if (s->large) {
    for (const auto& d : kLargeCells)
      if (on_map(x + d[0], y + d[1])) put_sent(x + d[0], y + d[1], s->id);
  }
  if (id < FIRST_SENTIENT_ID)
    players_here[id] = s;
  else if (is_good_npc(s))
    good_npcs[id] = s;
  return 0;
}

void SMap::remove_sent_data(Sentient* s) {
  if (!s) return;
  // The sets never keep a creature that leaves, wherever its recorded position lies.
  if (s->id < FIRST_SENTIENT_ID)
    players_here.erase(s->id);
  else
    good_npcs.erase(s->id);
  if (!on_map(s->x, s->y)) return;
  auto clear_own = [&](int cx, int cy) {
    if (on_map(cx, cy) && sent_id(cx, cy) == s->id) put_sent(cx, cy, -1);
  };
  clear_own(s->x, s->y);
  if (s->large)
    for (const auto& d : kLargeCells) clear_own(s->x + d[0], s->y + d[1]);
}

void SMap::erase_sent_id(int id) {
  players_here.erase(id);
  good_npcs.erase(id);
}

void SMap::clear_sent_at(int x, int y) {
  if (!cell_for_change(x, y, "clear_sent_at")) return;
  const int id = sent_id(x, y);
  if (id < 0) return;
  put_sent(x, y, -1);
  if (id < FIRST_SENTIENT_ID)
    players_here.erase(id);
  else
    good_npcs.erase(id);
}

template <class F>
int SMap::count_in_box(int x, int y, int r, F matches) const {
  if (width <= 0 || height <= 0) return 0;
  int x0 = 0, y0 = 0, x1 = width - 1, y1 = height - 1;
  if (r != 0) {
    const int64_t lo_x = int64_t{x} - r, hi_x = int64_t{x} + r, lo_y = int64_t{y} - r, hi_y = int64_t{y} + r;
    if (hi_x < 0 || lo_x >= width || hi_y < 0 || lo_y >= height) return 0;  // wholly beside the level
    x0 = clamp_to_level(lo_x, width);
    x1 = clamp_to_level(hi_x, width);
    y0 = clamp_to_level(lo_y, height);
    y1 = clamp_to_level(hi_y, height);
  }
  int n = 0;
  for (int cy = y0; cy <= y1; ++cy)
    for (int cx = x0; cx <= x1; ++cx) {
      const int id = sent_id(cx, cy);
      if (id >= 0 && matches(id)) ++n;
    }
  return n;
}

int SMap::count_mon(int code, int x, int y, int r, bool by_family) const {
  if (r < 0) r = DEFAULT_COUNT_RADIUS;
  return count_in_box(x, y, r, [&](int id) {
    if (id < FIRST_SENTIENT_ID) return false;
    const Monster* m = monsters.get_by_id(id);
    return m && (m->code == code || (by_family && monsters.in_family(m->code, code)));
  });
}

int SMap::count_mon_from_spawner(int number, int x, int y, bool near) const {
  return count_in_box(x, y, near ? SPAWNER_NEAR_RADIUS : 0, [&](int id) {
    if (id < FIRST_SENTIENT_ID) return false;
    const Monster* m = monsters.get_by_id(id);
    return m && m->spawner_id == number;
  });
}

int SMap::count_mobs_by_align(int letter) const {
  return count_in_box(0, 0, 0, [&](int id) {
    Sentient* s = creature_of(id);
    return s && s->get_align() == letter;
  });
}
