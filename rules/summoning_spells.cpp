// Spells that bring creatures into the world: summoning a monster, and a copy of a
// creature that fights for the caster (or a mirror image that only draws the enemies).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>

#include "common/config.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "rules/carrying.h"
#include "rules/control_spells.h"
#include "rules/creature_kind.h"
#include "rules/spell_support.h"
#include "rules/weapon_abilities.h"
#include "services/events.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/monsters.h"
#include "world/creatures/sentient.h"
#include "world/view/field_of_view.h"

namespace {

// Used when the spell's parameters give a code but no "@seconds".
constexpr int DEFAULT_SUMMON_SECONDS = 60;
constexpr int DEFAULT_CLONE_SECONDS = 30;
constexpr short BOW_RANGE = 4, GUN_RANGE = 53;
// Given only to a clone that has copied spells but whose own body came with no mana to cast them.
constexpr int CLONE_MANA = 100;

bool is_player_slot(int id) { return id >= 0 && id < MAX_PLAYERS; }

// The player whose slots a new creature of the caster takes: the caster himself, or the
// player owning a monster caster; null when none.
Player* slot_owner(Sentient* caster) {
  if (Player* p = player_of(caster)) return p;
  const Monster* m = monster_of(caster);
  // An owner_id outside the player slots means that no player owns the monster, so it must be
  // tested before it is used as a slot.
  return m && is_player_slot(m->owner_id) ? get_player_ptr(m->owner_id, true) : nullptr;
}

// Added in long long and then clamped, so the short counter stops at its limit instead of wrapping
// round.
void add_slots(Sentient* s, int slots) { s->summon_slots = clamp_to_short(static_cast<long long>(s->summon_slots) + slots); }

// A new creature's square beside the caster, on his side of any wall, and its id: false
// when either is missing.
bool square_and_id(Sentient* caster, const SMap& map, int& x, int& y, int& id) {
  // The square is sought before the id is taken, so a crowded spot uses up no id.
  const std::optional<Point> square = free_square_beside(map, caster->x, caster->y);
  if (!square) return false;
  x = square->x;
  y = square->y;
  id = sentient_ids.allocate(false);
  // On success the id belongs to the caller, who must release it if no creature is made with it.
  return id >= FIRST_SENTIENT_ID;
}

// The body a clone takes: the target's form as others see it.
int body_code(Sentient* target) {
  int code = target->code;
  // Later tests override earlier ones: a hexed werewolf shows the hexed body, and a polymorphed
  // werewolf the lycan one.
  if (target->get_health(HN_POLYMORPHED) != 0) code = target->polymorph_code;
  if (target->get_health(HN_WEREWOLF_FORM) != 0) code = static_cast<int>(common_config.get_hex("bcode_lycan"));
  if (target->get_health(HN_HEXED) != 0) code = static_cast<int>(common_config.get_hex("bcode_hexed"));
  return code;
}

// A clone built on the body code, or on the first valid base when the body is no monster
// of its own (a player's form), keeping the body code as its picture.
Monster* make_clone_body(int id, int code, int x, int y, int level) {
  if (monsters.is_valid_base(code)) return monsters.add(id, code, x, y, level);
  for (int base = FIRST_MONSTER_CODE; base < MONSTER_CODE_END; ++base) {
    if (!monsters.is_valid_base(base)) continue;
    Monster* m = monsters.add(id, base, x, y, level);
    // The base decides how the monster is built; only then is its code replaced, so that it looks
    // like the target. If adding fails, null is returned and no further base is tried.
    if (m) m->code = code;
    return m;
  }
  return nullptr;
}

void copy_fighting(Monster& clone, Sentient* target, bool mirror) {
  clone.hp_max = target->get_hp_max();
  // The present hit points are copied, not the maximum: a target wounded to 12 of 40 gives a clone
  // with 12 of 40.
  clone.hp = target->hp;
  clone.set_base_ac(clamp_to_short(static_cast<long long>(target->get_ac())));
  clone.set_thaco(clamp_to_short(target->get_thaco()));
  clone.set_dmg_dice(mirror ? 0 : clamp_to_short(target->get_dmg_dice()));
  clone.set_dmg_sides(clamp_to_short(target->get_dmg_sides()));
  clone.set_magic_resistance(clamp_to_short(target->get_magic_resistance()));
  clone.set_intel(target->get_float_intel());
  clone.large = target->large;
  clone.weapon = target->weapon;
  clone.shield = target->shield;
  if (Player* p = player_of(target)) {
    // A player has no range of his own to copy, so it follows from his weapon; with any other
    // weapon the clone keeps the range of its base body.
    const char type = wl.get_weapon_type(p->weapon);
    if (type == W_BOWS) clone.range = BOW_RANGE;
    if (type == W_GUNS) clone.range = GUN_RANGE;
    clone.name = p->name;
    clone.named = true;
  } else if (Monster* m = monster_of(target)) {
    clone.treasure = m->treasure;
    clone.set_species_name(m->species_name);
    clone.range = m->range;
    clone.heartbeat_func = m->heartbeat_func;
    // The base body's own spells go first, so the clone knows what its target knows and nothing
    // more, even when that is nothing.
    clone.unlearn_spells();
    if (!m->known_spells.empty()) {
      clone.known_spells = m->known_spells;
      if (clone.mana == 0) clone.mana = CLONE_MANA;
    }
  }
}

bool clone_failed(Sentient* caster, bool free_cast) {
  tell(caster, std::string(1, channel(free_cast)) + " Clone failed!");
  simple_send_event(caster->id, EVENT_STEAL, 0, -1, -1);
  // True tells the caster's side that the spell did not take place; spell_clone returns this
  // answer directly.
  return true;
}

bool can_be_cloned(Sentient* caster, Sentient* target) {
  if (player_of(target) && target->is_dm() && !caster->is_dm()) return false;
  if (target->hp <= 0 || target->get_magic_resistance() >= IMMUNE_RESISTANCE) return false;
  // A resistance of 30 beats the draws 0 to 29, so cloning fails 30 times in 100; at 100 it always
  // fails. Each call draws anew, so it should be asked once per casting.
  if (target->get_resistance(MT_CLONE) > int_rand(100)) return false;
  const Monster* m = monster_of(target);
  return !(m && m->quest_npc) && !target->large;
}

}  // namespace

