// What a monster wants when it may act: whether it can act at all, flees, keeps or drops
// its target, stays near its owner, follows a player through an exit, whom it picks, and
// what it does to its target. The choice is left in its `action` and `target_id`.
#include <string>

#include "common/config.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/program.h"
#include "common/utils.h"
#include "rules/monster_ai.h"
#include "rules/monster_support.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"

namespace {

constexpr int FAMILY_OF_CHESTS = 7;  // mimics cast only one time in three
constexpr float CASTING_REACH = 4.5f;
constexpr int FLEE_MARGIN = 2, RETREAT_MARGIN = 2, MAX_RETREAT_STEPS = 2;
constexpr int OWNER_MARGIN = 3, KEEP_TARGET_MARGIN = 5;

bool chance(int n) { return int_rand(n) == 0; }

bool is_wild(const Monster& m) { return m.pet_state == PS_WILD || m.pet_state == 'W'; }
bool obeys_owner(const Monster& m) {
  return !m.pet || m.pet_state == PS_HEELING || m.pet_state == PS_FOLLOWING || m.pet_state == PS_GUARDING;
}

// The monster is made of mind enough to fight players first.
bool seeks_players(Monster& m) {
  return hostile_alignment(&m) == ALIGN_GOOD || m.hunts_criminals || m.align == ALIGN_CUSTOM;
}

bool knows_configured_spell(const Monster& m, const char* key) {
  const std::string name = server_config.get(key);
  return !name.empty() && m.has_spell(name);
}

// Everything after a step of the decision that may reach a script reads the monster and
// its target anew; this is the decision's state.
struct Decision {
  int id;
  Monster* m;
  int idle = MA_NOTHING;
  bool moved_to_owner = false;

