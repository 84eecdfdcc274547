// What the clean-up of an attack tells the players: the refusals, the Heimlich rescue, a
// ship's hull, the attacker's "A" line, the defender's messages, the visual events and the
// "D" line of a blow that did not land.
#include <string>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/encoding.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/cleanup_steps.h"
#include "rules/creature_kind.h"
#include "rules/experience.h"
#include "rules/square_moves.h"
#include "services/events.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "services/ship_services.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/monsters.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"
#include "world/view/view_lines.h"

namespace {

// Turns the working state of one AttackCleanup into messages, events and the "A" and "D" lines.
// Refusals, rescues and ship hits are settled first through report_refusal, and the later reports
// rely on result_, damage_, critical_ and the riposte fields having their values by then.
// Positions and looks of the defender come partly from a snapshot, because the creature itself may
// be gone when the report goes out. Heimlich and ship hits are applied here as well as reported.
constexpr int MONSTER_LASER_RANGE = 0x40;

// Takes a null player, so callers can pass player_of() of a monster and no message goes out.
void tell(Player* p, const std::string& text) {
  if (p) send_message(p->id, text);
}
void tell_combat(Player& p, const std::string& text) { send_message(p.id, text, MessageKind::combat); }

}  // namespace

// Results of an attack that met its defender reach the default and return false, so the remaining
// steps can run. The cases match plain codes, which means ATR_CRITICAL must already be taken off
// result_.
bool AttackCleanup::report_refusal() {
  Player* ap = player_of(attacker_);
  switch (result_) {
    case ATR_NOTHING: tell(ap, "Nothing there!"); return true;
    case ATR_FRIENDLY_FIRE: return true;
    case ATR_GOOD_NPC: tell(ap, "Attacking good NPCs is illegal!"); return true;
    case ATR_NO_PVP: tell(ap, "PVP is illegal in this area!"); return true;
    case ATR_NOOB: tell(ap, "PvP with players with 0 XP is disallowed!"); return true;
    case ATR_NON_PVP_TARGET: tell(ap, "This player is not available for PvP!"); return true;
    // The causes are tested in this order and the first one wins: a player with both res-sickness
    // and the token hears about the sickness.
    case ATR_NON_PVP_ATTACKER:
      if (!ap) return true;
      if (ap->get_health(HN_RES_SICKNESS) != 0) {
        tell(ap, "You may not engage in PvP whilst having res-sickness!");
      } else if (get_player_item_qty(ap->id, make_nopvp_token()) > 0) {
        tell(ap, "You've been temporarily banned from PvP! Go and meditate at the Shrine of Humility.");
      } else {
        tell(ap, "You have not elected to engage in PvP combat! Use /pvp to flag yourself for PvP combat.");
      }
      return true;
    case ATR_NOT_MY_TARGET: tell(ap, "You may not attack this target at this time."); return true;
    case ATR_QUEST_OWNER_MUST_KILL: tell(ap, "Only the quest initiator may kill this target!"); return true;
    case ATR_HEIMLICH: heimlich(); return true;
    case ATR_SHIP: ship_hit(); return true;
    default: return false;
  }
}

void AttackCleanup::heimlich() {
  // Copied now because the achievement script below may remove the rescuer, and the defender's
  // message still needs the name.
  const std::string rescuer = attacker_->name;
  if (Player* ap = player_of(attacker_)) {
    tell(ap, "You perform a Heimlich Maneuver on " + defender_->name + "!");
    script_check_achievement(ap->id, "heimlich");
    // Either creature may have vanished in the script; the null check below depends on this new
    // lookup.
    refresh();
  }
  if (!defender_) return;
  defender_->set_health(HN_CHOKING, 0);
  // HN_CHOKING is read back after being cleared, and that value decides between success and
  // failure. The failure message finds the rescuer by id, since attacker_ may be null by now. A
  // monster that stops choking causes no further message.
  Player* dp = player_of(defender_);
  if (dp && dp->get_health(HN_CHOKING) == 0) {
    sync_health(dp->id);
    tell(dp, rescuer + " performs a Heimlich Maneuver and you are saved!");
    send_sent_update(dp->id, false, -1);
  } else if (defender_->get_health(HN_CHOKING) != 0) {
    // A cursed amulet keeps the player choking.
    tell(get_player_ptr(attacker_id_, true), "Heimlich failed!");
  }
}

