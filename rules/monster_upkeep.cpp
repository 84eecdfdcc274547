// Each monster's once-a-second upkeep inside the tick: timers, its heartbeat script,
// statuses, mana, a pet's bond, food and loyalty, and its health; a pet's desertion; and
// how long a monster waits between actions.
#include <algorithm>
#include <climits>
#include <vector>

#include "common/data/buffs.h"
#include "common/items/item_data.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/monster_ai.h"
#include "rules/monster_tick_work.h"
#include "rules/pets.h"
#include "services/game_clock.h"
#include "services/script_hooks.h"
#include "services/server_flags.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/creatures/sentient.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"

namespace {

constexpr int UPKEEPS_PER_MEAL = 60;  // a pet eats (or not) once a minute
// Compared with a strict less-than, so the owner's warning starts at loyalty 3.
constexpr int LOW_LOYALTY = 4;
constexpr int WILD_LOYALTY = 2;
// A held creature drawn in the held body: flag bit 26 and base 613.
constexpr int HELD_BODY_FLAG = 1 << 26;
constexpr int HELD_BODY = 613;
constexpr int REGENERATION_EVERY = 3;  // seconds between the regeneration status's gains
constexpr int TURN_BASED_SLOW_DELAY = 30, SLOW_DELAY = 8;
// Integer division: speed 600 gives 4 tenths, and a speed below 150 gives 0.
constexpr int SPEED_PER_TENTH = 150;

// Loss stops at 1, so none of the upkeep's damage can kill. It would also lift a creature at 0 to
// 1, so callers test for hp above 1 first. The sum is done in long long so that a huge loss cannot
// overflow.
int lowered(int hp, long long loss) { return static_cast<int>(std::max<long long>(1, hp - loss)); }
int raised(int hp, long long gain, int max) { return static_cast<int>(std::min<long long>(max, hp + gain)); }

// The action is cleared only on the tick that brings its timer to 0; an action whose timer already
// stands at 0 is left running.
void count_down_timers(Monster& m) {
  if (m.talk_countdown > 0) --m.talk_countdown;
  if (m.time_alive > 0) --m.time_alive;
  if (m.action_timer > 0 && --m.action_timer == 0) m.action = MA_NOTHING;
}

void count_down_statuses(Monster& m, TickWork& work, bool& changed) {
  // The loop walks a copy because expired statuses are erased from active_health on the way, which
  // would invalidate an iterator into the set itself.
  const std::vector<int> active(m.active_health.begin(), m.active_health.end());
  for (int hn : active) {
    const int left = m.dec_health(hn);
    if (hn == HN_BANDAGED) {
      m.heal_wounds();
      changed = true;
    }
    if (left != 0) continue;
    m.active_health.erase(hn);
    if (hn == HN_STONE_FORM) changed = true;
    if (hn == HN_CHARMED) work.levels_to_refresh.insert(m.map_level);
    // Only the held body is taken off. A tmp_code with another base in its low twelve bits, or
    // without the flag, belongs to something else and stays.
    if (hn == HN_HELD && (m.tmp_code & HELD_BODY_FLAG) != 0 && (m.tmp_code & 0xFFF) == HELD_BODY) {
      m.tmp_code = 0;
      changed = true;
    }
  }
}

// Tied to a hook of its owner's house: it keeps its loyalty and eats little.
bool is_hitched(const Monster& m) {
  const Player* owner = get_player_ptr(m.owner_id, true);
  const SMap* map = get_loaded_map(m.map_level);
  // Without an owner or a loaded map the pet counts as not hitched, and the null tests must come
  // before the map is read.
  return owner && map && map->get_feat_typ(m.x, m.y) == FEATURE_HOOK && map->get_feat_text(m.x, m.y) == owner->account_name;
}

// One call can cost loyalty twice: once for hunger, once for a pet that is dead or on another
// level than its owner. A hitched pet is spared both, and digests only when a second draw also
// allows it.
void feed_pet(Monster& m) {
  const bool hitched = is_hitched(m);
  const bool eats = monsters.get_diet(m.code) != DIET_NOTHING || monsters.get_fav_food(m.code).isValid();
  if (m.hp > 0 && eats && int_rand(2) == 1) {
    if (!hitched || int_rand(3) == 0) m.digest();
    // Tested after digest, so it sees the hunger this meal leaves.
    if (!hitched && m.hunger <= 0) m.decrease_loyalty();
  }
  const Sentient* owner = get_sent_ptr(m.owner_id);
  if (int_rand(5) == 0 && owner && !hitched && (m.hp < 1 || m.map_level != owner->map_level)) m.decrease_loyalty();
  const Player* p = get_player_ptr(m.owner_id, true);
  if (m.loyalty < LOW_LOYALTY && p && m.hp > 0 && p->pet_id == m.id)
    net.sckSend(m.owner_id, "M %cYou wonder to yourself how your pet is faring ...", COLOUR_NOTICE);
}

void bond_with_owner(Monster& m) {
  const Sentient* owner = get_sent_ptr(m.owner_id);
  // The bond grows by one per upkeep while the owner is within the pet's sight, and the INT_MAX
  // test keeps the increment from overflowing.
  if (m.pet && m.hp > 0 && owner &&
      within_range(m.x, m.y, m.map_level, owner->x, owner->y, owner->map_level, m.get_sight()) && m.bond_t < INT_MAX)
    ++m.bond_t;
}

// Losses and gains are applied one after the other on the same hp, so the order matters. A wound,
// damage over time or poison holds back only the natural regeneration; healing over time and the
// regeneration status still work.
void apply_health(Monster& m, bool betting_ring, bool& changed) {
  const int max = m.get_hp_max();
  bool may_regenerate = !betting_ring;
  if (m.get_health(HN_WOUNDED) != 0 && m.hp > 1) {
    // A twentieth of the maximum: 200 gives 10, and a maximum below 20 loses nothing.
    m.hp = lowered(m.hp, max / 20);
    changed = true;
    may_regenerate = false;
  }
  const int hurt_over_time = buffs.get(m.my_buffs, BUFF_DoT, max);
  if (m.get_magic_resistance() < IMMUNE_RESISTANCE && hurt_over_time > 0) {
    if (m.hp > 1) {
      m.hp = lowered(m.hp, hurt_over_time);
      changed = true;
    }
    // Set even when hp is already 1 and nothing was lost, so lasting damage keeps the creature
    // from recovering.
    may_regenerate = false;
  }
  const int healed_over_time = buffs.get(m.my_buffs, BUFF_HoT, max);
  if (healed_over_time > 0 && m.hp < max) {
    m.hp = raised(m.hp, healed_over_time, max);
    changed = true;
  }
  bool poisoned = false;
  if (m.get_health(HN_POISONED) != 0 && !betting_ring && m.hp > 1) {
    // At least one point: a maximum of 250 loses 2, a maximum of 60 loses 1.
    m.hp = lowered(m.hp, std::max(max / 100, 1));
    changed = poisoned = true;
  }
  if (may_regenerate && !poisoned && m.hp > 0 && m.hp < max && m.target_id == -1) {
    if (m.regen_countdown > 0) {
      --m.regen_countdown;
    } else {
      m.hp = raised(m.hp, std::max(max / 100, 1), max);
      changed = true;
      // Whole again, it forgets who hurt it.
      if (m.hp >= max) m.clear_threat();
    }
  }
  // The shared clock decides, not a timer of the monster's own, so monsters with this status gain
  // on the same seconds. The fraction is cut off: a maximum of 250 gains 7.
  if (curr_s % REGENERATION_EVERY == 0 && m.get_health(HN_REGENERATION) != 0 && m.hp < max) {
    m.hp = raised(m.hp, static_cast<long long>(max * 0.03), max);
    changed = true;
  }
}

void forget_lost_threats(Monster& m) {
  for (auto it = m.threat_map.begin(); it != m.threat_map.end();) {
    int id = -1;
    if (get_threat_id(&m, it->first, id))
      ++it;
    else
      it = m.threat_map.erase(it);
  }
}

}  // namespace