  bool refresh() {
    m = get_monster_ptr(id);
    return m != nullptr;
  }
  Sentient* target() const { return get_sent_ptr(m->target_id); }
  void drop_target() { m->target_id = -1; }
  void stop() { m->action = MA_NOTHING; }
};

// Steps that end the decision at once: the dead, the held, the asleep, stone, the
// possessed and the blind. True when the decision ends here.
bool cannot_choose(Monster& m) {
  if (m.hp < 1 || m.get_health(HN_HELD) != 0 || m.get_health(HN_ASLEEP) != 0) {
    m.action = MA_NOTHING;
    m.target_id = -1;
    if (m.hp < 1) m.threat_map.clear();
    return true;
  }
  if (m.get_health(HN_STONE_FORM) != 0 || m.possessor_id >= 0) {
    m.action = MA_NOTHING;
    return true;
  }
  if (m.get_health(HN_BLIND) != 0) {
    m.target_id = -1;
    m.action = MA_WANDER;
    return true;
  }
  return false;
}

float health_fraction(Monster& m) {
  const int max = m.get_hp_max();
  return max > 0 ? static_cast<float>(m.hp) / static_cast<float>(max) : 1.0f;
}

bool target_breathes_badly(Sentient* t) { return t && t->get_health(HN_BAD_BREATH) != 0; }

// Fear, and keeping to a flight or a retreat. True when the decision ends here.
bool keeps_away(Decision& d) {
  Monster& m = *d.m;
  Sentient* t = d.target();
  const float fraction = health_fraction(m);
  const bool choking = m.get_health(HN_CHOKING) != 0;
  const bool wants_to_flee = m.morale > fraction || m.get_health(HN_TURNED) != 0 || target_breathes_badly(t) ||
                             (choking && (!m.magic_using() || m.mana < 0));
  if (wants_to_flee && m.action != MA_FLEE && !m.immobile && m.get_health(HN_HAMSTRUNG) == 0 &&
      m.get_health(HN_QP) == 0) {
    m.action = MA_FLEE;
    if (player_target(m.target_id)) net.sckSend(m.target_id, "M %s flees in terror!", called(m).c_str());
    return true;
  }
  if (m.action == MA_FLEE) {
    const bool near = t && within(m, *t, m.get_sight() + FLEE_MARGIN) && fraction <= 0.5f && m.get_health(HN_QP) == 0;
    if (m.get_health(HN_TURNED) != 0 || choking || target_breathes_badly(t) || near) return true;
    m.action = MA_NOTHING;
    m.target_id = -1;
  }
  if (m.action == MA_RETREAT) {
    if (t && within(m, *t, m.get_sight() - RETREAT_MARGIN) && m.get_health(HN_QP) == 0 &&
        m.retreat_steps <= MAX_RETREAT_STEPS)
      return true;
    m.action = MA_NOTHING;
  }
  return false;
}

void drop_unworthy_target(Decision& d) {
  Monster& m = *d.m;
  Sentient* t = d.target();
  if (!t) return;
  if ((m.get_health(HN_CONFUSED) == 0 && t->get_align() == m.get_align()) ||
      (player_target(t->id) && t->is_lagged())) {
    m.target_id = -1;
    m.action = MA_NOTHING;
  }
}

int idle_action(const Monster& m) {
  if (m.action == MA_FOLLOW_EXIT) return MA_FOLLOW_EXIT;
  if ((m.pet && m.pet_state == PS_STAYING) || m.talk_countdown != 0 || m.immobile) return MA_NOTHING;
  if (m.has_waypoints()) return MA_WAYPOINTS;
  if (m.pet && is_wild(m)) return MA_WANDER;
  if (m.owner_id >= 0) return MA_FOLLOW_OWNER;
  return m.wander_radius == 0 ? MA_NOTHING : MA_RETURN;
}

// An owned creature stays within reach of its owner, and is brought to him when it
// strays. True when the decision ends here.
bool keep_to_owner(Decision& d) {
  Monster& m = *d.m;
  if (m.owner_id < 0) return false;
  Sentient* owner = get_sent_ptr(m.owner_id);
  if (!owner) {
    m.target_id = -1;
    m.threat_map.clear();
    m.action = MA_NOTHING;
    m.owner_id = -1;
    return true;
  }
  if (!obeys_owner(m) || within(m, *owner, m.get_sight() + OWNER_MARGIN)) return false;
  if (m.aquatic || m.immobile || m.get_health(HN_HAMSTRUNG) != 0) {
    m.action = MA_NOTHING;
    return true;
  }
  SMap* there = get_loaded_map(owner->map_level);
  int fx = 0, fy = 0;
  if (!there || there->find_free_square(owner->x, owner->y, fx, fy, m.mover()) != 0) {
    m.action = MA_NOTHING;
    return true;
  }
  put_monster_at(m, owner->map_level, fx, fy);
  m.threat_map.clear();
  d.moved_to_owner = true;
  return false;
}

// A healer that follows its owner heals him when it stands beside him.
void consider_healing_owner(Decision& d) {
  Monster& m = *d.m;
  Sentient* owner = get_sent_ptr(m.owner_id);
  if (d.idle == MA_FOLLOW_OWNER && owner && knows_configured_spell(m, "spell_heal_friend") &&
      owner->hp < owner->get_hp_max() && is_adjacent(&m, owner))
    d.idle = MA_CAST;
}

bool exit_leads_on(const SMap& map, int x, int y) {
  const int feat = map.get_feat_typ(x, y);
  if (feat == TRIG_PORTAL) return !map.get_feat_itm(x, y).isValid();
  return feat == LV_CHANGE || feat == LV_CHG_XY || feat == TRIG_TELE;
}

// A monster whose target went away through an exit follows him.
void consider_following_exit(Decision& d, Sentient* t) {
  Monster& m = *d.m;
  const SMap* map = get_loaded_map(m.map_level);
  if (!map || !t || !player_target(t->id) || m.quest_target || m.immobile || m.get_health(HN_HAMSTRUNG) != 0) return;
  const bool gone_on = exit_leads_on(*map, m.exit_x, m.exit_y) || t->map_level != m.map_level;
  if (!gone_on || (m.map_level >= NUM_STATIC_LEVELS && !map->instance)) return;
  d.idle = MA_FOLLOW_EXIT;
  m.action_timer = FOLLOW_EXIT_SECONDS;
  m.target_id = -1;
}

// Keeps a target that is still worth chasing; may turn to revealing it or to following it
// through an exit. True when the decision ends here (the monster may be gone then).
bool review_target(Decision& d) {
  Monster* m = d.m;
  Sentient* t = d.target();
  if (!t) {
    d.drop_target();
    return false;
  }
  const int sight = m->get_sight();
  if (!t->is_visible() && knows_configured_spell(*m, "spell_reveal") && t->get_health(HN_INVISIBLE) >= 0 &&
      chance(9) && m->get_health(HN_CHOKING) == 0 && t->get_health(HN_HIDDEN_CANT_MOVE) == 0 &&
      sees(*m, t->x, t->y, sight)) {
    m->action = MA_REVEAL;
    return true;
  }
  const bool stayed =
      within(*m, *t, sight + KEEP_TARGET_MARGIN) && t->hp > 0 && t->is_visible() && t->get_align() != ALIGN_NEUTRAL;
  bool alone_out_of_sight = false;
  if (stayed) {
    m->target_in_sight = sees(*m, t->x, t->y, sight + KEEP_TARGET_MARGIN);
    if (!m->target_in_sight) {
      const int target_id = m->target_id;
      // Both searches may reach the custom-alignment hook.
      bool other = find_nearest_player_target(m, false, m->hunts_criminals) >= 0;
      if (!d.refresh()) return true;
      if (!other) other = find_nearest_hostile(d.m, hostile_alignment(d.m), sight) >= 0;
      if (!d.refresh()) return true;
      t = get_sent_ptr(target_id);
      if (other) {
        // Room for a new choice.
        d.drop_target();
        return false;
      }
      alone_out_of_sight = true;
    }
  }
  if (!stayed || alone_out_of_sight) consider_following_exit(d, t);
  if (!stayed) d.drop_target();
  return false;
}

// A target picked by the threat map: the strongest threat that still resolves.
int threat_target(Monster& m) {
  TraceScope ts("monster threat targeting");
  int best = 0, chosen = -1;
  for (const auto& [key, threat] : m.threat_map) {
    int id = -1;
    ts.log("checking threat %s->%d", key.c_str(), threat);
    if (threat <= best || !get_threat_id(&m, key, id)) continue;
    Sentient* s = get_sent_ptr(id);
    if (!s || (player_target(id) && s->is_lagged())) continue;
    best = threat;
    chosen = id;
  }
  return chosen;
}

// The nearest creature of the side the monster fights within the range, when it is a
// fair target; -1 when none or when the search's hooks removed the monster.
int hostile_nearby(Decision& d, int range) {
  if (!d.m) return -1;
  const int found = find_nearest_hostile(d.m, hostile_alignment(d.m), range);
  if (!d.refresh()) return -1;
  return found >= 0 && is_valid_target(found) ? found : -1;
}
int player_nearby(Decision& d, bool adjacent_only) {
  if (!d.m) return -1;
  const int found = find_nearest_player_target(d.m, adjacent_only, d.m->hunts_criminals);
  return d.refresh() ? found : -1;
}

// The searches of a monster without an adjacent target, nearest first: players or the
// other side, in an order drawn by lot.
int search_wider(Decision& d) {
  const int sight = d.m->get_sight();
  int found = -1;
  if (chance(2)) {
    if (seeks_players(*d.m)) found = player_nearby(d, false);
    if (found < 0) found = hostile_nearby(d, sight);
    return found;
  }
  found = hostile_nearby(d, sight);
  if (!d.m) return -1;
  if (d.m->hunts_criminals || d.m->align == ALIGN_CUSTOM) return player_nearby(d, false);
  if (found < 0 && hostile_alignment(d.m) == ALIGN_GOOD) return player_nearby(d, false);
  return found;
}

// Whom the monster goes after. Merchants, neutral creatures, fleeing ones and good quest
// characters choose nobody.
void choose_target(Decision& d) {
  Monster& m = *d.m;
  const int align = m.get_align();
  if (m.typ == MON_MERCHANT || align == ALIGN_NEUTRAL || m.action == MA_FLEE ||
      (align == ALIGN_GOOD && (m.quest_target || m.quest_npc)))
    return;
  if (m.use_threat_targeting) {
    const int id = threat_target(m);
    if (!d.refresh()) return;
    if (id >= 0) {
      d.m->target_id = id;
      return;
    }
  }
  Sentient* current = d.target();
  if (current && is_adjacent(d.m, current)) return;
  int found = seeks_players(*d.m) ? player_nearby(d, true) : -1;
  if (found < 0) found = hostile_nearby(d, 1);
  if (!d.m) return;
  if (found < 0) {
    // A pet that stays, heels or guards waits for what comes to it.
    if (d.m->pet && d.m->pet_state != PS_FOLLOWING) return;
    found = search_wider(d);
    if (!d.m) return;
  }
  d.m->target_id = found;
}

bool may_cast(Monster& m, bool adjacent) {
  if (!m.magic_using() || m.mana <= 0 || m.pet_spell_mode == CAST_MODE_NO_SPELLS || m.get_health(HN_CHOKING) != 0)
    return false;
  if (adjacent && monsters.in_family(m.code, FAMILY_OF_CHESTS) && !chance(3)) return false;
  const bool melee = m.get_thaco() != 0 && m.pet_spell_mode != CAST_MODE_ONLY_SPELLS;
  if (melee && (adjacent ? !chance(2) : chance(3))) return false;
  return true;
}

bool may_retreat(Monster& m) {
  if (m.never_retreat || m.immobile || m.get_health(HN_HAMSTRUNG) != 0 || m.get_health(HN_QP) != 0) return false;
  const bool shoots = m.range != 0;
  const bool casts = m.magic_using() && m.pet_spell_mode != CAST_MODE_NO_SPELLS && m.get_health(HN_CHOKING) == 0;
  if (!shoots && !casts) return false;
  if (!chance(6)) return false;
  const SMap* map = get_loaded_map(m.map_level);
  return map && !map->tile_is_opaque(map->get_tile(m.x, m.y));
}

bool guards_too_far(Monster& m, Sentient* owner) {
  return !owner || owner->map_level != m.map_level || chebyshev_distance(m.x, m.y, owner->x, owner->y) > m.leash;
}

void act_on_adjacent(Decision& d, Sentient& t) {
  Monster& m = *d.m;
  if (m.pet && m.pet_state == PS_GUARDING && guards_too_far(m, get_sent_ptr(m.owner_id))) {
    m.action = MA_FOLLOW_OWNER;
  } else if (may_retreat(m)) {
    m.action = MA_RETREAT;
  } else if (may_cast(m, true) && (m.get_health(HN_DISARMED) == 0 || chance(2))) {
    m.action = MA_CAST;
  } else {
    m.action = m.get_thaco() == 0 ? d.idle : MA_ATTACK;
  }
  const SMap* map = get_loaded_map(m.map_level);
  if (!map) return;
  const int under = map->get_sent_id_at(m.x, m.y);
  if (under >= 0 && under != m.id)
    m.action = MA_SIDESTEP;
  else if (chance(2) && map->is_chokepoint(m.x, m.y) && !map->is_chokepoint(t.x, t.y))
    m.action = MA_SIDESTEP;
}

void act_on_distant(Decision& d, Sentient& t) {
  Monster& m = *d.m;
  const SMap* map = get_loaded_map(m.map_level);
  m.action = MA_CHASE;
  if (m.get_thaco() == 0 && t.map_level == m.map_level && m.range >= distance(m.x, m.y, t.x, t.y)) m.action = d.idle;
  if (m.pet) {
    Sentient* owner = get_sent_ptr(m.owner_id);
    if (m.pet_state == PS_STAYING)
      m.action = MA_NOTHING;
    else if (m.pet_state == PS_HEELING)
      m.action = MA_FOLLOW_OWNER;
    else if (m.pet_state == PS_GUARDING && guards_too_far(m, owner))
      m.action = MA_FOLLOW_OWNER;
  }
  if (!map || m.action == MA_FOLLOW_OWNER || !sees(m, t.x, t.y, m.get_sight())) return;
  const float reach = seam_distance(map, m.x, m.y, t.x, t.y);
  if (may_cast(m, false) && reach <= CASTING_REACH && (m.get_health(HN_DISARMED) == 0 || chance(2)))
    m.action = MA_CAST;
  else if (m.range != 0 && reach <= (m.range & 15) && m.get_thaco() > 0)
    m.action = MA_ATTACK_RANGED;
}

}  // namespace

