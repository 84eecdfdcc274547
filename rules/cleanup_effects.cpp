// What follows from a blow in its clean-up: parries and armour, the damage and threat maps,
// criminal flags, the statuses a hit brings, the effects of the weapon's material and magic
// properties, skill gains, counter-attacks and weapon spell procs.
#include <algorithm>
#include <climits>
#include <string>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/skills_classes.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/message_colours.h"
#include "common/program.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/cleanup_steps.h"
#include "rules/creature_kind.h"
#include "rules/experience.h"
#include "rules/queued_casts.h"
#include "rules/spells.h"
#include "rules/status_effects.h"
#include "services/events.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/party_services.h"
#include "services/script_hooks.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/monsters.h"
#include "world/creatures/sentient.h"
#include "world/levels/level_table.h"

namespace {

constexpr int PARRY_SKILL_FLOOR = 70, RIPOSTE_SKILL = 80;
constexpr int PARRY_RAGE = 25;
constexpr int TIPSY_EFFECT = 36;
constexpr int CRIME_HIT_GOOD = 900, CRIME_HIT_PLAYER = 120, CRIME_KILL = 1800, CRIME_DISEASE = 600;
constexpr int COUNTER_MOVE_TIMER = 60;  // a player who stood still this long lets his armour strike back
constexpr int INFLICTED_TURNS = 7;
constexpr double MAGIC_THREAT_FACTOR = 0.7;  // a spell draws less of a monster's anger than a blow
const char* const FLAGGED = "You've been flagged as a criminal!";

// Time is added to what is left, so crimes pile up: hitting a good monster and then killing it
// adds 900 and then 1800.
void add_crime(Player& p, int seconds) { p.set_health(HN_CRIMINAL, p.get_health(HN_CRIMINAL) + seconds); }

// Raises value by gain up to max, but never lowers one that already stands above max: 95 + 10 with
// a max of 100 gives 100, while 120 stays 120. The sum is made in long long so that a huge blow
// cannot overflow it.
int capped_gain(long long value, long long gain, long long max) {
  return static_cast<int>(std::max(value, std::min(value + gain, max)));
}

}  // namespace

// Turns a plain hit into a parry; a blow already ruled a kill gets no parry. The player must be
// awake, not held and not meditating, and must wield a weapon of the skill named by
// parry_weapon_skill. The riposte is only noted here; counter_attacks strikes it later.
void AttackCleanup::parry(Player& dp) {
  if (result_ != ATR_HIT || server_config.get_int("parry") == 0 || has(CF_NO_COUNTERS)) return;
  if (dp.get_health(HN_ASLEEP) != 0 || dp.get_health(HN_HELD) != 0 || dp.get_health(HN_MEDITATING) != 0) return;
  const int ws = wl.get_weapon_skill(dp.weapon);
  const int parry_skill = sc.get_skill_nr(server_config.get("parry_weapon_skill"));
  const int music = sc.get_skill_nr("musicianship");
  const int r = int_rand(90);
  if (ws != parry_skill || attacker_->is_dm()) return;
  int governing = ws;
  bool parried = false;
  if (type_ == ATT_NORMAL) {
    // The roll runs from 0 to 89, so skill 70 or less never parries, and skill 90 parries on 0 to
    // 19, that is 20 times in 90.
    parried = r < dp.get_skill(ws) - PARRY_SKILL_FLOOR;
  } else if (type_ == ATT_MAGIC) {
    governing = music;
    // The banner in the shield hand parries spells with its holder's music.
    parried = get_base_code(dp.shield) == BASE_WAR_BANNER && r < dp.get_skill(music) - PARRY_SKILL_FLOOR;
  }
  if (!parried) return;
  result_ = ATR_PARRIED;
  if (Monster* am = monster_of(attacker_); am && is_adjacent(am, &dp)) {
    am->set_health(HN_TIPSY, 3);
    send_event(am->map_level, am->id, am->x, am->y, EVENT_MAGIC, TIPSY_EFFECT, -1, -1);
  }
  if (dp.get_skill(governing) >= RIPOSTE_SKILL && int_rand(3) == 1) {
    riposte_earned_ = true;
    // Half the blow has to be saved here, before damage_ is cleared below; a parried blow of 40
    // leaves a riposte of 20.
    riposte_damage_ = damage_ / 2;
  }
  dp.rage = static_cast<short>(std::min(dp.rage + PARRY_RAGE, MAX_RAGE));
  damage_ = 0;
}