// The damage goes to the hull and not to the defender's hp. A nonzero return from damage() means
// the ship was not found; otherwise pilot_id and hull are used as it left them.
void AttackCleanup::ship_hit() {
  Player* dp = player_of(defender_);
  const int ship = dp ? dp->ship_id : 0;
  int pilot_id = -1, hull = 0;
  if (ship_services.damage(ship, damage_, pilot_id, hull)) {
    writelog("ship not found tgt=%d", defender_id_);
    return;
  }
  // Without damage the hull shown aboard is unchanged, so nobody needs the update.
  if (damage_ != 0)
    for (int i = 0; i < MAX_PLAYERS; ++i)
      if (const Player* p = in_game_player(i); p && p->ship_id == ship) send_ship_health(i);
  Player* pilot = get_player_ptr(pilot_id, true);
  if (pilot) send_event(pilot->map_level, -1, pilot->x, pilot->y, EVENT_HIT, 1, -1, -1);
  // A hull of 1 still floats; 0 or less sinks the ship.
  if (hull >= 1) {
    send_sent_update(defender_id_, false, -1);
    return;
  }
  // The loop below still matches passengers by the local ship number, so each p->ship_id must stay
  // as it is until that player has been handled.
  ship_services.remove(ship);
  for (int i = 0; i < MAX_PLAYERS; ++i) {
    Player* p = in_game_player(i);
    if (!p || p->ship_id != ship) continue;
    send_message(i, "Your ship has been sunk!");
    for (int hn : {HN_PILOT, HN_PASSENGER, HN_FLOATING}) p->set_health(hn, 0);
    sync_health(i);
    p->ship_id = 0;
    // Null when the level is not loaded; the player then stays on his square.
    const SMap* map = get_loaded_map(p->map_level);
    int x = 0, y = 0;
    // Everyone but the pilot is moved to a free walkable square searched for from his own
    // position. A nonzero return means none was found, and he is not moved.
    if (i != pilot_id && map && map->get_free_area_xy(x, y, Mover::walker, p->x, p->y, 1, true) == 0)
      send_player_to_xy(i, x, y, false);
  }
  if (pilot) update_everyones_fov(pilot, -1, -1, -1);
}

std::string AttackCleanup::shown_name(Sentient* s) {
  if (!s) return "";
  if (Monster* m = monster_of(s)) {
    const bool show_bosses = server_config.get_int("show_bosses") != 0;
    // A boss is judged by the second half alone, even when named. With show_bosses 0 and
    // hide_boss_name set, its name is withheld and the text from monsters.get_name is used. An
    // unnamed boss "Warden" that may be shown becomes "the Warden".
    const bool own_name = (m->named && !m->boss) || (m->boss && (show_bosses || !m->hide_boss_name));
    if (own_name && !m->name.empty()) return m->boss && !m->named ? "the " + m->name : m->name;
    return monsters.get_name(m, true);
  }
  if (Player* p = player_of(s)) {
    // A staff member possessing a creature fights under its name.
    Sentient* body = p->possessed_id >= 0 ? get_sent_ptr(p->possessed_id) : nullptr;
    // The possessed body may no longer exist; the player's own name is used then.
    if (!body) return p->name;
    const Monster* bm = monster_of(body);
    // An unnamed body gets an article: "orc" becomes "an_orc", "goblin" becomes "a_goblin".
    if (bm && !bm->named && !body->name.empty()) return (is_vowel(body->name[0]) ? "an_" : "a_") + body->name;
    return body->name;
  }
  return s->name;
}

void AttackCleanup::send_attack_report(Player& ap) {
  if (!has(CF_SUPER_SPLAT) && !has(CF_DONT_BUMP_SKILLS) && melee() && !is_cursed(ap.weapon) && damage_ > 0)
    ap.bump_rage(1.0f);
  // Hitting a creature also makes it the attacker's current target.
  ap.target_id = defender_id_;
  Sentient& d = *defender_;
  // The health shown is the one after the blow.
  const int hp = d.hp;
  // hp is lowered for a moment because the percentage and the status bits are computed from the
  // creature itself. With hp 30 and damage 12 both see 18. The subtraction is done in long long
  // and clamped, so extreme damage cannot overflow.
  d.hp = clamp_to_int(static_cast<long long>(hp) - damage_);
  const int shown = (d.undead() ? SHOWN_UNDEAD : 0) | (critical_ ? SHOWN_CRITICAL : 0) |
                    (has(CF_SUPER_SPLAT) ? SHOWN_SUPER_SPLAT : 0);
  const int percent = get_displayed_health_percent(&d);
  const std::string status = encode_b222(get_sent_status_bits(&d));
  // Put back at once: the real loss of health belongs to the damage step, and a lowered hp left
  // here would count the blow twice.
  d.hp = hp;
  // The critical hit travels as a bit in shown, not in the result code. An automatic attack is
  // reported as ATR_XP_ONLY whatever its result was.
  net.sckSend(ap.id, "A %d %d %d %d %s %d %d %d %d %c %s %d %d %d %d %d %d %s", has(CF_AUTO_ATTACK) ? ATR_XP_ONLY : result_,
              damage_, defender_id_, 0, add_us2(defender_name_).c_str(), d.x, d.y, d.map_level, type_, gender_,
              ap.weapon.str().c_str(), shown, ap.mana, ap.rage, ap.energy, percent, ap.get_magic_resistance(),
              status.c_str());
}

