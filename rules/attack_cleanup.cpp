// The second half of every attack: the order of the clean-up's steps, the damage itself,
// and the synchronisation and view refresh that close it.
#include <algorithm>
#include <climits>

#include "common/config.h"
#include "common/log.h"
#include "common/utils.h"
#include "rules/cleanup_steps.h"
#include "rules/creature_kind.h"
#include "rules/deaths.h"
#include "rules/kill_rewards.h"
#include "rules/pets.h"
#include "services/messages.h"
#include "services/script_hooks.h"
#include "world/creatures/monsters.h"
#include "world/levels/level_table.h"
#include "world/view/field_of_view.h"

// Copies ids, position, hit points, level and undead state while both pointers are still usable,
// because later steps may remove either creature and only these copies outlive it. A null creature
// gets id -1.
AttackCleanup::AttackCleanup(Sentient* attacker, Sentient* defender, int result, int damage, int type, int flags)
    : attacker_(attacker),
      defender_(defender),
      attacker_id_(attacker ? attacker->id : -1),
      defender_id_(defender ? defender->id : -1),
      result_(result),
      damage_(damage),
      type_(type),
      flags_(flags) {
  // A creature counts as registered only if its id leads back to this very object. refresh() looks
  // up registered ones alone, so an unregistered creature keeps its pointer throughout.
  attacker_registered_ = attacker && get_sent_ptr(attacker->id) == attacker;
  defender_registered_ = defender && get_sent_ptr(defender->id) == defender;
  if (attacker) attacker_level_ = attacker->map_level;
  if (defender) {
    defender_x_ = defender->x;
    defender_y_ = defender->y;
    defender_hp_ = defender->hp;
    defender_undead_ = defender->undead();
  }
}

// Turns the saved ids back into pointers, which become null once a creature is gone. Call it after
// any step that may remove somebody, and don't carry an older Player or Monster pointer across it.
void AttackCleanup::refresh() {
  // A creature of no table cannot have been removed by anybody.
  if (attacker_registered_) attacker_ = get_sent_ptr(attacker_id_);
  if (defender_registered_) defender_ = get_sent_ptr(defender_id_);
}

// Returns 1 if the attacker was found gone along the way, otherwise 0; the attack's result goes
// out through result_out.
int AttackCleanup::run(int* result_out) {
  TraceScope ts("attack_cleanup");
  // A critical arrives as an offset added to the plain code: ATR_KILL + ATR_CRITICAL becomes
  // ATR_KILL with critical_ set. The offset comes off first so that the range check sees the plain
  // code.
  if (result_ >= ATR_CRITICAL) {
    result_ -= ATR_CRITICAL;
    critical_ = true;
  }
  // A result no attack has (a script's number) is nobody's valid target.
  if (result_ < ATR_MISS || result_ > ATR_SHIP) result_ = ATR_INVALID;
  if (has(CF_CRITICAL)) critical_ = true;
  armour_slot_ = int_rand(5);
  // The stopped amount is kept apart for reporting, and damage_ becomes 0 so that the damage steps
  // take nothing.
  if (result_ == ATR_BLOCKED) {
    blocked_damage_ = damage_;
    damage_ = 0;
  }
  if (!attacker_) return 0;
  if (!defender_) result_ = ATR_NOTHING;
  refresh_fov_ = !has(CF_NO_FOV_UPDATE);

  set_cooloffs();
  if (report_refusal()) {
    *result_out = result_;
    return 0;
  }
  if (Player* dp = player_of(defender_)) {
    defender_name_ = dp->name;
    defender_player_ = true;
    werewolf_ = dp->get_health(HN_WEREWOLF_FORM) != 0;
    gender_ = werewolf_ ? 'W' : dp->gender;
    parry(*dp);
    armour(*dp);
  }
  Monster* m = monster_of(defender_);
  if (m) note_defending_monster(*m);
  ts.log("defid=%d name=%s", defender_id_, defender_name_.c_str());
  if (Player* ap = player_of(attacker_)) send_attack_report(*ap);
  if (m) damage_monster(*m);
  flag_criminals();
  if (m && result_ == ATR_KILL) handle_monster_kill();
  // Zero is let through because a blocked blow has damage_ 0 by now and still needs its defence
  // report.
  if (Player* dp = player_of(defender_); dp && damage_ >= 0) damage_defending_player(*dp);

  refresh();
  if (!attacker_) return finish(result_out);
  send_events();
  if (result_ == ATR_HIT && !hit_effects()) return finish(result_out);
  if (result_ == ATR_KILL && monster_of(attacker_)) {
    script_mob_kills(attacker_id_, defender_id_);
    if (attacker_gone()) return finish(result_out);
  }
  if (!has(CF_NO_WEAPON_EFFECTS)) weapon_effects();
  end_defender_meditation();
  skill_gains();
  if (attacker_gone()) return finish(result_out);
  clear_attacker_stealth();
  counter_attacks();
  weapon_procs();
  synchronise();
  remove_killed_monster();
  refresh_views();
  return finish(result_out);
}