DREL_SPELL_ROUTINE(spell_summon) {
  (void)target, (void)free_cast, (void)x, (void)y;
  if (!caster) return true;
  // Stays in place when the parameters hold no hexadecimal code; it then becomes -1 below, which
  // is no valid base, and the summoning fails.
  unsigned code = UINT_MAX;
  int life = DEFAULT_SUMMON_SECONDS;
  // "1a0@90" gives code 416 for 90 seconds; "1a0" alone leaves the default of 60.
  std::sscanf(params.c_str(), "%x@%d", &code, &life);
  SMap* map = level_of(caster);
  const int c = code > INT_MAX ? -1 : static_cast<int>(code);
  const int slots = monsters.get_summon_slots_by_code(c);
  Player* p = player_of(caster);
  int sx = 0, sy = 0, id = -1;
  // square_and_id comes last because it takes an id: a refusal by the earlier tests has nothing to
  // give back. With a limit of 4 and 3 slots used, a monster of 1 slot passes and one of 2 does
  // not. A monster caster isn't held to the limit.
  const bool possible = map && monsters.is_valid_base(c) && !map->is_ctf() &&
                        (!p || server_config.get_int("max_summon_slots") - p->summon_slots >= slots) &&
                        square_and_id(caster, *map, sx, sy, id);
  const short lifetime = clamp_to_short(life);
  Monster* m = nullptr;
  if (possible && p) {
    m = monsters.summon(id, c, sx, sy, caster->map_level, p->id, lifetime);
    if (m) add_slots(p, slots);
  } else if (possible) {
    m = monsters.add(id, c, sx, sy, caster->map_level);
    if (m) {
      m->time_alive = lifetime;
      m->set_align(caster->get_align(), true);
      const Monster* mc = monster_of(caster);
      // What an owned monster summons belongs to its player and counts against his slots, though
      // the limit isn't tested for him here.
      if (Player* owner = mc && is_player_slot(mc->owner_id) ? get_player_ptr(mc->owner_id, true) : nullptr) {
        m->owner_id = owner->id;
        add_slots(owner, slots);
      }
    }
  }
  if (!m) {
    // Reached with an id when the monster could not be made; without this the id would stay taken.
    if (id >= FIRST_SENTIENT_ID) sentient_ids.release(id);
    tell(caster, "M Summoning failed!");
    return true;
  }
  // The monster is put on the grid only once its owner, lifetime and slots are settled, and before
  // the others' views are refreshed.
  map->set_sent_data(sx, sy, m->id, m->code, m);
  spell_event(caster, sx, sy, EVENT_MAGIC, spell_number(spell_name));
  update_everyones_fov(m, -1, -1, -1);
  return false;
}

