// The monster tick: one walk of the registry at most four times a second, spread over
// the main loop's passes in slices (monster_round.h), each inside the group send the main
// loop opens, so that everything it tells a player leaves as one packet. Expired creatures leave, the upkeep runs once a second per creature, creatures
// whose delay has passed decide and act, and at the end the players are shown what
// changed around them.
#include "rules/monster_ai.h"

#include <algorithm>
#include <chrono>

#include "common/log.h"
#include "common/program.h"
#include "rules/monster_round.h"
#include "rules/monster_tick_work.h"
#include "rules/pets.h"
#include "services/game_clock.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

MonsterTickGate monster_tick_gate;

namespace {

constexpr int TICK_INTERVAL_MS = 250;
constexpr int MS_PER_SECOND = 1000;
constexpr int TENTHS_PER_UPKEEP = 10;
constexpr int NEAR_VACATED_SQUARE = 9;

// Outside turn-based play the millisecond count within the second decides: the tick
// runs once more than 250 of them have passed, counted round the second.
bool gate_opens() {
  if (is_turn_based()) {
    if (curr_s <= monster_tick_gate.last_turn) return false;
    monster_tick_gate.last_turn = curr_s;
    return true;
  }
  int passed = curr_ms - monster_tick_gate.last_ms;
  if (passed < 0) passed += MS_PER_SECOND;
  if (passed <= TICK_INTERVAL_MS) return false;
  monster_tick_gate.last_ms = curr_ms;
  return true;
}

void find_active_levels(TickWork& work) {
  work.active_levels.assign(static_cast<size_t>(num_levels), false);
  for (int n = 0; n < num_levels; ++n) {
    const SMap* map = get_loaded_map(n);
    if (map && map->last_used + 1 >= game_time) work.active_levels[static_cast<size_t>(n)] = true;
  }
}

// A creature that died, or whose time ran out, leaves the world; one that expired runs
// its death function first. A dead pet stays (it may be raised), and so does a good
// creature knocked down in a betting ring.
bool removed_as_expired(Monster& m, TickWork& work) {
  const bool stays = (m.pet || m.hp > 0) && m.time_alive != 0;
  const bool downed_in_ring = m.get_align() == ALIGN_GOOD && is_betting_ring_level(m.map_level) && m.hp == 0;
  if (stays || downed_in_ring) return false;
  const int id = m.id;
  work.vacated(m.x, m.y, m.map_level);
  if (!m.death_func.empty() && m.time_alive == 0) script_monster_func(&m, -1, m.death_func, false);
  remove_mob(id, false);
  return true;
}

// The monster may act: it decides (on a level nobody uses, an unowned creature only
// forgets what it was doing) and carries its action out. True when an update entry was
// added for it.
bool act(int id, TickWork& work, bool& changed) {
  Monster* m = get_monster_ptr(id);
  m->action_stamp = static_cast<int>(curr_tenths);
  if (!work.is_active(m->map_level) && m->owner_id < 0) {
    m->target_id = -1;
    m->action = MA_NOTHING;
    m->clear_path();
  } else {
    const int level_before = m->map_level;
    const bool moved_to_owner = monster_decide_action(m);
    m = get_monster_ptr(id);
    if (!m) return false;
    if (moved_to_owner) {
      changed = true;
      if (m->map_level != level_before) work.levels_to_refresh.insert(level_before);
    }
  }
  const int x = m->x, y = m->y, level = m->map_level;
  const int result = monster_do_action(m);
  m = get_monster_ptr(id);
  switch (result) {
    case 1:
      if (!m) return false;
      work.changed(*m);
      return true;
    case 2:
    case 3:
      work.vacated(x, y, level);
      return true;
    default:
      return false;
  }
}

// True when the creature did something more than wait: left, kept its upkeep or acted.
bool tick_one(Monster* m, TickWork& work) {
  if (removed_as_expired(*m, work)) return true;
  const int id = m->id;
  bool changed = false, worked = false;
  if (curr_tenths - m->upkeep_stamp >= TENTHS_PER_UPKEEP) {
    worked = true;
    if (!run_upkeep(id, work, changed)) return true;
    m = get_monster_ptr(id);
  }
  check_desertion(*m, changed);
  bool added = false;
  if (curr_tenths - m->action_stamp > action_delay(*m)) {
    worked = true;
    added = act(id, work, changed);
    m = get_monster_ptr(id);
  }
  if (!added && changed && m) work.changed(*m);
  return worked;
}

int64_t monotonic_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Players near a square that was left get a new view, unless their whole level does.
void note_players_near(const TickWork::Entry& e, TickWork& work) {
  for (int slot = 0; slot < MAX_PLAYERS; ++slot) {
    const Player* p = in_game_player(slot);
    if (!p || work.levels_to_refresh.count(p->map_level) != 0) continue;
    if (within_range(e.x, e.y, e.level, p->x, p->y, p->map_level, NEAR_VACATED_SQUARE)) work.players_to_refresh.insert(slot);
  }
}

void tell_players(TickWork& work) {
  for (const TickWork::Entry& e : work.updates) {
    if (e.id >= 0)
      send_sent_update(e.id, true, -1);
    else
      note_players_near(e, work);
  }
  flush_pending_player_lines();
  for (int slot : work.players_to_refresh)
    if (Player* p = in_game_player(slot)) compute_and_send_fov(p, 0, 0, 0);
  for (int level : work.levels_to_refresh) update_everyones_fov(level);
}

}  // namespace

MonsterRound::MonsterRound(int slices_per_round, SliceBudget budget)
    : slices_(static_cast<size_t>(slices_per_round > 0 ? slices_per_round : 1)), budget_(budget) {
  if (!budget_.clock_us) budget_.clock_us = monotonic_us;
}

bool MonsterRound::due() {
  last_slice_ = 0;
  if (!running() && gate_opens()) begin();
  return running();
}

bool MonsterRound::step() {
  if (!due()) return false;
  TraceScope ts("do_monsters");
  walk_slice();
  if (next_ >= end_) end();
  tell_players(work_);
  work_.updates.clear();
  work_.levels_to_refresh.clear();
  work_.players_to_refresh.clear();
  return true;
}

void MonsterRound::begin() {
  walk_ = std::make_unique<Monsters::Walk>(monsters);
  find_active_levels(work_);
  next_ = 0;
  end_ = monsters.enum_array.size();
  per_slice_ = (end_ + slices_ - 1) / slices_;
}

// The registry may have been emptied between two passes: the slice stops at its end.
void MonsterRound::walk_slice() {
  const size_t stop = std::min({next_ + per_slice_, end_, monsters.enum_array.size()});
  const int64_t began = budget_.us > 0 ? budget_.clock_us() : 0;
  while (next_ < stop) {
    Monster* m = monsters.enum_array[next_++];
    ++last_slice_;
    if (m && tick_one(m, work_) && budget_.us > 0 && budget_.clock_us() - began >= budget_.us) break;
  }
  if (next_ >= monsters.enum_array.size()) next_ = end_;
}

void MonsterRound::end() {
  walk_.reset();
  monsters.refresh_list();
}

void do_monsters() {
  MonsterRound whole(1);
  whole.step();
}