// Refreshes both pointers, not just the attacker's, and records the loss so that finish() returns
// 1. Callers must leave at once when it is true, since the steps after them use attacker_
// directly.
bool AttackCleanup::attacker_gone() {
  refresh();
  if (attacker_) return false;
  attacker_died_ = true;
  return true;
}

int AttackCleanup::finish(int* result_out) {
  *result_out = result_;
  if (attacker_died_) return 1;
  send_avoided_blow_line();
  return 0;
}

// Only a blow that lands breaks meditation, and flying ends with it. The marks set here are acted
// on later by synchronise() and refresh_views().
void AttackCleanup::end_defender_meditation() {
  Player* dp = player_of(defender_);
  if (!dp || (result_ != ATR_HIT && result_ != ATR_KILL) || dp->get_health(HN_MEDITATING) == 0) return;
  dp->set_health(HN_MEDITATING, 0);
  dp->set_health(HN_FLYING, 0);
  defender_changed_ = visibility_ = true;
}

void AttackCleanup::set_cooloffs() {
  if (!attack_met(result_)) return;
  Player* ap = player_of(attacker_);
  Player* dp = player_of(defender_);
  const int combat = common_config.get_int("combat_cooloff");
  if (dp) dp->cooloffs[CO_COMBAT] = combat;
  if (ap) ap->cooloffs[CO_COMBAT] = combat;
  // Needs two different players, so a spell cast on oneself starts only the combat cooloff.
  if (ap && dp && ap != dp) ap->cooloffs[CO_PVP] = server_config.get_int("pvp_cooloff");
}

void AttackCleanup::note_defending_monster(Monster& m) {
  bool hidden_boss = false;
  defender_name_ = shown_name(&m);
  if (server_config.get_int("show_bosses") == 0 && m.boss && m.hide_boss_name) hidden_boss = true;
  if (hidden_boss) visibility_ = true;
  // Attacked by someone with a side, a neutral creature takes the other side; the betting
  // ring keeps its fighters as they are.
  if (m.get_align() == ALIGN_NEUTRAL && attacker_->get_align() != ALIGN_NEUTRAL && !is_betting_ring_level(m.map_level)) {
    // An evil attacker makes the creature good, any other side makes it evil. This comes before
    // the chase test below, so a creature just turned evil can go after its attacker in the same
    // blow.
    m.set_align(attacker_->get_align() == ALIGN_EVIL ? ALIGN_GOOD : ALIGN_EVIL, true);
    visibility_ = true;
  }
  if (m.target_id < 0 && m.get_align() == ALIGN_EVIL && !attacker_->is_dm()) {
    m.action = MA_CHASE;
    m.target_id = attacker_id_;
  }
}

// The healing limit works on negative damage: with 90 of 100 hit points and damage -25, the room
// left is -10, so damage_ becomes -10.
void AttackCleanup::damage_monster(Monster& m) {
  if (m.hide_boss_name) make_players_forget_mob_name(m.id);
  // A resistance above 100 heals, but never past the maximum.
  if (damage_ < 0) damage_ = static_cast<int>(std::max<long long>(damage_, std::min<long long>(0, static_cast<long long>(m.hp) - m.get_hp_max())));
  monsters.hurt_by_id(m.id, damage_);
  map_damage(m);
}

// Only notes the id of a monster that is still present with no hit points. Its removal waits for
// remove_killed_monster(), so the steps between can still use the defender.
void AttackCleanup::handle_monster_kill() {
  handle_monster_death(defender_id_, attacker_id_);
  refresh();
  // A death script that healed the monster cancels the experience split and the removal.
  if (Monster* m = monster_of(defender_); m && m->hp < 1) killed_monster_ = m->id;
}

