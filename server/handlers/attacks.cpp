// The two lines that start fights: "a", a melee blow or a missile shot at a square and the
// creature on it, and "f", a broadside of the ship the player steers.
//
// "a kind x y level target aim bind weapon [ammunition]": kind 'r' shoots, anything else
// strikes; the aim time is how long the player held the attack; with the bind flag the
// player shoots with his first usable bound missile weapon instead of the one he wields.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "common/combat_codes.h"
#include "common/config.h"
#include "common/data/spells.h"
#include "common/items/base_codes.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/combat.h"
#include "rules/spells.h"
#include "rules/status_effects.h"
#include "server/dispatcher.h"
#include "server/handlers/packet_handlers.h"
#include "services/events.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"

namespace {

// A shot reaches this far; a blow only the next square.
constexpr int MISSILE_RANGE = 9, MELEE_RANGE = 1;
constexpr int QUICK_SHOT_MS = 500;         // a shot at a player aimed for less is a snap shot
constexpr float POINT_BLANK = 1.8f;        // a shot at a neighbour
constexpr float POINT_BLANK_MULT = 0.8f;   // ... and the off-hand blow scale the roll
constexpr int CANNON_REACH = 4, CANNON_DAMAGE = 100;

struct AttackLine {
  char kind = 'n';
  int x = 0, y = 0, level = 0, target = -1, aim = 0, bind = 0;
  std::string weapon, ammo;
  int fields = 0;
  bool missile() const { return kind == 'r'; }
};

AttackLine read_attack_line(const std::string& line) {
  AttackLine a;
  LineScan scan(line);
  std::string kind;
  if (!scan.lit('a') || !scan.word(kind, 1)) return a;
  a.kind = kind[0];
  a.fields = 1;
  for (int* field : {&a.x, &a.y, &a.level, &a.target, &a.aim, &a.bind}) {
    if (!scan.number(*field)) return a;
    ++a.fields;
  }
  if (!scan.word(a.weapon, MAX_ITEM_TEXT)) return a;
  ++a.fields;
  if (scan.word(a.ammo, MAX_ITEM_TEXT)) ++a.fields;
  return a;
}

int stripped(int result) { return result >= ATR_CRITICAL ? result - ATR_CRITICAL : result; }

// The id of the one who strikes: the creature a staff member possesses, else the player.
int striker_id(const Player& p) { return p.possessed_id >= 0 && get_sent_ptr(p.possessed_id) ? p.possessed_id : p.id; }

// A missile weapon that needs ammunition fires only what the player holds of its kind.
bool holds_ammunition(int id, const Item& weapon, const Item& ammo) {
  const Item type = wl.get_ammo_type(weapon);
  if (!type.isValid()) return true;
  return get_player_item_qty(id, ammo) > 0 && get_base_code(ammo) == get_base_code(type);
}

void log_missing_ammo(const Player& p, const Item& ammo) {
  player_log(p.id, "player [%s] shooting with ammo [%s] they don't have", p.name.c_str(),
             wl.get_full_name(ammo).c_str());
}

// The weapon ability the attack turns into, cast as a client's cast line would.
void cast_instead(int id, const std::string& setting, const AttackLine& a) {
  const int spell = spells.get_spell_id(server_config.get(setting));
  const std::string line = sprintf_to_string("M %d %d %d %d %d %d", spell, 1, a.x, a.y, a.target, a.aim);
  plyr_cast_spell(id, line, false, Item());
}

bool knows(Player& p, const std::string& setting) {
  const std::string name = server_config.get(setting);
  return !name.empty() && p.has_spell(name);
}

// The shot flies, and its ammunition leaves the quiver for the target to drop later.
void show_missile(Player& p, const AttackLine& a, const Item& ammo, int target_id) {
  const char damage_type = wl.get_weapon_damage_type(p.weapon);
  const int kind = damage_type == WD_GUN ? MISSLE_BULLET : damage_type == WD_ENERGY ? MISSLE_LASER : MISSLE_AMMO;
  send_event(p.map_level, p.id, p.x, p.y, EVENT_MISSLE, kind, a.x, a.y);
  if (!wl.get_ammo_type(p.weapon).isValid()) return;
  if (get_player_item_qty(p.id, ammo) > 0) {
    remove_item(p.id, ammo, 1, false);
    if (Sentient* target = get_sent_ptr(target_id)) target->record_item_given(p.name, ammo);
  } else {
    log_missing_ammo(p, ammo);
  }
}

// A second blow with the weapon in the off hand, when the first did not kill.
void off_hand_blow(Packet& pkt, const AttackLine& a, int attacker, int result, bool point_blank) {
  Player& p = pkt.p;
  const Item off_hand = p.shield;
  if (!attack_met(result) || result == ATR_KILL || !wl.is_weapon(p.weapon) || !wl.is_weapon(off_hand) ||
      wl.is_ranged(off_hand) != a.missile() || get_player_item_qty(pkt.id, off_hand) == 0)
    return;
  const Sentient* on_square = get_sent_ptr_xyz(a.x, a.y, p.map_level);
  const int target = on_square ? on_square->id : -1;
  std::swap(p.weapon, p.shield);
  int damage = 0;
  int second =
      do_combat(get_sent_ptr(attacker), get_sent_ptr(target), ATT_NORMAL, &damage, 0, point_blank ? POINT_BLANK_MULT : 0.0f);
  net.group_send_flush();
  net.set_group_send();
  attack_cleanup(get_sent_ptr(attacker), get_sent_ptr(target), &second, damage, ATT_NORMAL, 0);
  std::swap(p.weapon, p.shield);
  if (p.shield != off_hand) sync_arms(pkt.id);
  if (!wl.is_ranged(off_hand) || stripped(second) == ATR_NOTHING) return;
  const Item ammo = wl.get_ammo_type(off_hand);
  if (ammo.isValid()) {
    remove_item(pkt.id, ammo, 1, false);
    net.sckSend(pkt.id, "J %s %d %d", ammo.str().c_str(), 1, 1);
  }
  net.sckSend(pkt.id, "E %d %d %d %d %d %d %d %d", -1, p.x, p.y, wl.get_weapon_type(off_hand), 0, -1, -1, p.map_level);
}

// Everything after the checks: the choice of attack, the blow, its clean-up and the
// off-hand blow. The weapon may be a bound one for this attack only.
void attack(Packet& pkt, const AttackLine& a, const Item& ammo) {
  Player& p = pkt.p;
  const int attacker = striker_id(p);
  Sentient* target = get_sent_ptr(a.target);
  if (target && target->map_level != p.map_level) target = nullptr;
  const int target_id = target ? target->id : -1;
  const int aim = std::max(a.aim, 0);
  const SMap* map = get_loaded_map(p.map_level);
  int damage = 0, result = ATR_NOTHING;
  bool point_blank = false;
  if (a.missile() && ((aim < QUICK_SHOT_MS && target && is_player_id(target_id)) || p.get_health(HN_BLIND) != 0)) {
    result = do_combat(get_sent_ptr(attacker), target, ATT_NORMAL, &damage, -1, 0.0f);
  } else if (a.missile() && target && distance(p.x, p.y, target->x, target->y) < POINT_BLANK) {
    point_blank = true;
    result = do_combat(get_sent_ptr(attacker), target, ATT_NORMAL, &damage, 0, POINT_BLANK_MULT);
  } else if (target && a.bind == 0 && p.get_health(HN_HIDING) != 0 && knows(p, "spell_backstab") &&
             spells.get_skill(spells.get_spell_id(server_config.get("spell_backstab"))) ==
                 wl.get_weapon_skill(p.weapon)) {
    cast_instead(pkt.id, "spell_backstab", a);
    return;
  } else if (!target && a.bind == 0 && !wl.is_ranged(p.weapon) && knows(p, "spell_bash") && map &&
             get_base_code(map->get_item_code(a.x, a.y)) != BASE_CHEST && map->get_feat_typ(a.x, a.y) == TRIG_LOCK) {
    // A lock square is bashed open, unless a chest stands on it: that one is opened.
    cast_instead(pkt.id, "spell_bash", a);
    return;
  } else {
    result = do_combat(get_sent_ptr(attacker), target, p.get_attack_magic_type(), &damage, 0, 0.0f);
  }

  net.set_group_send();
  if (a.missile() && attack_met(stripped(result))) show_missile(p, a, ammo, target_id);
  // do_combat may have run a script: both are looked up again.
  attack_cleanup(get_sent_ptr(attacker), get_sent_ptr(target_id), &result, damage, ATT_NORMAL, 0);
  p.active_shot = Item();
  off_hand_blow(pkt, a, attacker, stripped(result), point_blank);
  net.group_send_flush();
}

}  // namespace

