// Resolving an attack: whether it may happen (do_combat's checks, in their order) and how
// much damage it does (the weapon roll of get_damage and the adjustments after it). Nothing
// here changes the world but a defender's run of critical hits.
#include <algorithm>
#include <climits>
#include <cmath>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/skills_classes.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/utils.h"
#include "rules/combat.h"
#include "rules/creature_kind.h"
#include "services/quest_services.h"
#include "services/script_hooks.h"
#include "services/server_flags.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/monsters.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

// The item whose glass kills only for those who have not bought the achievement.
constexpr int32_t PAY_TO_WIN_ITEM = 0x1000D5CA;
// Each full step of gold carried adds one point of damage: 250000 coins give 2, and from 1000000
// on the bonus stays at 10.
constexpr int CASH4DMG_GOLD_STEP = 100000, CASH4DMG_MAX_BONUS = 10;
// Criticals against a defender in the "quivering palm" state stop after this many in a row.
constexpr int MAX_CRIT_STREAK = 3;
// The ship a pilot steers is struck as a creature whose armour counts for nothing.
constexpr float SHIP_AC = -100;

// A cursed item, or one without the effect, counts as 0, so callers can add the value without
// checking.
long long effect_value(const Item& item, int kind) {
  int value = 0;
  return !is_cursed(item) && wl.get_effect(item, kind, &value) ? value : 0;
}

// A spell's damage as a player's weapon, jewellery, race and bone weapon shape it.
long long player_magic_damage(Player& p, Sentient& defender, long long m) {
  if (is_mage_weapon(p.weapon)) {
    // Only half of the material's advantage reaches a spell: a multiplier of 1.5 becomes 1.25, so
    // 40 turns into 50. The item bonuses are added afterwards and are not scaled by it.
    const double f = ItemData::get_material_dmg_mult(p.weapon, defender.undead());
    m = trunc_to_int(static_cast<double>(m) * (1 + (f - 1) * 0.5));
    for (const Item* item : {&p.weapon, &p.ring1, &p.ring2, &p.amulet, &p.belt}) m += effect_value(*item, MP_WEAPON_BONUS);
    if (!p.in_arena)
      for (const Item* item : {&p.sigil1, &p.sigil2, &p.sigil3}) m += effect_value(*item, MP_WEAPON_BONUS);
  }
  // Race and bone apply whether or not the weapon is a mage's, and they scale the item bonuses
  // too. Each step truncates, so changing their order can change the result.
  m = trunc_to_int(static_cast<double>(m) * sc.get_race_magic_damage_mult(p.race));
  if (get_material(p.weapon) == MAT_BONE) m = trunc_to_int(static_cast<double>(m) * 1.1);
  return m;
}

