#include "actions/regeneration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "actions/player_second.h"
#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item.h"
#include "common/log.h"
#include "common/program.h"
#include "common/utils.h"
#include "rules/deaths.h"
#include "rules/experience.h"
#include "rules/queued_casts.h"
#include "rules/spells.h"
#include "rules/status_effects.h"
#include "services/game_clock.h"
#include "services/party_services.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int FED_ENOUGH = 150;           // hunger above this lets the rates work
constexpr float REGENERATION_SHARE = 0.03f;
constexpr int RAGE_DECAY = 10, RAGE_DECAY_TURN_BASED = 2;
constexpr int ENERGY_TICK = 10;
constexpr int SECONDS_PER_REGEN_TICK = 3;

bool any_status(Player& p, std::initializer_list<int> statuses) {
  for (int s : statuses)
    if (p.get_health(s) != 0) return true;
  return false;
}

int capped_hp(long long value, int hp_max) {
  return static_cast<int>(std::clamp<long long>(std::min<long long>(value, hp_max), std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
}

// One step of a bonus toward 0; true when it moved.
bool step_toward_zero(int& bonus) {
  if (bonus == 0) return false;
  bonus += bonus < 0 ? 1 : -1;
  return true;
}

// The spell a timed meditation was to end with, as a free effect at the player's feet;
// a spell that asks for it trains its skill while the player is still learning it.
void cast_after_meditation(Player& p) {
  const std::string spell_name = p.spell_to_cast_after_meditation;
  if (spell_name.empty()) return;
  const int k = spells.get_spell_id(spell_name);
  SpellRoutine routine = get_spell_routine(spells.get_spell_func_name(k));
  if (!routine) return;
  const int id = p.id;
  routine(spell_name, &p, nullptr, false, p.x, p.y, "1");
  Player* still = get_player_ptr(id, true);
  if (!still) return;
  const int skill = spells.get_skill(k);
  if (spells.get_parameters(k) == "medbump" && still->get_raw_skill(skill) < spells.get_skill_req(k) + 20)
    bump_skill(id, skill, -1.0f, -1.0f, 0);
}

// The jail's term and the staff's stocks run on while he is dead: held by them, he would
// otherwise lie held for ever, since he rises where they hold him, in the cell or on his
// square (server/handlers/level_change.cpp). The account's stocks (-1) end as they do.
bool runs_while_dead(int s) { return s == HN_JAILED || s == HN_IN_STOCKS; }

// What a status's running out does.
void status_ran_out(PlayerSecond& ps, Player& p, int s) {
  switch (s) {
    case HN_ENRAGED:
      p.rage = 0;
      ps.stats_changed = true;
      break;
    case HN_JAILED: reset_player(ps.id); break;
    case HN_HALLUCINATING:
    case HN_DETECT_TRAPS: compute_and_send_fov(&p, 0, 0, 0); break;
    default: break;
  }
  if (Player* q = ps.player()) update_everyones_fov(q, -1, -1, -1);
  Player* q = ps.player();
  if (!q) return;
  switch (s) {
    case HN_CRIMINAL: check_griefer(ps.id); break;
    case HN_HELD: q->tmp_code = 0; break;
    case HN_REALLY_STONED: q->set_health(HN_STONED, 600); break;
    case HN_MEDITATING: cast_after_meditation(*q); break;
    default: break;
  }
  ps.statuses_changed = true;
}

}  // namespace

short capped_mana(long long value, int mana_max) {
  const long long top = std::min<long long>(mana_max, std::numeric_limits<short>::max());
  return static_cast<short>(std::clamp<long long>(std::min(value, top), std::numeric_limits<short>::min(),
                                                  std::numeric_limits<short>::max()));
}

void regenerate_hp(PlayerSecond& ps) {
  Player& p = *ps.player();
  const int hp_max = p.get_hp_max();
  if (p.hp >= hp_max || ps.in_sunlight) return;
  if (any_status(p, {HN_POISONED, HN_CHOKING, HN_WOUNDED, HN_RES_SICKNESS})) return;
  const int old = p.hp;
  long long hp = p.hp;
  if (p.cooloffs[CO_COMBAT] == 0 && p.hunger > FED_ENOUGH)
    hp += static_cast<long long>(hp_max * server_config.get_float("hp_regen_rate"));
  if (curr_s % SECONDS_PER_REGEN_TICK == 0) {
    if (p.get_health(HN_REGENERATION) != 0) hp += static_cast<long long>(hp_max * REGENERATION_SHARE);
    // The race's share is hit points per tick, not a share of the maximum: a neutral race
    // gets one back every third second, and the chance below is meant for the small values
    // of slow races. Scaled by the maximum, every race stood whole again three seconds
    // after any blow and no fight could be lost.
    const float v = sc.get_race_regen_mult(p.race);
    if (v > 1.0f) {
      hp += static_cast<long long>(v);
    } else if (v > 0.0f) {
      // A chance of about v: the draw is over 100 / v.
      const float range = std::min(100.0f / v, static_cast<float>(std::numeric_limits<int>::max()));
      if (int_rand(static_cast<int>(range)) <= 100) ++hp;
    }
  }
  p.hp = capped_hp(hp, hp_max);
  if (p.hp == old) return;
  party_services.send_info(ps.id, false);
  ps.stats_changed = true;
}

void regenerate_mana(PlayerSecond& ps) {
  Player& p = *ps.player();
  const int mana_max = p.get_mana_max();
  if (p.cooloffs[CO_COMBAT] != 0 || p.mana >= mana_max || sc.get_mana_type(p.cls) != 'm') return;
  if (p.get_health(HN_CHOKING) != 0 || p.hunger <= FED_ENOUGH) return;
  const short old = p.mana;
  p.mana = capped_mana(p.mana + static_cast<long long>(mana_max * server_config.get_float("mana_regen_rate")), mana_max);
  if (p.mana != old) ps.stats_changed = true;
}

void count_down_statuses(PlayerSecond& ps) {
  for (int s = 0; s < MAXHEALTHNUMS; ++s) {
    Player* p = ps.player();
    if (!p) return;
    // A dead player's statuses wait for his return (bleeding may have killed him this
    // second), all but what runs while he is dead.
    if (p->get_health(s) <= 0 || (p->hp <= 0 && !runs_while_dead(s))) continue;
    if (s == HN_WOUNDED) {
      damage_from(ps.id, p->get_hp_max() / 10, ATTACKER_NONE, "bleeding");
      p = ps.player();
      if (!p) return;
      if (p->hp <= 0) continue;
    } else if (s == HN_BANDAGED && p->hp < p->get_hp_max() && !ps.in_sunlight) {
      p->heal_wounds();
      ps.stats_changed = true;
    }
    const int n = p->dec_health(s);
    if (tracing_active()) {
      TraceScope ts("count_down_statuses", false);
      ts.log("counting timer %d down for plyr %d: now %d", s, ps.id, n);
    }
    if (n == 0) status_ran_out(ps, *p, s);
  }
  if (Player* p = ps.player()) p->count_down_staff_stocks_aside();
}

void decay_rage(PlayerSecond& ps) {
  Player& p = *ps.player();
  if (p.rage <= 0 || p.cooloffs[CO_RAGE] != 0 || p.get_health(HN_ENRAGED) != 0) return;
  p.rage = static_cast<short>(std::max(0, p.rage - (is_turn_based() ? RAGE_DECAY_TURN_BASED : RAGE_DECAY)));
  ps.stats_changed = true;
}

void apply_buffs_over_time(PlayerSecond& ps) {
  Player* p = ps.player();
  if (!p || p->hp <= 0) return;
  const int hp_max = p->get_hp_max();
  const int healing = buffs.get(p->my_buffs, BUFF_HoT, hp_max) + buffs.get(p->my_buffs, BUFF_FRAGILE_HoT, hp_max);
  if (healing > 0 && !ps.in_sunlight) {
    heal(ps.id, healing, false);
    party_services.send_info(ps.id, false);
    ps.stats_changed = true;
  }
  p = ps.player();
  if (!p || p->hp <= 0) return;
  const int damage = buffs.get(p->my_buffs, BUFF_DoT, p->get_hp_max());
  if (damage > 0) damage_from(ps.id, damage, ATTACKER_NONE, "<nothing>");
}

void tick_mana_or_energy(PlayerSecond& ps) {
  Player& p = *ps.player();
  if (tracing_active()) {
    TraceScope ts("tick_mana_or_energy", false);
    ts.log("PT id=%d checking mana/energy", ps.id);
  }
  const int mana_max = p.get_mana_max();
  if (p.mana < mana_max && p.get_health(HN_MEDITATING) == 0) {
    double gain = 1.0;
    const int vigour = p.get_magic_modifier(MP_VIGOUR) + p.get_vigour_from_items();
    if (vigour > 0) gain = std::max(vigour * 0.5, 1.0) + 1.0;
    if (p.has_mage_weapon_free_hand()) gain *= 2;
    p.mana = capped_mana(p.mana + static_cast<long long>(gain), mana_max);
    ps.stats_changed = true;
  } else if (p.energy < p.get_energy_max()) {
    p.energy = static_cast<short>(std::min(p.energy + ENERGY_TICK, p.get_energy_max()));
    ps.stats_changed = true;
  }
}

void decay_non_stat_bonuses(PlayerSecond& ps) {
  Player& p = *ps.player();
  if (tracing_active()) {
    TraceScope ts("decay_non_stat_bonuses", false);
    ts.log("PT id=%d deteriorating non-stat bonuses", ps.id);
  }
  for (int* bonus : {&p.ac_bonus, &p.thaco_bonus, &p.dmg_bonus, &p.sight_bonus})
    if (step_toward_zero(*bonus)) ps.statuses_changed = true;
}

void decay_stat_bonuses(PlayerSecond& ps) {
  Player& p = *ps.player();
  if (tracing_active()) {
    TraceScope ts("decay_stat_bonuses", false);
    ts.log("PT id=%d deteriorating stat bonuses", ps.id);
  }
  for (int* bonus : {&p.str_bonus, &p.dex_bonus, &p.intel_bonus, &p.health_bonus, &p.mana_bonus})
    if (p.hp > 0 && step_toward_zero(*bonus)) ps.statuses_changed = true;
  // A falling bonus lowers the maxima.
  if (p.hp > p.get_hp_max()) {
    p.hp = p.get_hp_max();
    ps.stats_changed = true;
  }
  if (p.mana > p.get_mana_max()) {
    p.mana = capped_mana(p.get_mana_max(), p.get_mana_max());
    ps.stats_changed = true;
  }
  if (p.hp > 0 && step_toward_zero(p.load_bonus)) ps.statuses_changed = true;
}