void AttackCleanup::armour(Player& dp) {
  // About one melee blow in fifty lands on the hat instead of the slot chosen before, as index 0
  // of the pieces below is the hat.
  if (melee() && !PERMADEATH && int_rand(50) == 1 && !werewolf_) armour_slot_ = 0;
  const Item* pieces[] = {&dp.hat, &dp.armour, &dp.trousers, &dp.gloves, &dp.boots};
  const char grade = wl.get_grade(*pieces[armour_slot_]);
  // Only a monster's melee blow is softened: 50 becomes 30 on a heavy piece and 40 on a medium
  // one. The result is cut to a whole number, so a blow of 1 drops to 0 and then counts as a miss.
  if (melee() && damage_ > 0 && monster_of(attacker_)) {
    if (grade == A_HEAVY) damage_ = trunc_to_int(damage_ * 0.6);
    if (grade == A_MEDIUM) damage_ = trunc_to_int(damage_ * 0.8);
  }
  // Only a blow that carried damage turns into a miss: a blocked, dodged or parried one
  // has none to apply and stays what it was.
  if ((result_ == ATR_HIT || result_ == ATR_KILL) && damage_ == 0) result_ = ATR_MISS;
  // The kill was ruled on the damage before armour. With 40 hit points left, a blow of 50 on a
  // heavy piece becomes 30, so he survives and the result must go back to a hit.
  if (result_ == ATR_KILL && static_cast<long long>(dp.hp) - damage_ > 0) result_ = ATR_HIT;
}

// Credits the blow in two tallies of the monster, damage and threat, under a text key for whoever
// dealt it. A player uses his name; other attackers use a key built from their kind, and part of a
// pet's or summon's damage goes to the owner's name.
void AttackCleanup::map_damage(Monster& m) {
  // A spell of 100 damage adds 70 threat, a blow of 100 adds the full 100.
  const int threat = trunc_to_int(damage_ * (type_ == ATT_MAGIC ? MAGIC_THREAT_FACTOR : 1.0));
  if (Player* ap = player_of(attacker_)) {
    m.map_damage(ap->name, damage_);
    m.map_threat(ap->name, threat);
    return;
  }
  Monster* am = monster_of(attacker_);
  const int owner = am ? get_owner_id(am->id) : -1;
  if (!am || owner < 0 || owner >= MAX_PLAYERS) {
    // The battle roar builds this same key for a monster without a player owner, so threat from
    // blows and from roars gathers under one entry.
    const std::string key = "OTHERMOB id=" + std::to_string(attacker_id_);
    m.map_damage(key, damage_);
    m.map_threat(key, threat);
    return;
  }
  const std::string owner_name = get_owner_name(am->id);
  if (am->pet) {
    const std::string key = "PET " + owner_name + " " + add_us2(am->name);
    // Below the level cap the damage is split: with xp_from_pet at 0.25, a blow of 100 credits 25
    // to the owner and 75 to the pet. A pet at the cap leaves all of it to the owner. The threat
    // stays with the pet either way.
    if (am->lvl < server_config.get_int("max_monster_level")) {
      const int share = trunc_to_int(server_config.get_float("xp_from_pet") * damage_);
      m.map_damage(key, clamp_to_int(static_cast<long long>(damage_) - share));
      m.map_damage(owner_name, share);
    } else {
      m.map_damage(owner_name, damage_);
    }
    m.map_threat(key, threat);
    return;
  }
  // A summon shares its damage with the player who raised it.
  const double x = server_config.get_float("xp_from_summon");
  const double necromancy = player_table[owner].get_skill(common_config.get_int("skill_SK_NECROMANCY"));
  const int bonus = std::max(0, trunc_to_int((0.8 - x) * necromancy / 100));
  m.map_damage(sprintf_to_string("PLYRSUMMON id=%d oid=%d", am->id, owner), trunc_to_int((1 - x) * damage_));
  m.map_damage(owner_name, trunc_to_int((x + bonus) * damage_));
  // The threat key leaves out the oid that the damage key carries. It must match the key the
  // battle roar uses, or the summon would hold two separate threat entries.
  m.map_threat(sprintf_to_string("PLYRSUMMON id=%d", am->id), threat);
}