bool monster_decide_action(Monster* m) {
  TraceScope ts("monster_decide_action");
  if (!m) return false;
  SMap* map = get_loaded_map(m->map_level);
  if (!map) return false;
  if (map->get_sent_id_at(m->x, m->y) < 0 && m->hp > 0 && !m->merch_sleeping && !is_single_player())
    map->set_sent_data(m->x, m->y, m->id, m->code, m);
  if (m->get_health(HN_CONFUSED) == -1 && chance(30)) m->set_health(HN_CONFUSED, 0);
  if (cannot_choose(*m)) return false;

  Decision d{m->id, m};
  if (keeps_away(d)) return false;
  drop_unworthy_target(d);
  d.idle = idle_action(*d.m);
  if (keep_to_owner(d)) return false;
  consider_healing_owner(d);
  if (review_target(d)) return d.moved_to_owner;
  if (!d.m) return d.moved_to_owner;
  choose_target(d);
  if (!d.refresh()) return d.moved_to_owner;

  Sentient* t = d.target();
  if (!t) {
    d.m->target_id = -1;
    d.m->action = d.idle;
  } else if (is_adjacent(d.m, t)) {
    act_on_adjacent(d, *t);
  } else {
    act_on_distant(d, *t);
  }
  return d.moved_to_owner;
}