void AttackCleanup::damage_defending_player(Player& dp) {
  if (!attacker_) return;
  attacker_name_ = shown_name(attacker_);
  // An idle guarding pet takes up the attacker even when the blow was avoided, as this runs before
  // the early return below.
  if (Monster* pet = get_monster_ptr(dp.pet_id); pet && pet->hp > 0 && pet->pet_state == PS_GUARDING && pet->target_id == -1)
    pet->target_id = attacker_id_;
  Player* killer = player_of(attacker_);
  if (result_ == ATR_KILL && killer && killer != &dp) punish_player_kill(*killer, dp);
  if (result_ == ATR_BLOCKED || result_ == ATR_DODGED || result_ == ATR_PARRIED) {
    send_defence_report(dp);
    return;
  }
  if (damage_ > 0) dp.bump_rage(0.2f);
  // The super splat flag outranks a critical when both apply.
  const int kind = has(CF_SUPER_SPLAT) ? SD_SUPERSPLAT : critical_ ? SD_CRITICAL : SD_NORMAL;
  damage_player(dp.id, damage_, attacker_id_, attacker_->code, attacker_name_, type_, kind);
}

// Expects a live attacker_, which run() ensures through attacker_gone(). The flag protects only
// invisibility and hiding; the other states end regardless.
void AttackCleanup::clear_attacker_stealth() {
  Sentient* a = attacker_;
  if (!has(CF_DONT_MAKE_ATTACKER_VISIBLE)) {
    // Only a positive value is cleared. A negative one stays, and refusal() treats its holder as
    // no target at all.
    if (a->get_health(HN_INVISIBLE) > 0) {
      a->set_health(HN_INVISIBLE, 0);
      attacker_health_ = visibility_ = true;
    }
    if (a->get_health(HN_HIDING) != 0) {
      a->set_health(HN_HIDING, 0);
      attacker_health_ = visibility_ = true;
    }
  }
  for (int hn : {HN_BAD_BREATH, HN_BANDAGED}) {
    if (a->get_health(hn) != 0) {
      a->set_health(hn, 0);
      attacker_health_ = true;
    }
  }
  if (defender_ && defender_->get_health(HN_BANDAGED) != 0) {
    defender_->set_health(HN_BANDAGED, 0);
    defender_changed_ = true;
  }
  a->set_health(HN_JUST_RESSED, 0);
}

// Sends the changes gathered by the earlier steps in one go, guided by their marks. An attacker
// without hit points gets no update.
void AttackCleanup::synchronise() {
  if (defender_ && defender_changed_) {
    if (player_of(defender_)) sync_health(defender_id_);
    send_sent_update(defender_id_, false, -1);
  }
  if (attacker_ && attacker_->hp > 0 && player_of(attacker_)) {
    if (attacker_stats_) sync_stats(attacker_id_);
    if (attacker_health_) sync_health(attacker_id_);
  }
}

void AttackCleanup::remove_killed_monster() {
  if (killed_monster_ < 0) return;
  // The split needs the monster's id, so it comes before the removal. It takes place even when
  // CF_DONT_REMOVE_MOB keeps the body.
  split_kill_experience(killed_monster_, attacker_id_);
  if (!has(CF_DONT_REMOVE_MOB)) remove_mob(killed_monster_, false);
  refresh();
  if (!attacker_) attacker_died_ = true;
}

// A plain hit that changed nothing visible costs one creature update instead of a view refresh.
// When the defender is gone the refresh centres on the attacker, and with both gone it falls back
// on the level saved at construction.
void AttackCleanup::refresh_views() {
  if (result_ == ATR_HIT && !visibility_ && defender_) send_sent_update(defender_id_, false, attacker_id_);
  if ((result_ == ATR_KILL || visibility_) && refresh_fov_) {
    if (defender_) {
      update_everyones_fov(defender_, -1, -1, -1);
    } else if (attacker_) {
      update_everyones_fov(attacker_, -1, -1, -1);
    } else {
      update_everyones_fov(attacker_level_);
    }
  }
}

// A null result is allowed: the attack then counts as ATR_NOTHING and the outcome is dropped.
int attack_cleanup(Sentient* attacker, Sentient* defender, int* result, int damage, int attack_type, int flags) {
  int scratch = result ? *result : ATR_NOTHING;
  if (!result) result = &scratch;
  AttackCleanup cleanup(attacker, defender, *result, damage, attack_type, flags);
  return cleanup.run(result);
}