// Hitting flags only a player who is not yet a criminal, so a long fight does not add time with
// each blow. Killing a good monster adds time even to a criminal, but the message is sent only
// when the flag is new.
void AttackCleanup::flag_criminals() {
  Player* ap = player_of(attacker_);
  if (!ap || ap->is_dm()) return;
  const bool criminal = ap->get_health(HN_CRIMINAL) != 0;
  Monster* m = monster_of(defender_);
  Player* dp = player_of(defender_);
  const bool good_monster = m && m->get_align() == ALIGN_GOOD;
  if (result_ == ATR_HIT && good_monster && !criminal) {
    add_crime(*ap, CRIME_HIT_GOOD);
    send_message(ap->id, FLAGGED);
    attacker_health_ = true;
  } else if (result_ == ATR_HIT && dp && dp != ap && !criminal && dp->get_health(HN_CRIMINAL) == 0 &&
             !is_arena_level(ap->map_level)) {
    add_crime(*ap, CRIME_HIT_PLAYER);
    send_message(ap->id, FLAGGED);
    attacker_health_ = true;
  } else if (result_ == ATR_KILL && good_monster) {
    if (!criminal) send_message(ap->id, FLAGGED);
    add_crime(*ap, CRIME_KILL);
    attacker_health_ = true;
  }
}

void AttackCleanup::punish_player_kill(Player& killer, Player& victim) {
  const bool arena = is_arena_level(killer.map_level);
  // Killing a criminal is no crime for a killer with a clean record, but a killer who is himself a
  // criminal gets more time whoever the victim was.
  if ((victim.get_health(HN_CRIMINAL) == 0 || killer.get_health(HN_CRIMINAL) != 0) && !killer.is_dm() && !arena) {
    add_crime(killer, CRIME_KILL);
    send_message(killer.id, FLAGGED);
  }
  check_griefer(killer.id);
  if (arena || server_config.get("server_id") != "W" || victim.lvl > 0.7 * killer.lvl) return;
  // On this server, killing a much weaker player costs levels: the killer's experience
  // becomes the mean of the two, and the stat points of the lost levels go.
  killer.xp = static_cast<int>((static_cast<long long>(victim.xp) + killer.xp) / 2);
  int16_t level = 0;
  float percent = 0;
  xp_to_level(killer.xp, level, percent);
  const int lost = killer.lvl - level;
  if (lost <= 0) return;
  killer.lvl = level;
  const double points = static_cast<double>(server_config.get_int("level_up_orbs")) * lost;
  const double sum = static_cast<double>(killer.str) + killer.dex + killer.intel;
  if (sum > 0) {
    // The lost points are taken from each stat in proportion to its size: 10 points off 50, 30 and
    // 20 leaves 45, 27 and 18. The sum is checked above zero first because it is the divisor.
    const double s = killer.str, d = killer.dex, i = killer.intel;
    killer.str = static_cast<float>(s - points * s / sum);
    killer.dex = static_cast<float>(d - points * d / sum);
    killer.intel = static_cast<float>(i - points * i / sum);
  }
  attacker_stats_ = true;
  send_message(killer.id,
               sprintf_to_string("%cYou have been penalised %d levels for killing a substantially weaker player!",
                                 COLOUR_WARNING, lost));
}

