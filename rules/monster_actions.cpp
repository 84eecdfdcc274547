// A monster carries out the action it decided on, once: a step, a blow, a shot, a spell;
// then merchants sleep or wake with the shops, vampires hide from the sun, a creature
// standing on someone steps aside, and a trap on its square may go off.
#include <string>

#include "common/config.h"
#include "common/data/spells.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/utils.h"
#include "rules/combat.h"
#include "rules/monster_ai.h"
#include "rules/monster_support.h"
#include "rules/spells.h"
#include "rules/support_spells.h"
#include "services/events.h"
#include "services/script_hooks.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/levels/square_sharing.h"

namespace {

// The functions below hand these codes up to monster_do_action, with plain 0 for nothing to show.
// After GONE the old Monster pointer must not be used again.
constexpr int MOVED = 1, GONE = 2, IN_PLACE = 3;
// Only draws 0 to 3 of these forty name a direction, so an idle monster tries a step about one
// time in ten.
constexpr int WANDER_DRAWS = 40;
constexpr int REGENERATION_PAUSE = 10;
// Shares of full hit points under which an ally, or the healer's owner, gets a healing spell.
constexpr float HEAL_BELOW = 0.5f, HEAL_OWNER_BELOW = 0.75f;

// move_monster_towards answers 0 for success, while here 0 means that nothing happened, so the
// result is turned round.
int stepped(Monster& m, int x, int y, bool away) { return move_monster_towards(&m, x, y, away, m.map_level) == 0 ? MOVED : 0; }

bool is_staying_pet(const Monster& m) { return m.pet && m.pet_state == PS_STAYING; }

int wander(Monster& m) {
  if (m.immobile || m.get_health(HN_HAMSTRUNG) != 0 || m.possessor_id >= 0 || m.quest_npc ||
      m.get_health(HN_ASLEEP) != 0 || m.get_health(HN_HELD) != 0 || m.hp < 1 || is_staying_pet(m))
    return 0;
  const int align = m.get_align();
  // Neutral and good creatures keep their places on a betting ring level; the others may still
  // wander there.
  if ((align == ALIGN_NEUTRAL || align == ALIGN_GOOD) && is_betting_ring_level(m.map_level)) return 0;
  static constexpr int kDirections[4] = {DIR_NORTH, DIR_SOUTH, DIR_EAST, DIR_WEST};
  const int draw = int_rand(WANDER_DRAWS);
  if (draw >= 4) return 0;
  return m.move_dir(kDirections[draw], get_creature_level(m.map_level)) == MOVE_DONE ? MOVED : 0;
}

int follow_leader(Monster& m) {
  TraceScope ts("monster follows");
  ts.log("mon %d follow tgt %d (follow id=%d)", m.id, m.target_id, m.follow_id);
  // The creature named by follow_id comes first, and the owner is the fallback when that id finds
  // nobody.
  Sentient* leader = get_sent_ptr(m.follow_id);
  if (!leader) leader = get_sent_ptr(m.owner_id);
  if (!leader || is_adjacent(&m, leader) || m.immobile || m.get_health(HN_HAMSTRUNG) != 0) return 0;
  return stepped(m, leader->x, leader->y, false);
}

// The neighbour a sidestepping monster aims at when it stands on its target's square,
// kept inside the level.
void sidestep_aim(const SMap& map, int& x, int& y) {
  // At an edge the aim turns back inside: with width 50, x = 49 gives 48, and x = 0 gives 1.
  switch (int_rand(4)) {
    case 0:
      x = x - 1 < 0 ? 1 : x - 1;
      break;
    case 1:
      y = y - 1 < 0 ? 1 : y - 1;
      break;
    case 2:
      x = x + 1 >= map.width ? map.width - 2 : x + 1;
      break;
    default:
      y = y + 1 >= map.height ? map.height - 2 : y + 1;
      break;
  }
}

// Chasing, sidestepping, fleeing and retreating share this one step; only the away flag differs. A
// target that no longer resolves is cleared together with the action, so the next decision starts
// afresh.
int pursue(Monster& m, const SMap& map) {
  if (m.target_id < 0) {
    m.action = MA_NOTHING;
    return 0;
  }
  if (m.immobile || m.get_health(HN_HAMSTRUNG) != 0) return 0;
  Sentient* t = get_sent_ptr(m.target_id);
  if (!t) {
    m.target_id = -1;
    m.action = MA_NOTHING;
    return 0;
  }
  int x = t->x, y = t->y;
  // move_monster_towards refuses a goal the monster already stands on, so a sidestep from a shared
  // square needs a neighbouring one.
  if (m.action == MA_SIDESTEP && m.x == x && m.y == y) sidestep_aim(map, x, y);
  return stepped(m, x, y, m.action == MA_FLEE || m.action == MA_RETREAT);
}

// One blow or shot. The blow may run scripts that remove either creature: both are looked
// up again by id after it.
int strike(int id) {
  // The id must belong to a living entry, as this first lookup is used without a check.
  Monster* m = get_monster_ptr(id);
  Sentient* t = get_sent_ptr(m->target_id);
  if (!t) {
    m->target_id = -1;
    m->action = MA_NOTHING;
    return 0;
  }
  const int target_id = t->id;
  const bool ranged = m->action == MA_ATTACK_RANGED;
  int damage = 0;
  int result = do_combat(m, t, 0, &damage, 0, 0);
  m = get_monster_ptr(id);
  t = get_sent_ptr(target_id);
  if (!m) return GONE;
  if (!t) return 0;
  // The bits of range above the lowest four go into the event; the lowest four are the reach
  // tested in act_on_distant. A range of 37 sends 2 and reaches 5 squares.
  if (ranged) send_event(m->map_level, m->id, m->x, m->y, EVENT_MISSLE, m->range >> 4, t->x, t->y);
  set_facing(m, t);
  // The cleanup can also remove the monster, so even a zero answer is followed by one more lookup.
  if (attack_cleanup(m, t, &result, damage, 0, 0) != 0) return GONE;
  return get_monster_ptr(id) ? 0 : GONE;
}

std::string configured_spell(const char* key) { return server_config.get(key); }

// A healer first looks after the one its target is fighting, or after its owner.
bool heal_an_ally(int id) {
  Monster* m = get_monster_ptr(id);
  const std::string heal = configured_spell("spell_heal_friend");
  // An empty setting turns ally healing off, and the caller goes on to an ordinary spell.
  if (heal.empty() || !m->has_spell(heal)) return false;
  Sentient* target = get_sent_ptr(m->target_id);
  // A target that is fighting this very monster gives no ally, which leaves the owner, if he is a
  // player.
  Sentient* ally = target && target->target_id != m->id ? get_sent_ptr(target->target_id) : nullptr;
  if (!ally && m->owner_id >= 0 && m->owner_id < MAX_PLAYERS) ally = get_player_ptr(m->owner_id, true);
  if (!ally) return false;
  float below = HEAL_BELOW;
  // A pet without a target heals its owner at the slightest wound, otherwise only below three
  // quarters. At 80 of 100 hit points the fraction is 0.8: the idle pet heals, the fighting one
  // does not.
  if (ally->id == m->owner_id) below = m->pet && m->target_id < 0 ? 1.0f : HEAL_OWNER_BELOW;
  const int max = ally->get_hp_max();
  // A maximum of zero or less counts as full health, which avoids the division and means no
  // healing.
  const float fraction = max > 0 ? static_cast<float>(ally->hp) / static_cast<float>(max) : 1.0f;
  if (fraction >= below || ally->map_level != m->map_level || !sees(*m, ally->x, ally->y, m->get_sight())) return false;
  const int spell = spells.get_spell_id(heal);
  spell_minor_heal(heal, m, ally, false, ally->x, ally->y, spells.get_parameters(spell));
  return true;
}

// Declared ahead because cast and carry_out call each other.
int carry_out(Monster* m);

int cast(int id) {
  Monster* m = get_monster_ptr(id);
  if (m->get_health(HN_CHOKING) != 0) return 0;
  // Kept from before the spell, so that the caster can be turned towards this target even if its
  // own target_id changes.
  const int target_id = m->target_id;
  if (m->action == MA_REVEAL) {
    spell_reveal(configured_spell("spell_reveal"), m, nullptr, false, m->x, m->y, "");
  } else if (!heal_an_ally(id)) {
    if (target_id < 0 || !m->magic_using()) return 0;
    const int spell = m->get_rand_spell();
    m = get_monster_ptr(id);
    if (!m) return GONE;
    Sentient* t = get_sent_ptr(m->target_id);
    // Without a spell or a target the turn is not lost: another action is set and carried out at
    // once. None of the three choices leads back to cast, so the recursion ends after one round.
    if (spell < 0 || !t) {
      if (m->pet_spell_mode == CAST_MODE_ONLY_SPELLS)
        m->action = MA_NOTHING;
      else
        m->action = t && is_adjacent(m, t) ? MA_ATTACK : MA_CHASE;
      return carry_out(m);
    }
    TraceScope ts("monster casts");
    ts.log("casting spell %d", spell);
    const std::string name = spells.get_spell_str(spell);
    ts.log("casting spell %s", name.c_str());
    if (SpellRoutine routine = get_spell_routine(spells.get_spell_func_name(spell)))
      routine(name, m, t, false, t->x, t->y, spells.get_parameters(spell));
  }
  // The spell may have removed the caster or its target.
  m = get_monster_ptr(id);
  if (!m) return GONE;
  set_facing(m, get_sent_ptr(target_id));
  return IN_PLACE;
}

int carry_out(Monster* m) {
  SMap* map = get_loaded_map(m->map_level);
  if (!map) return 0;
  switch (m->action) {
    case MA_NOTHING:
      // Only a monster with a wander_radius of 0 strolls while it has nothing to do; the others
      // stand still.
      return m->wander_radius == 0 ? wander(*m) : 0;
    case MA_WANDER:
      return wander(*m);
    case MA_RETURN:
      return m->get_health(HN_HAMSTRUNG) != 0 ? 0 : stepped(*m, m->startx, m->starty, false);
    case MA_FOLLOW_OWNER:
      return follow_leader(*m);
    case MA_WAYPOINTS: {
      const Point next = m->get_next_waypoint();
      return stepped(*m, next.x, next.y, false);
    }
    case MA_CHASE:
    case MA_SIDESTEP:
    case MA_FLEE:
    case MA_RETREAT:
      return pursue(*m, *map);
    case MA_ATTACK:
    case MA_ATTACK_RANGED:
      return strike(m->id);
    case MA_CAST:
    case MA_REVEAL:
      return cast(m->id);
    case MA_FOLLOW_EXIT:
      return follow_through_exit(m->id);
    default:
      return 0;
  }
}

// Shopkeepers keep the shops' hours; vampires keep out of the sun.
int keep_hours(Monster& m, SMap& map, int result) {
  if (m.typ == MON_MERCHANT && !m.container) {
    if (shops_open()) {
      // The merchant returns only to an empty square; while someone stands there he stays asleep
      // and tries again at a later action.
      if (m.merch_sleeping && map.get_sent_id_at(m.x, m.y) < 0) {
        m.merch_sleeping = false;
        map.set_sent_data(m.x, m.y, m.id, m.code, &m);
        result = IN_PLACE;
      }
    } else if (!m.merch_sleeping && !m.busy && m.is_visible() && m.time_alive < 0 && !m.all_hours_merch) {
      // monster_decide_action puts a living monster back on its empty square unless this flag is
      // set, so the flag must go with leaving the square.
      m.merch_sleeping = true;
      leave_square(m, m.map_level);
      result = IN_PLACE;
    }
  }
  // Good vampires use the same flag for sunlight, whatever their trade.
  if (m.is_vampyric() && m.get_align() == ALIGN_GOOD) {
    const bool sunny = map.is_sunny();
    if (sunny && !m.merch_sleeping) {
      m.merch_sleeping = true;
      leave_square(m, m.map_level);
      result = IN_PLACE;
    } else if (!sunny && m.merch_sleeping) {
      m.merch_sleeping = false;
      map.set_sent_data(m.x, m.y, m.id, m.code, &m);
      result = IN_PLACE;
    }
  }
  return result;
}

bool is_way_out(int feat) { return feat == LV_CHANGE || feat == LV_CHG_XY || feat == TRIG_PORTAL; }

// A creature on its owner's square, a staying pet on a way out, or one standing on the
// player it is after steps off.
int step_aside(Monster& m, const SMap& map, int result) {
  const Sentient* owner = player_target(m.owner_id);
  const Sentient* target = player_target(m.target_id);
  const bool on_owner = owner && m.possessor_id == -1 && owner->map_level == m.map_level && owner->x == m.x &&
                        owner->y == m.y;
  const bool staying_in_the_way = m.pet && m.pet_state == PS_STAYING && m.possessor_id == -1 &&
                                  is_way_out(map.get_feat_typ(m.x, m.y));
  const bool on_target = target && target->map_level == m.map_level && target->x == m.x && target->y == m.y;
  if (!on_owner && !staying_in_the_way && !on_target) return result;
  // Each coordinate shifts by -1, 0 or 1, so from x = 10 the aim is 9, 10 or 11. When both shifts
  // are 0 the move is refused and the earlier result stands.
  const int x = m.x + int_rand(3) - 1, y = m.y + int_rand(3) - 1;
  return move_monster_towards(&m, x, y, false, m.map_level) == 0 ? MOVED : result;
}

}  // namespace