Outcome handle_attack(Packet& pkt) {
  // An attack line takes the turn whatever becomes of it, a refused one too.
  Player& p = pkt.p;
  AttackLine a = read_attack_line(pkt.line);
  if (a.fields < 8) {
    refuse_packet(pkt, "fields missing");
    return Outcome::turn;
  }
  // Only a missile weapon shoots: a shot asked for with anything else in hand (fists
  // included) is a blow, and reaches the next square only. A bound weapon is checked below.
  if (a.missile() && a.bind == 0 && !wl.is_ranged(p.weapon)) a.kind = 'n';
  if (a.bind == 0 && Item(a.weapon) != p.weapon) {
    player_log(pkt.id, "player weapon sync fail [%s]", p.name.c_str());
    sync_arms(pkt.id);
    return Outcome::turn;
  }
  const Item ammo = a.fields >= 9 ? Item(a.ammo) : Item();
  p.active_shot = Item();
  if (a.level != p.map_level) return Outcome::turn;
  if (p.weapon.isValid() && get_player_item_qty(pkt.id, p.weapon) == 0) {
    sync_arms(pkt.id);
    return Outcome::turn;
  }
  const int dir = get_direction(p.x, p.y, a.x, a.y);
  if (dir != DIR_NONE) p.direction = static_cast<short>(dir);

  // A blow reaches the next square, a shot nine; what lies further is not attacked.
  const int reach = a.missile() ? MISSILE_RANGE : MELEE_RANGE;
  if (Sentient* target = get_sent_ptr(a.target)) {
    if (!within_range(p.x, p.y, p.map_level, target->x, target->y, target->map_level, reach)) return Outcome::turn;
  } else if (!a.missile() && !within_range(p.x, p.y, p.map_level, a.x, a.y, p.map_level, MELEE_RANGE)) {
    return Outcome::turn;
  }

  const Item wielded = p.weapon;
  if (a.missile()) {
    p.active_shot = ammo;
    if (a.bind != 0) {
      const Item bound = p.get_first_usable_item_bind();
      if (!wl.is_ranged(bound) || get_player_item_qty(pkt.id, bound) == 0) {
        p.active_shot = Item();
        return Outcome::turn;
      }
      p.weapon = bound;
    }
    if (!holds_ammunition(pkt.id, p.weapon, ammo)) {
      log_missing_ammo(p, ammo);
      p.weapon = wielded;
      p.active_shot = Item();
      return Outcome::turn;
    }
  }
  attack(pkt, a, ammo);
  p.active_shot = Item();
  if (a.bind != 0) {
    p.weapon = wielded;
    sync_arms(pkt.id);
  }
  return Outcome::turn;
}