// The checks that refuse an attack before any damage is known; ATR_HIT when none does.
// Runs the custom-alignment hook, which may remove creatures: the caller looks both up
// again afterwards.
int refusal(Sentient* a, Sentient* d, int type) {
  if (a->id == d->id && type != ATT_MAGIC) return ATR_NOTHING;
  if (d->get_health(HN_INVISIBLE) < 0) return ATR_NOTHING;
  Player* ap = player_of(a);
  Player* dp = player_of(d);
  // Tested before the party check, so a party member can help a choking player with an
  // empty-handed blow.
  if (ap && dp && d->get_health(HN_CHOKING) != 0 && !holds(ap->weapon) && type == ATT_NORMAL &&
      dp->cooloffs[CO_CANT_BE_HEIMLICHED] == 0)
    return ATR_HEIMLICH;
  if (same_party(d->id, a->id)) return ATR_FRIENDLY_FIRE;

  if (Monster* m = monster_of(d)) {
    if (!a->is_dm()) {
      const int align = monsters.get_align_from_id(m->id);
      // The script is asked only about a custom alignment and a player attacker; an answer of 0
      // shields the monster as if it were good.
      const bool shielded = align == ALIGN_GOOD || (align == ALIGN_CUSTOM && ap && script_monster_will_attack(m, ap) == 0);
      // The hook may have removed either of them.
      if (monster_of(d) != m || (ap && player_of(a) != ap)) return ATR_NOTHING;
      // Being shielded does not refuse the attack by itself: the attacker must be a player facing
      // an unattackable monster, or the monster must be a quest NPC.
      if (shielded && ((ap && !m->attackable) || m->quest_npc)) return ATR_GOOD_NPC;
    }
    // A neutral quest target that carries a player's name can be struck only by someone holding
    // that quest's start token. A negative quest number means there is no quest to check.
    if (m->quest_target && ap && m->get_align() == ALIGN_NEUTRAL && !m->quest_player_name.empty()) {
      const int quest = quest_services.quest_of_target(m->id);
      if (quest >= 0 && get_player_item_qty(ap->id, make_start_token(quest)) == 0) return ATR_NOT_MY_TARGET;
    }
    if (m->typ == MON_MERCHANT) return ATR_GOOD_NPC;
  }

  const bool player_fight = ap && dp && ap != dp && !a->is_dm();
  SMap* level = get_loaded_map(a->map_level);
  // This comes before the arena exemption, so a level that forbids player fights does so even if
  // it is an arena.
  if (player_fight && level && level->no_pvp_allowed()) return ATR_NO_PVP;
  if (player_fight && !is_arena_level(a->map_level)) {
    // Either side having no experience is enough to refuse the fight.
    if (server_config.get_int("newbie_protection") != 0 && (ap->xp == 0 || dp->xp == 0)) return ATR_NOOB;
    if (!dp->can_pvp()) return ATR_NON_PVP_TARGET;
    if (!ap->can_pvp() || get_player_item_qty(ap->id, make_nopvp_token()) > 0) return ATR_NON_PVP_ATTACKER;
  }
  if (a->hp <= 0) return ATR_MISS;
  if (d->hp <= 0) return ATR_NOTHING;
  if (d->is_dm() && d->get_health(HN_INVISIBLE) != 0) return ATR_NOTHING;
  // Spells and turning skip this sight check, and so do DMs. A level that is not loaded refuses
  // the blow.
  if (!a->is_dm() && type == ATT_NORMAL) {
    // A blow reaches only what the attacker sees on his own level.
    if (a->map_level != d->map_level || !level ||
        !level->can_see_with_LOS(a->x, a->y, d->x, d->y, 10, monster_of(a) != nullptr))
      return ATR_FRIENDLY_FIRE;
  }
  return ATR_HIT;
}

// What the hit is worth before the adjustments, by attack type; may end the attack as
// blocked or dodged (returned through `early`).
long long damage_by_type(Sentient* a, Sentient* d, int word, int magic_damage, float mult, bool& crit, int& early) {
  // Works in two stages: the attack type gives a base amount, then `variant`, the fixed amount,
  // overrides it if set.
  const int type = word & ATTACK_TYPE_BITS;
  long long damage = 0;
  long long variant = magic_damage;
  if (type == ATT_NORMAL) {
    damage = get_damage(a, d, mult, &crit);
    // Blocking and dodging are tried only for a rolled blow, not for a fixed damage. A block still
    // returns the rolled amount, which the clean-up keeps as blocked_damage_, while a dodge
    // returns 0.
    if (damage > 0 && magic_damage == 0) {
      if (d->can_block(a->x, a->y) && !a->is_dm()) {
        early = ATR_BLOCKED;
        return damage;
      }
      if (d->can_dodge() && !a->is_dm()) {
        early = ATR_DODGED;
        return 0;
      }
    }
  } else if (type == ATT_MAGIC) {
    long long m = magic_damage;
    if (Player* ap = player_of(a)) m = player_magic_damage(*ap, *d, m);
    if (Player* dp = player_of(d); dp && m > 0 && !a->is_dm()) {
      // Against magic a block weakens instead of stopping: a chance of 0.25 leaves 30 of 40.
      // Dodging is tried only when there is no block chance.
      const float b = dp->get_block_chance(a->x, a->y);
      if (b > 0) {
        m = trunc_to_int(static_cast<double>(m) - b * static_cast<double>(m));
      } else if ((word & MT_DODGEABLE) != 0 && d->can_dodge()) {
        early = ATR_DODGED;
        return 0;
      }
    }
    damage = m;
    variant = m;
  } else if (type == ATT_TURN) {
    damage = 1;
  }
  // A fixed damage replaces the roll and is never critical; -1 is no damage at all.
  if (variant > 0) {
    damage = variant;
    crit = false;
  } else if (variant == -1 && !a->is_dm()) {
    damage = 0;
  }
  return damage;
}