int monster_do_action(Monster* m) {
  TraceScope ts("monster_do_action");
  if (!m || !get_loaded_map(m->map_level)) return 0;
  // The id outlives the pointer: the action may remove the monster, so everything after it works
  // from a new lookup.
  const int id = m->id;
  // Set before the action, which may drop the target, so the countdown restarts on every action
  // begun with one.
  if (m->target_id >= 0) m->regen_countdown = REGENERATION_PAUSE;
  int result = carry_out(m);

  m = get_monster_ptr(id);
  if (!m) return GONE;
  // The action may have taken the monster to another level, so its map is looked up again too.
  SMap* map = get_loaded_map(m->map_level);
  if (!map) return result;
  result = keep_hours(*m, *map, result);
  // The action is read after it was carried out, so a cast that turned into a chase keeps its
  // path. Actions other than these three drop it.
  if (m->action != MA_FOLLOW_OWNER && m->action != MA_CHASE && m->action != MA_RETURN) m->clear_path();
  result = step_aside(*m, *map, result);
  // Read after the step aside, so the keg is looked for on the square where the monster now
  // stands.
  map = get_loaded_map(m->map_level);
  const MapItem* top = map ? map->get_item_ptr(m->x, m->y) : nullptr;
  if (top && get_base_code(top->code) == BASE_POWDER_KEG) {
    script_ied(id);
    // The script may remove the monster, and the caller must then hear GONE instead of the earlier
    // result.
    if (!get_monster_ptr(id)) return GONE;
  }
  return result;
}