void TickWork::changed(const Monster& m) { updates.push_back({m.x, m.y, m.map_level, m.id}); }

// Also false when the id is no longer registered, but then no square is noted. The flag `changed`
// is only ever set to true here, so the caller must give it a starting value.
bool run_upkeep(int id, TickWork& work, bool& changed) {
  Monster* m = get_monster_ptr(id);
  if (!m) return false;
  ++m->upkeep_count;
  m->upkeep_stamp = static_cast<int>(curr_tenths);
  const bool betting_ring = is_betting_ring_level(m->map_level);
  if (!betting_ring) m->decrement_buffs();
  forget_lost_threats(*m);
  count_down_timers(*m);
  if (!m->heartbeat_func.empty()) {
    // Copied before the script runs, because the monster may be gone afterwards and its square
    // must still be reported.
    const int x = m->x, y = m->y, level = m->map_level;
    script_monster_func(m, 0, m->heartbeat_func, true);
    // The old pointer may dangle after the script, so the monster is looked up again by id.
    m = get_monster_ptr(id);
    if (!m) {
      work.vacated(x, y, level);
      return false;
    }
  }
  if (m->flee_steps > 0 && int_rand(6) == 1) --m->flee_steps;
  if (m->retreat_steps > 0 && int_rand(6) == 1) --m->retreat_steps;
  // The heartbeat may have moved it: the ring is looked at where it stands now.
  const bool ring_now = is_betting_ring_level(m->map_level);
  if (!ring_now) count_down_statuses(*m, work, changed);
  if (m->soul_trap_timer > 0) --m->soul_trap_timer;
  if (m->mana < m->get_mana_max()) ++m->mana;
  bond_with_owner(*m);
  if (int_rand(3) == 0) m->delete_path();
  if (m->pet && m->upkeep_count % UPKEEPS_PER_MEAL == 0) feed_pet(*m);
  apply_health(*m, ring_now, changed);
  return true;
}