// The order matters: percentages come first, then the flat gold bonus, then the cases that void
// the blow, and last the limit on healing.
long long adjusted_damage(Sentient* a, Sentient* d, int word, long long damage) {
  if (d->get_health(HN_ASLEEP) != 0) damage *= 2;
  if (monster_of(a) && a->get_health(HN_DISARMED) != 0) damage /= 2;
  // The resistance is a percentage: 25 turns 40 damage into 30, and 150 turns it into -20.
  const long long r = clamp_to_short(d->get_resistance(word & 0xFFFFC));
  // A resistance above 100 turns the damage into healing.
  if (r != 0) damage = (100 - r) * damage / 100;
  // A quarter of the int range leaves headroom for the additions below before do_combat narrows
  // the value to int.
  damage = std::clamp<long long>(damage, INT_MIN / 4, INT_MAX / 4);
  damage += buffs.get(a->my_buffs, BUFF_DAMAGE_GIVEN, static_cast<double>(damage));
  // Worked out on damage that already includes the attacker's buff, so the two compound.
  damage += buffs.get(d->my_buffs, BUFF_DAMAGE_TAKEN, static_cast<double>(damage));
  if (Player* dp = player_of(d)) {
    // A skill of 100 takes off a quarter: 40 damage becomes 30, and at skill 50 it becomes 35.
    const double t = dp->get_skill(common_config.get_int("skill_SK_TACTICS"));
    damage = trunc_to_int(static_cast<double>(damage) - t / 100 * static_cast<double>(damage) * 0.25);
  }
  if (Player* ap = player_of(a); ap && ap->has_buff_effect(BUFF_CASH4DMG)) {
    const int gold = get_player_item_qty(ap->id, Item(BASE_GOLD_COINS));
    damage += std::min(gold / CASH4DMG_GOLD_STEP, CASH4DMG_MAX_BONUS);
  }
  // These come after all the additions so that no bonus can bring the damage back. A 0 here makes
  // do_combat report ATR_MISS.
  const bool dm = a->is_dm();
  if (!dm && is_betting_ring_level(d->map_level)) damage = 0;
  if (!dm && d->is_dm() && !server_config.is_true("dm_takes_damage")) damage = 0;
  if (!dm && d->get_health(HN_STONE_FORM) != 0) damage = 0;
  // Healing stops at the defender's maximum.
  if (damage < 0) damage = std::max<long long>(damage, std::min<long long>(0, static_cast<long long>(d->hp) - d->get_hp_max()));
  return damage;
}

// The critical bonus of a player's blow, with the defender's run of criticals under HN_QP.
int critical_bonus(Player& ap, Sentient& d, bool& critical) {
  // While the state lasts, the first three criticals count and the fourth gets bonus 0 and is not
  // reported as critical. A critical on a defender without the state sets the count back to 0.
  const bool stunned = d.get_health(HN_QP) != 0;
  int bonus = ap.get_critical_bonus(stunned);
  if (bonus > 0) {
    if (stunned) {
      d.qp_count = clamp_to_short(d.qp_count + 1);
      if (d.qp_count > MAX_CRIT_STREAK) bonus = 0;
    } else {
      d.qp_count = 0;
    }
  }
  critical = bonus > 0;
  return bonus;
}

}  // namespace