// Applies what a landed blow does before the weapon's own effects: it wakes the victim, feeds a
// vampyric monster, may poison, runs the hit scripts and passes on diseases. Returns false when
// the attacker is gone after the scripts, and the caller must not use him then.
bool AttackCleanup::hit_effects() {
  if (Sentient* d = defender_) {
    if (d->get_health(HN_ASLEEP) != 0) {
      d->set_health(HN_ASLEEP, 0);
      defender_changed_ = true;
    }
    if (d->remove_buffs_of_type(BUFF_FRAGILE_HoT)) defender_changed_ = true;
  }
  if (Monster* am = monster_of(attacker_); am && defender_) {
    if (am->is_vampyric() && am->get_health(HN_WOUNDED) == 0 && !defender_->undead()) {
      // A vampyric monster heals by the whole damage here, up to its maximum, unless it is wounded
      // or its victim is undead.
      am->hp = capped_gain(am->hp, damage_, am->get_hp_max());
      attacker_stats_ = true;
    }
    if (defender_->get_health(HN_PROTECTION) == 0 && monsters.is_poisonous(am->code) && int_rand(2) == 1) {
      defender_->set_health(HN_POISONED, player_of(defender_) ? -1 : 20);
      defender_changed_ = true;
    }
  }
  if (melee()) {
    if (monster_of(attacker_)) {
      script_mob_hits(attacker_id_, defender_id_);
    } else if (player_of(attacker_)) {
      script_hit(defender_id_, attacker_id_);
    }
    if (attacker_gone()) return false;
  }
  // The scripts may have removed either creature, so the pointers are looked up again before use.
  // A defender who no longer exists counts as killed.
  refresh();
  if (!defender_) result_ = ATR_KILL;
  if (Player* dp = player_of(defender_)) catch_diseases(*dp);
  return true;
}

void AttackCleanup::catch_diseases(Player& dp) {
  Sentient& a = *attacker_;
  if (dp.get_health(HN_LYCANTHROPY) == 0 && dp.get_health(HN_PROTECTION) == 0 && !dp.perks[PERK_LYCAN_IMMUNITY] &&
      a.is_lycan() && dp.is_organic() && !dp.undead() && int_rand(5) == 1) {
    dp.set_health(HN_LYCANTHROPY, -1);
    send_message(dp.id, "You've contracted lycanthropy!");
    dp.perks[PERK_LYCAN_IMMUNITY] = true;  // a player catches it once
    defender_changed_ = true;
  }
  Monster* am = monster_of(&a);
  // The conditions run from left to right, so disease_player, which does the infecting, is reached
  // only after the protection check and the one-in-five roll have passed.
  if (am && dp.get_health(HN_PROTECTION) == 0 && dp.get_health(HN_DISEASED) == 0 && monsters.spreads_disease(am->code) &&
      int_rand(5) == 1 && disease_player(dp.id, true))
    defender_changed_ = true;
  Player* ap = player_of(&a);
  // A player passes the plague on only with bare hands. The criminal time depends on the roll
  // alone and is added even when the victim was protected.
  if (ap && !holds(ap->weapon) && ap->get_health(HN_DISEASED) != 0 && int_rand(5) == 1) {
    if (dp.get_health(HN_PROTECTION) == 0 && disease_player(dp.id, true)) {
      send_message(dp.id, ap->name + " has given you the plague!");
      defender_changed_ = true;
    }
    add_crime(*ap, CRIME_DISEASE);
    send_message(ap->id, "You've been flagged as a criminal for spreading disease!");
    attacker_health_ = true;
  }
}