void check_desertion(Monster& m, bool& changed) {
  if (!m.pet || m.hp <= 0) return;
  // A pet kept by has_pet_flag_h stays even at loyalty 0.
  if (m.loyalty <= 0 && !m.has_pet_flag_h()) {
    const int owner = m.owner_id;
    // The range test guards the index into player_table. The owner's file and pet_id are cleared
    // before unset_pet drops the pet's side of the tie.
    if (owner >= 0 && owner < MAX_PLAYERS) {
      delete_pet_file(owner);
      player_table[owner].pet_id = -1;
    }
    m.unset_pet();
    changed = true;
  } else if (m.loyalty == WILD_LOYALTY) {
    m.pet_state = PS_WILD;
  }
}

// The base delay is chosen first and multiplied by the kind of action last. Speed 600 gives 4
// tenths, so an attack waits 16 and a flight 12.
int action_delay(Monster& m) {
  int delay = m.get_speed() / SPEED_PER_TENTH;
  if (m.pet && m.action == MA_FOLLOW_OWNER) {
    // A following pet takes its owner's pace; if the owner is not found, its own speed stands.
    if (Player* owner = get_player_ptr(m.owner_id, true)) delay = owner->get_delay(false, 0) / SPEED_PER_TENTH;
  }
  // Replaces the delay instead of adding to it, whatever the speed was: outside turn-based play a
  // slowed attack waits 8 times 4, or 32 tenths.
  if (m.get_health(HN_HEXED) != 0 || m.get_health(HN_SLOWED) != 0) delay = is_turn_based() ? TURN_BASED_SLOW_DELAY : SLOW_DELAY;
  switch (m.action) {
    case MA_ATTACK:
    case MA_ATTACK_RANGED:
    case MA_CAST:
    case MA_REVEAL:
      return delay * 4;
    case MA_FLEE:
    case MA_RETREAT:
    case MA_WAYPOINTS:
      return delay * 3;
    default:
      return delay;
  }
}