// Returns an ATR_ code and writes the amount to `damage`, which may be null. A critical is marked
// by adding ATR_CRITICAL, which AttackCleanup::run takes off again. The defender's hit points are
// read but not reduced.
int do_combat(Sentient* attacker, Sentient* defender, int word, int* damage, int magic_damage, float mult) {
  TraceScope ts("do_combat");
  int scratch = 0;
  if (!damage) damage = &scratch;
  *damage = 0;
  if (!attacker || !defender) return ATR_NOTHING;
  const int type = word & ATTACK_TYPE_BITS;
  const int refused = refusal(attacker, defender, type);
  if (refused != ATR_HIT) return refused;
  ts.log("doing combat");

  bool crit = false;
  // Anyone aboard is covered by the ship. Magic does no damage to it, a fixed damage passes
  // unchanged, and a weapon is rolled against a temporary creature. None of the later adjustments
  // apply, and a critical is not reported.
  if (defender->get_health(HN_PILOT) != 0 || defender->get_health(HN_PASSENGER) != 0) {
    if (type == ATT_MAGIC) return ATR_SHIP;
    if (magic_damage > 0) {
      *damage = magic_damage;
    } else {
      Sentient ship;
      ship.set_base_ac(static_cast<short>(SHIP_AC));
      ship.id = -1;
      *damage = get_damage(attacker, &ship, mult, &crit);
    }
    return ATR_SHIP;
  }

  // Stays at -1 unless a block or dodge ends the attack. In that case the amount goes out without
  // the adjustments.
  int early = -1;
  long long d = damage_by_type(attacker, defender, word, magic_damage, mult, crit, early);
  if (early >= 0) {
    *damage = static_cast<int>(d);
    return early;
  }
  d = adjusted_damage(attacker, defender, word, d);
  *damage = static_cast<int>(d);
  int result = ATR_HIT;
  // A kill leaves less than 1 hit point: with 10 left, 10 damage kills and 9 is a hit. Negative
  // damage, which heals, also counts as a hit. The wider type keeps the subtraction from
  // overflowing.
  if (d == 0) {
    result = ATR_MISS;
  } else if (static_cast<long long>(defender->hp) - d < 1) {
    result = ATR_KILL;
  }
  return crit ? result + ATR_CRITICAL : result;
}