void AttackCleanup::weapon_effects() {
  Sentient& a = *attacker_;
  Sentient* d = defender_;
  Player* ap = player_of(&a);
  Monster* am = monster_of(&a);
  const bool magic = type_ == ATT_MAGIC;
  const bool mage = is_mage_weapon(a.weapon);
  // The weapon, or the gloves of a player who fights bare-handed.
  const Item& striking = ap && !holds(ap->weapon) ? ap->gloves : a.weapon;
  // Tells whether the blow came through an item of the material: for melee the weapon, or a
  // bare-handed player's gloves; for a spell only a mage weapon counts.
  auto made_of = [&](int material) {
    return (melee() && holds(striking) && get_material(striking) == material) ||
           (magic && mage && get_material(a.weapon) == material);
  };
  const bool landed = result_ == ATR_HIT || result_ == ATR_KILL;
  const bool hit = result_ == ATR_HIT;

  // Life steal.
  if (landed && (!defender_undead_ || a.has_buff_effect(BUFF_VAMP_ATTACK)) && damage_ > 0 &&
      a.get_health(HN_WOUNDED) == 0 && (a.has_buff_effect(BUFF_VAMP_ATTACK) || made_of(MAT_VAMPYRIC) || a.is_vampyric())) {
    long long gain = 0;
    // A monster heals a seventh of its maximum whatever the damage. Others heal 10 to 30 percent
    // of a blow, or 10 to 24 percent of a spell, and at least 1. Damage beyond defender_hp_ is not
    // counted: 80 against 50 heals 5 to 15 from a blow.
    if (am) {
      gain = a.get_hp_max() / 7;
    } else {
      const long long base = std::min(damage_, defender_hp_);
      gain = std::max<long long>(1, (magic ? int_rand(15) + 10 : int_rand(21) + 10) * base / 100);
    }
    a.hp = capped_gain(a.hp, gain, a.get_hp_max());
    attacker_stats_ = true;
    if (ap) party_services.send_info(ap->id, false);
  }
  // Mana leech.
  if (landed && ap && damage_ > 0 && (melee() || magic)) {
    int v = 0;
    const bool leeching = wl.get_effect(striking, MP_LEECHING, &v);
    const bool perk = ap->perks[PERK_LEECHING_ATTACKS];
    if (leeching || perk) {
      // An item value of 4 together with the perk gives 4 + 1 + 1 = 6, halved to 3 for a spell.
      // The perk alone gives 1, which halving would make 0, hence the minimum of 1 that follows.
      long long amount = leeching ? static_cast<long long>(v) + 1 + (perk ? 1 : 0) : 1;
      if (magic) amount /= 2;
      amount = std::max<long long>(amount, 1);
      ap->mana = clamp_to_short(capped_gain(ap->mana, amount, ap->get_mana_max()));
      // The victim's mana stops at zero, but the attacker's gain is not cut to what the victim
      // had.
      if (d) d->mana = clamp_to_short(std::max<long long>(0, d->mana - amount));
      attacker_stats_ = true;
    }
  }
  if (d && hit && damage_ > 0) {
    // Poison.
    const bool venom = ap && ap->has_buff_effect(BUFF_VENOM_ATTACK);
    if (!d->undead() && (d->get_health(HN_PROTECTION) == 0 || venom) && (made_of(MAT_TOXIC) || (melee() && venom)) &&
        int_rand(100) >= d->get_resistance(MT_POISON) && (melee() || int_rand(10) == 1)) {
      d->set_health(HN_POISONED, 5);
      defender_changed_ = true;
    }
    // Barbed and addled weapons.
    if (made_of(MAT_BARBED) && (am ? int_rand(3) : int_rand(15)) == 1) {
      d->set_health(HN_WOUNDED, 4);
      defender_changed_ = true;
    }
    if (made_of(MAT_ADDLED) && (am ? int_rand(4) : int_rand(15)) == 1) {
      Monster* dm = monster_of(d);
      d->set_health(HN_CONFUSED, dm ? 10 : 5);
      if (dm && dm->get_align() != ALIGN_GOOD) dm->owner_name = get_owner_name(attacker_id_);
      defender_changed_ = true;
    }
    // Mithril cleaves magic resistance on a critical.
    if (critical_ && ap && ap->perks[PERK_MITHRIL_AFFINITY] && made_of(MAT_MITHRIL)) {
      d->set_health(HN_MR_CLEAVED, 5);
      defender_changed_ = true;
    }
  }
  // Glass shatters on the first blow that does damage, the killing one included.
  if (ap && melee() && damage_ > 0 && holds(ap->weapon) && get_material(ap->weapon) == MAT_GLASS) {
    // This has to follow the material effects above: made_of reads the weapon through references,
    // and from here on the hand is empty.
    remove_item(ap->id, ap->weapon, 1, false);
    ap->weapon = Item();
    send_message(ap->id, "Your weapon has shattered!");
    sync_arms(ap->id);
  }
  // A status the weapon inflicts.
  if (d && hit && ap && damage_ > 0 && int_rand(7) == 1) {
    // Bare hands use the gloves for blows and spells alike. A held weapon counts for melee, or for
    // a spell when it is a mage weapon; otherwise there is no source and nothing is inflicted.
    const Item* source = !holds(ap->weapon) ? &ap->gloves : (melee() || (magic && mage)) ? &ap->weapon : nullptr;
    int status = -1;
    // The status comes from item data, so it is checked to be a real health number before it is
    // used to set one.
    if (source && wl.get_effect(*source, MP_INFLICT_STATUS, &status) && is_health_number(status)) {
      d->set_health(status, INFLICTED_TURNS);
      if (Monster* dm = monster_of(d); dm && status == HN_CONFUSED) {
        dm->target_id = -1;
        if (dm->get_align() != ALIGN_GOOD) dm->owner_name = get_owner_name(attacker_id_);
      }
      defender_changed_ = true;
    }
  }
}