Outcome handle_cannons(Packet& pkt) {
  Player& p = pkt.p;
  TraceScope ts("fire cannons");
  LineScan scan(pkt.line);
  int dx = 0, dy = 0;
  if (!scan.lit('f') || !scan.number(dx) || !scan.number(dy)) {
    refuse_packet(pkt, "fields missing");
    return Outcome::done;
  }
  if (dx != 0 && dy != 0) return Outcome::done;  // cannons fire straight only
  // A broadside goes one way, a square at a time: anything else is no direction.
  if (std::abs(dx) + std::abs(dy) != 1) {
    refuse_packet(pkt, "direction %d %d", dx, dy);
    return Outcome::done;
  }
  SMap* map = get_loaded_map(p.map_level);
  Sentient* found = nullptr;
  int x = p.x, y = p.y;
  for (int step = 1; map && step <= CANNON_REACH && !found; ++step) {
    x += dx;
    y += dy;
    if (map->type == CONTINENT) map->wrap_x(x);
    if (!map->on_map(x, y)) break;  // off the map nothing is found and nothing passes
    ts.log("mv=%d cx=%d cy=%d", step, x, y);
    found = get_sent_ptr_xyz(x, y, p.map_level);
  }
  ts.log("doing combat, tgt=%d", found ? 1 : 0);
  send_event(p.map_level, pkt.id, p.x, p.y, EVENT_GUN, 0, -1, -1);
  if (!found) return Outcome::done;
  const int id = found->id, fx = found->x, fy = found->y;
  if (found->get_health(HN_PILOT) != 0 || found->get_health(HN_PASSENGER) != 0) {
    int damage = 0;
    int result = do_combat(&p, found, ATT_NORMAL, &damage, CANNON_DAMAGE, 0.0f);
    attack_cleanup(&p, get_sent_ptr(id), &result, damage, ATT_NORMAL, 0);
    return Outcome::done;
  }
  const Monster* m = get_monster_ptr(id);
  const bool fair_game = is_player_id(id) ? both_pvp(pkt.id, id) : (m && !m->pet);
  if (!fair_game) return Outcome::done;
  hurt(id, CANNON_DAMAGE, "ship's cannons", -1, true);
  send_event(p.map_level, pkt.id, fx, fy, EVENT_HIT, 2, -1, -1);
  return Outcome::done;
}