// Adds dice and bonuses, multiplies by the material, adds the critical bonus, then scales by how
// well the attacker's to-hit matches the armour. A `mult` of 0 is an ordinary blow that can be
// critical; a positive one scales the damage and rules criticals out.
int get_damage(Sentient* attacker, Sentient* defender, float mult, bool* critical) {
  TraceScope ts("get_damage");
  bool scratch = false;
  if (!critical) critical = &scratch;
  *critical = false;
  if (!attacker || !defender) return 0;
  ts.log("attacker is %s", attacker->name.c_str());
  ts.log("defender is %s", defender->name.c_str());
  float slay = 0, stat = 0, mat = 1;
  int bonus = 0;
  const int dice = attacker->get_dmg_dice(), sides = attacker->get_dmg_sides();
  double base = xdy(dice, sides);
  float ac = defender->get_ac();
  const bool average = ac == AVERAGE_ROLL_AC;
  // The special armour value asks for the mean instead of a roll: 2 dice of 6 sides give 2 * 7 / 2
  // = 7. It also switches off the diamond and glass rules further down.
  if (average) base = static_cast<double>(static_cast<long long>(dice) * (static_cast<long long>(sides) + 1) / 2);

  Player* ap = player_of(attacker);
  if (ap) {
    if (!ap->get_damage_bonus(slay, stat)) return 0;
    const bool vs = defender->undead() || defender->is_lycan();
    // Gloves lend their material only when no weapon is held.
    if (holds(ap->weapon)) {
      mat = ItemData::get_material_dmg_mult(ap->weapon, vs);
    } else if (holds(ap->gloves)) {
      mat = ItemData::get_material_dmg_mult(ap->gloves, vs);
    }
    // The shot multiplies what the weapon gave: 1.5 and 2 make 3.
    if (holds(ap->active_shot)) mat *= ItemData::get_material_dmg_mult(ap->active_shot, vs);
    if (monster_of(defender))
      base *= monsters.get_family_damage_multiplier(defender->code, wl.get_weapon_damage_type(ap->weapon));
    if (mult == 0) bonus = critical_bonus(*ap, *defender, *critical);
    base += ap->dmg_bonus;
  } else {
    slay = static_cast<float>(attacker->get_items_weapon_bonus());
  }
  // The critical bonus is added after the truncation, so the material does not scale it.
  double d = std::trunc((base + slay + stat) * mat) + bonus;
  if (mult > 0) d = std::trunc(mult * d);
  // Diamond makes the armour count as 0, whatever its value was.
  if (ap && get_material(ap->weapon) == MAT_DIAMOND && !average) ac = 0;
  const int to_hit = attacker->get_thaco();
  // Higher armour lowers the damage: armour 10 against to-hit 4 gives 1.1 - 6 / 20 = 0.8, so 20
  // becomes 16. The factor stays between 0.25 and 1.1.
  const double f = std::clamp(1.1 - (static_cast<double>(ac) - to_hit) / 20, 0.25, 1.1);
  int result = trunc_to_int(std::floor(d * f + 0.5));
  // A blow that rounds to nothing counts as 1 before the race multiplier is applied.
  if (result == 0) result = 1;
  if (ap) {
    result = trunc_to_int(result * static_cast<double>(sc.get_race_damage_mult(ap->race)));
    const bool pay_to_win = ap->weapon == PAY_TO_WIN_ITEM;
    // Glass needs a full blow: a `mult` between 0 and 1 cannot set it off.
    if ((mult == 0 || mult >= 1) && !average) {
      // Both ids are read before the script hook, because the pointers may no longer be valid
      // after it.
      const int attacker_id = ap->id, defender_id = defender->id;
      // An unregistered defender, such as the temporary ship in do_combat, would fail the lookup
      // even though nothing removed it, so the test after the hook applies only to registered
      // ones.
      const bool registered = get_sent_ptr(defender_id) == defender;
      const bool glass_kills = wl.get_type(ap->weapon) == ITEM_WEAPON ||
                               (pay_to_win && !script_has_achievement(attacker_id, "paytowin"));
      // The hook may have removed the defender: a blow at nothing does nothing.
      if (registered && get_sent_ptr(defender_id) != defender) return 0;
      if (glass_kills && get_material(ap->weapon) == MAT_GLASS && !defender->immune_to_glass_bleed_hex &&
          (!PERMADEATH || monster_of(defender))) {
        // One more than the hit points left, so 30 gives 31. do_combat still applies resistance
        // and its other adjustments to this amount. Under PERMADEATH only monsters can be struck
        // this way.
        result = clamp_to_int(static_cast<long long>(defender->hp) + 1);
        if (pay_to_win) script_check_achievement(attacker_id, "paytowin");
      }
    }
  }
  ts.log("hit! did %d damage (as=%d def=%f scale=%f (base=%.2f + slay=%.2f + stat=%.2f) * mat=%.2f + crit=%d)", result,
         to_hit, static_cast<double>(ac), f, base, static_cast<double>(slay), static_cast<double>(stat),
         static_cast<double>(mat), bonus);
  return result;
}

// Partly a roll, so the same pair can give different answers. An intelligence of 20 must bring 6
// plus a draw from int_rand(8) above the target's resistance; a diamond mage weapon raises the 20
// to 24 first.
bool beats_magic_resistance(Sentient* caster, Sentient* target) {
  if (!caster || !target) return false;
  double i = caster->get_intel();
  if (Player* p = player_of(caster); p && wl.get_weapon_type(p->weapon) == W_MAGE && get_material(p->weapon) == MAT_DIAMOND)
    i *= 1.2;
  const int r = int_rand(trunc_to_int(2 * i / 5));
  return target->get_magic_resistance() < r + 0.5 * i - i / 5;
}

// An estimate without dice. Ids below MAX_PLAYERS belong to players and are never a threat here. A
// monster with spells is judged by magic alone: intelligence 20 threatens a player whose
// resistance is below 25. Others compare to-hit with the player's armour.
bool is_threat_to_player(Sentient* monster, int player_slot) {
  if (player_slot < 0 || player_slot >= MAX_PLAYERS || !monster || monster->id < MAX_PLAYERS) return false;
  Player* p = get_player_ptr(player_slot, true);
  if (!p) return false;
  if (monster->get_num_spells() > 0) return p->get_magic_resistance() < 1.25 * monster->get_intel();
  return p->get_ac() < static_cast<float>(monster->get_thaco());
}