// The last branch says "parried" for whatever is not blocked, dodged or riposted, so this may be
// called for avoided blows only.
void AttackCleanup::send_defence_report(Player& dp) {
  const std::string kind = melee() ? "Attack" : "Magic";
  if (result_ == ATR_BLOCKED) {
    tell_combat(dp, "Attack from " + attacker_name_ + " blocked!");
    // An empty block_skill setting switches off the skill gain for blocking.
    const std::string skill = common_config.get("block_skill");
    if (!skill.empty()) bump_skill(dp.id, sc.get_skill_nr(skill), -1, -1, 0);
  } else if (result_ == ATR_DODGED) {
    tell_combat(dp, kind + " from " + attacker_name_ + " dodged!");
    // The dodge event is sent here because send_events has no case for ATR_DODGED, while it does
    // cover blocks and parries.
    send_event(attacker_level_, dp.id, dp.x, dp.y, EVENT_MISS, 0, -1, -1);
  } else if (riposte_earned_) {
    tell_combat(dp, kind + " from " + attacker_name_ + " reflected with a riposte! (" + std::to_string(riposte_damage_) +
                        " damage)");
  } else {
    tell_combat(dp, kind + " from " + attacker_name_ + " parried!");
  }
}

// Sends the weapon's own effect at the attacker first, then the outcome. Impacts use defender_x_
// and defender_y_, which stay valid when the defender has been removed; the attacker must still
// exist.
void AttackCleanup::send_events() {
  Sentient& a = *attacker_;
  const int level = a.map_level;
  const bool by_player = player_of(&a) != nullptr;
  const Monster* by_monster = monster_of(&a);
  const char weapon_class = wl.get_weapon_type(a.weapon);
  auto at_attacker = [&](int type) { send_event(level, a.id, a.x, a.y, type, 0, -1, -1); };
  if (melee() && weapon_class == W_GUNS) at_attacker(EVENT_GUN);
  if (melee() && by_player && weapon_class == W_BOWS) at_attacker(EVENT_SHOOT);
  // The mask drops the low four bits of the range, so 0x40 to 0x4F count as a laser: 0x47 gives
  // 0x40, while 0x50 does not match.
  if (melee() && ((by_player && weapon_class == W_ENERGY) ||
                  (by_monster && (by_monster->range & 0xFFF0) == MONSTER_LASER_RANGE)))
    at_attacker(EVENT_LASER);

  // A super splat takes precedence over a critical hit.
  const int hit = has(CF_SUPER_SPLAT) ? EVENT_HIT2 : critical_ ? EVENT_CRITICAL : EVENT_HIT;
  const int hit_subtype = by_player && (weapon_class == W_GUNS || weapon_class == W_ENERGY) ? 2 : 0;
  if (result_ == ATR_HIT && melee()) send_event(level, a.id, defender_x_, defender_y_, hit, hit_subtype, -1, -1);
  if (result_ == ATR_BLOCKED) send_event(level, defender_id_, defender_x_, defender_y_, EVENT_BLOCKED, 0, -1, -1);
  // Parries and ripostes are shown on the attacker's square, and a riposte carries its damage in
  // the subtype.
  if (result_ == ATR_PARRIED) {
    send_event(level, defender_id_, a.x, a.y, riposte_earned_ ? EVENT_RIPOSTE : EVENT_PARRIED,
               riposte_earned_ ? riposte_damage_ : 0, -1, -1);
  }
  // A kill by turning sends no event here. A slain monster gets the hit event chosen above; for a
  // player the werewolf form goes before gender, and any gender other than 'M' gives EVENT_FDEATH.
  if (result_ == ATR_KILL && type_ != ATT_TURN) {
    int death = hit;
    if (defender_player_) death = werewolf_ ? EVENT_WDEATH : gender_ == 'M' ? EVENT_MDEATH : EVENT_FDEATH;
    send_event(level, a.id, defender_x_, defender_y_, death, hit_subtype, -1, -1);
  }
}

void AttackCleanup::send_avoided_blow_line() {
  Player* dp = player_of(defender_);
  if (!dp || !attacker_ || (result_ != ATR_BLOCKED && result_ != ATR_DODGED && result_ != ATR_PARRIED)) return;
  // The third number is 2 for a dodge and 1 for a block or parry. The defender's hp goes out as it
  // stands, with no damage taken off.
  net.sckSend(dp->id, "D 0 %d %d foo %d %d %d %d %d %d %s %d", attacker_id_, result_ == ATR_DODGED ? 2 : 1, 0, 0, dp->hp,
              dp->mana, dp->rage, dp->energy, encode_b222(get_sent_status_bits(attacker_)).c_str(),
              attacker_->direction);
}