DREL_SPELL_ROUTINE(spell_clone) {
  (void)x, (void)y;
  if (!caster || !target) return true;
  const bool mirror = params == "mirror";
  Player* p = player_of(caster);
  const int max_slots = server_config.get_int("max_summon_slots");
  if (!can_be_cloned(caster, target)) return clone_failed(caster, free_cast);
  // In effect any slot in use refuses the clone: with a limit of 4 and 1 used, 3 is less than 4. A
  // clone takes the whole allowance, so it needs all of it free. Dungeon masters and monster
  // casters are exempt.
  if (p && !p->dm && max_slots - p->summon_slots < max_slots) return clone_failed(caster, free_cast);
  // A mirror image lives as long as an ordinary clone: the word is no number of seconds.
  const int life = params.empty() || mirror ? DEFAULT_CLONE_SECONDS : whole_number(params);
  SMap* map = level_of(caster);
  int cx = 0, cy = 0, id = -1;
  if (!map || !square_and_id(caster, *map, cx, cy, id)) {
    if (id >= FIRST_SENTIENT_ID) sentient_ids.release(id);
    return clone_failed(caster, free_cast);
  }
  Monster* clone = make_clone_body(id, body_code(target), cx, cy, caster->map_level);
  if (!clone) {
    sentient_ids.release(id);
    return clone_failed(caster, free_cast);
  }
  clone->time_alive = clamp_to_short(life);
  clone->set_align(caster->get_align(), true);
  copy_fighting(*clone, target, mirror);
  // A clone made by an owned monster goes to that monster's player, but only a player casting for
  // himself is charged slots below.
  if (Player* owner = slot_owner(caster)) clone->owner_id = owner->id;
  clone->clone = true;
  // Killing a clone earns no experience, or copies could be made just to be killed.
  clone->xp_kill = 0;
  map->set_sent_data(cx, cy, clone->id, clone->code, clone);
  spell_event(caster, cx, cy, EVENT_MAGIC, spell_number(spell_name));
  if (p && !p->dm) {
    if (mirror) {
      // A mirror image takes no slots from the caster, so it must carry none itself.
      clone->summon_slots = 0;
    } else {
      add_slots(p, max_slots);
      // The clone carries the same number of slots that its caster was just charged.
      clone->summon_slots = clamp_to_short(max_slots);
    }
  }
  // Kept because the taunt below may lead to the clone's removal; after it the clone is looked up
  // by id, not by pointer.
  const int clone_id = clone->id;
  if (mirror) {
    // copy_fighting has given it the target's spells; they are taken away again, so that the image
    // draws enemies without casting.
    clone->unlearn_spells();
    ability_aoe_taunt("roar", clone, nullptr, false, 0, 0, "mirror");
  }
  if (Monster* still = get_monster_ptr(clone_id)) update_everyones_fov(still, -1, -1, -1);
  return false;
}