void AttackCleanup::skill_gains() {
  Player* ap = player_of(attacker_);
  if (has(CF_DONT_BUMP_SKILLS) || !melee() || !ap) return;
  // A cursed weapon, or a held item that is not a weapon, teaches nothing. Bare hands pass this
  // test and do train.
  if (holds(ap->weapon) && (is_cursed(ap->weapon) || !wl.is_weapon(ap->weapon))) return;
  const int ws = wl.get_weapon_skill(ap->weapon);
  // A weapon or reference speed of 0 scales nothing.
  const double speed = wl.get_speed(ap->weapon), reference = wl.get_avg_wep_speed();
  // The gain scales with the weapon's speed value against the average: a speed of 30 against an
  // average of 20 gives 1.5 times the gain.
  const double factor = speed == 0 || reference == 0 ? 1.0 : speed / reference;
  const bool new_formula = server_config.is_true("use_new_formula_" + add_us2(sc.get_skillname(ws)));
  const int id = ap->id;
  bump_skill(id, ws, static_cast<float>(skill_gain_amount(ap->get_raw_skill(ws), new_formula) * factor), -1, 0);
  const std::string tactics_class = server_config.get("tactics_class");
  // Tactics grows along with the weapon skill when no class is set, or when the weapon skill
  // belongs to the class given by the setting's first letter.
  if (tactics_class.empty() || sc.get_skill_class(ws, true) == sc.get_class_nr(tactics_class[0]))
    bump_skill(id, common_config.get_int("skill_SK_TACTICS"), -1, -1, 0);
}

void AttackCleanup::counter_attacks() {
  // Each counter is a blow of the defender at the attacker that cannot provoke another.
  auto counter = [this](int value, int flags) {
    // Returns true when no further counter should follow, because the attacker died or either side
    // is gone. The pointers are refreshed before and after the blow, since its own clean-up can
    // remove creatures.
    refresh();
    if (!attacker_ || !defender_) return true;
    int damage = 0;
    int result = do_combat(defender_, attacker_, ATT_NORMAL, &damage, value, 0);
    attack_cleanup(defender_, attacker_, &result, damage, ATT_NORMAL, flags);
    refresh();
    if (result != ATR_KILL && attacker_) return false;
    attacker_died_ = refresh_fov_ = true;
    return true;
  };
  Player* dp = player_of(defender_);
  // A blocked blow is answered with the damage that was blocked, any other with the damage that
  // got through.
  const int v = result_ == ATR_BLOCKED ? blocked_damage_ : damage_;
  bool killed = false;
  if (dp && (damage_ > 0 || blocked_damage_ > 0) && !has(CF_NO_COUNTERS)) {
    const Item* pieces[] = {&dp->hat, &dp->armour, &dp->trousers, &dp->gloves, &dp->boots};
    auto struck = [&](int material) {
      return get_material(*pieces[armour_slot_]) == material ||
             (result_ == ATR_BLOCKED && get_material(dp->shield) == material);
    };
    const bool still = dp->move_timer < COUNTER_MOVE_TIMER;
    // Silver strikes undead for the full value, then glass strikes monsters for half, then a
    // reflecting buff for its own amount. Each one runs only if the attacker outlived those before
    // it, and a single blow may provoke all three.
    if (attacker_->undead() && still && struck(MAT_SILVER)) killed = counter(v, CF_COUNTER);
    if (!killed && attacker_ && monster_of(attacker_) && still && struck(MAT_GLASS)) killed = counter(v / 2, CF_COUNTER);
    if (!killed && attacker_ && monster_of(attacker_)) {
      const int r = buffs.get(dp->my_buffs, BUFF_REFLECT, v);
      if (r > 0) killed = counter(r, CF_COUNTER);
    }
  }
  // The riposte stands outside the block above because a parry has set damage_ to zero.
  if (!killed && attacker_ && riposte_earned_ && result_ == ATR_PARRIED) counter(riposte_damage_, CF_RIPOSTE);
}

void AttackCleanup::weapon_procs() {
  Player* ap = player_of(attacker_);
  if (has(CF_NO_WEAPON_EFFECTS) || has(CF_AUTO_ATTACK) || !ap || ap->hp <= 0) return;
  if ((result_ != ATR_HIT && result_ != ATR_KILL) || (!holds(ap->weapon) && !holds(ap->gloves))) return;
  const bool magic = type_ == ATT_MAGIC;
  if (!melee() && !(magic && ap->has_mage_weapon_free_hand() && ap->get_health(HN_POLYMORPHED) != 0)) return;
  if (is_turn_based()) {
    if (int_rand(2) != 1) return;
  } else {
    // A weapon or reference speed of 0 gives no chance to draw from.
    const double speed = wl.get_speed(ap->weapon), reference = wl.get_avg_wep_speed();
    // The chance is 10 in reference * 50 / speed. At the average speed that is 10 in 50, one in
    // five; at twice that value it is 10 in 25. The zero tests come first because speed is the
    // divisor.
    if (speed == 0 || reference == 0 || int_rand(trunc_to_int(reference * 50 / speed)) >= 10) return;
  }
  const int spell = wl.get_rand_spell_off_item(holds(ap->weapon) ? ap->weapon : ap->gloves);
  if (spell < 0) return;
  // When the blow has already removed the defender, the spell goes to the square remembered for
  // him.
  const int x = defender_ ? defender_->x : defender_x_, y = defender_ ? defender_->y : defender_y_;
  const std::string line = sprintf_to_string("M %d %d %d %d", spell, 1, x, y);
  // A proc from a spell is queued, while one from a blow is cast at once, so its outcome can still
  // change the result below.
  if (magic) {
    queue_spell_cast(ap->id, line);
    return;
  }
  // Read before the cast, so that the check below looks at the level where the blow fell even if
  // the cast moves the player.
  const int level = ap->map_level;
  plyr_cast_spell(ap->id, line, true, Item());
  refresh();
  // If the proc leaves the target square empty, the hit is reported as a kill.
  if (result_ == ATR_HIT && !get_sent_ptr_xyz(x, y, level)) result_ = ATR_KILL;
}
