// A player's pet in the world: made from a monster, given orders, raised from the dead,
// evolved into a stronger kind; and corpses raised as zombies.
#include "rules/pets.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "common/config.h"
#include "common/data/spells.h"
#include "common/id_pool.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "rules/carrying.h"
#include "rules/monster_ai.h"
#include "rules/monster_support.h"
#include "services/events.h"
#include "services/messages.h"
#include "services/script_hooks.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/creatures/spawning.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int FULL_LOYALTY = 10;
constexpr int FED = 1000, RAISED_HUNGER_MIN = 500;
// Equal to MAY_IGNORE_BELOW, so a pet that has just been raised does not ignore orders.
constexpr int RAISED_LOYALTY_MIN = 4;
// Loyalty 0 or 1 refuses every order, 2 or 3 may ignore one, and 4 or more always gets as far as
// the order itself.
constexpr int OBEYS_AT = 2, MAY_IGNORE_BELOW = 4;
constexpr int MIN_LEASH = 1, MAX_LEASH = 5;
constexpr int ZOMBIE_SECONDS = 30;

Player* owner(int slot) { return get_player_ptr(slot, true); }

// The spell id that the magic events of res_pet and raise_zombie carry. The spell's name is read
// from the configuration at each call.
int resurrection_spell() { return spells.get_spell_id(server_config.get("spell_resurrect")); }

// The bare word only reports the present length. Anything longer is scanned for a number, so
// "leash 3" sets 3 while "leash 9" is refused and leaves the old length in place.
void order_leash(int slot, Monster& pet, const std::string& word) {
  if (word == "leash") {
    net.sckSend(slot, "M %s's leash length is currently %d. Usage: leash [1-5], only applies to guard mode.",
                pet.name.c_str(), pet.leash);
    return;
  }
  LineScan scan(word);
  int length = 0;
  // An unreadable number becomes 0, which lies below MIN_LEASH, so it gets the same refusal as a
  // length out of range.
  if (!scan.lit("leash") || !scan.number(length)) length = 0;
  if (length < MIN_LEASH || length > MAX_LEASH) {
    send_message(slot, "Leash length must be between 1 and 5.");
    return;
  }
  pet.leash = length;
  net.sckSend(slot, "M %s's leash length set to %d!", pet.name.c_str(), length);
}

void order_spells(int slot, Monster& pet) {
  // Steps through 0, 1, 2 and back: from 2, (2 + 1) % 3 gives 0, normal fighting. The result
  // indexes kTexts, so the stored mode must not be negative.
  pet.pet_spell_mode = (pet.pet_spell_mode + 1) % 3;
  static const char* const kTexts[3] = {"Your pet will now cast and fight normally.",
                                        "Your pet will now only cast spells and NOT engage in melee combat.",
                                        "Your pet will NOT cast spells and will only fight physically."};
  send_message(slot, kTexts[pet.pet_spell_mode]);
}

// The stronger of each pair of the old form's and the new form's values.
void keep_the_better(Monster& evolved, const Monster& old) {
  evolved.hp_max = std::max(evolved.hp_max, old.hp_max);
  // Follows the line that settles hp_max, so the new form starts at the better of the two maxima.
  evolved.hp = evolved.hp_max;
  evolved.intel = std::max(evolved.intel, old.intel);
  evolved.magic_resistance = std::max(evolved.magic_resistance, old.magic_resistance);
  evolved.thaco = std::max(evolved.thaco, old.thaco);
  evolved.base_ac = std::max(evolved.base_ac, old.base_ac);
  // The one value where the smaller number is kept as the better.
  evolved.speed = std::min(evolved.speed, old.speed);
  // Dice and sides are judged by their product, the highest roll, and copied as a pair. An old 3 x
  // 5 = 15 replaces a new 2 x 6 = 12, and a tie keeps the new form's. The product is taken in long
  // long so that it cannot overflow int.
  if (static_cast<long long>(old.dmg_dice) * old.dmg_sides > static_cast<long long>(evolved.dmg_dice) * evolved.dmg_sides) {
    evolved.dmg_dice = old.dmg_dice;
    evolved.dmg_sides = old.dmg_sides;
  }
}

}  // namespace

// Resets loyalty, hunger, bond_t and pet_state to those of a fresh pet, so callers that carry over
// earlier values, load_pet and evolve_pet, write them after this call. The scripts run here may
// remove the monster, so callers must look it up again by id before using their pointer.
void set_pet(Monster* m, int slot, const std::string& name) {
  if (!m) return;
  if (slot < 0 || slot >= MAX_PLAYERS) {
    writelog("set_pet: no player slot %d", slot);
    return;
  }
  // Kept because m cannot be relied on once a script has run; from there on the creature is found
  // by id.
  const int id = m->id;
  m->pet = true;
  m->owner_id = slot;
  m->set_align(ALIGN_GOOD, true);
  m->name = name;
  m->named = true;
  m->loyalty = FULL_LOYALTY;
  m->hunger = FED;
  m->bond_t = 0;
  m->pet_state = PS_FOLLOWING;
  m->action = MA_FOLLOW_OWNER;
  m->target_id = -1;
  m->boss = false;
  m->time_alive = -1;
  script_set_pet_stats(m);
  if ((m = get_monster_ptr(id))) script_pet_audit(m);
  if (!get_monster_ptr(id)) return;
  Player& p = player_table[slot];
  const int previous = p.pet_id;
  p.pet_id = id;
  // An id below FIRST_SENTIENT_ID, such as -1, means there was no earlier pet. evolve_pet sets -1
  // beforehand so that the old form is not let go here while its values are still needed.
  if (previous < FIRST_SENTIENT_ID || previous == id) return;
  if (Monster* old = get_monster_ptr(previous)) {
    old->unset_pet();
    // A living former pet stays in the world without its owner; a dead one is taken out.
    if (old->hp < 1) remove_mob(previous, false);
  }
}

// The checks run in order: dead, disloyal, wavering, and only then the word. A wavering pet can
// therefore turn wild on any word, even one that matches no order; an unknown word is otherwise
// passed over in silence.
void order_pet(int slot, Monster* pet, const std::string& word) {
  if (!pet) return;
  const char* name = pet->name.c_str();
  if (pet->hp < 1) {
    net.sckSend(slot, "M %s cannot obey your orders as it is dead!", name);
    return;
  }
  if (pet->loyalty < OBEYS_AT) {
    net.sckSend(slot, "M %s refuses to obey your order!", name);
    return;
  }
  if (pet->loyalty < MAY_IGNORE_BELOW && int_rand(2) == 0 && !pet->has_pet_flag_h()) {
    net.sckSend(slot, "M %s ignores you and wanders off!", name);
    pet->pet_state = PS_WILD;
    return;
  }
  if (word == "stay") {
    pet->pet_state = PS_STAYING;
    net.sckSend(slot, "M %s will stay here until commanded otherwise.", name);
  } else if (word == "follow") {
    pet->pet_state = PS_FOLLOWING;
    net.sckSend(slot, "M %s will follow you until commanded otherwise.", name);
  } else if (word == "heel") {
    pet->pet_state = PS_HEELING;
    net.sckSend(slot, "M %s will follow you but not chase enemies.", name);
  } else if (word == "guard") {
    pet->pet_state = PS_GUARDING;
    net.sckSend(slot, "M %s will guard you until commanded otherwise.", name);
  } else if (word == "wander") {
    pet->pet_state = PS_WANDERING;
    net.sckSend(slot, "M %s is free to wander around whereever it likes!", name);
  } else if (word.rfind("leash", 0) == 0) {
    // Matched by its beginning, since the length follows in the same word, as in "leash 3".
    order_leash(slot, *pet, word);
  } else if (word == "spells") {
    order_spells(slot, *pet);
  }
}

int res_pet(int slot, bool full) {
  Player* p = owner(slot);
  Monster* pet = p ? get_monster_ptr(p->pet_id) : nullptr;
  if (!pet) return 2;
  if (pet->hp > 0) return 1;
  const SMap* map = get_loaded_map(p->map_level);
  // It rises beside its owner, on his side of any wall.
  const Mover mover = pet->aquatic ? Mover::aquatic : Mover::walker;
  const std::optional<Point> beside = map ? free_square_beside(*map, p->x, p->y, mover) : std::nullopt;
  if (!beside) {
    net.sckSend(slot, "M There is no room to raise your pet here!");
    return 3;
  }
  const int x = beside->x, y = beside->y;
  // The owner's level is used, not the pet's own, so a pet that died elsewhere rises where its
  // owner is.
  put_monster_at(*pet, p->map_level, x, y);
  const int max = pet->get_hp_max();
  pet->hp = full ? max : max / 3;
  pet->pet_state = PS_GUARDING;
  // A hunger of 200 becomes 500, while 800 stays as it is.
  pet->hunger = static_cast<short>(std::clamp<int>(pet->hunger, RAISED_HUNGER_MIN, FED));
  pet->loyalty = std::clamp(pet->loyalty, RAISED_LOYALTY_MIN, FULL_LOYALTY);
  send_event(p->map_level, slot, x, y, EVENT_MAGIC, resurrection_spell(), -1, -1);
  update_everyones_fov(pet, -1, -1, -1);
  return 0;
}

// The new form is made on the old one's square while the old one still exists, so a failure to
// create it leaves the player's pet as it was. Then set_pet binds it, the old values are carried
// over, and the old form is retired.
bool evolve_pet(int slot) {
  Player* p = owner(slot);
  Monster* old = p ? get_monster_ptr(p->pet_id) : nullptr;
  if (!old) return false;
  const int new_code = monsters.do_evolution(old->code);
  if (new_code == 0) return false;
  const int id = sentient_ids.allocate(false);
  if (id < FIRST_SENTIENT_ID) return false;
  const int old_id = old->id;
  Monster* evolved = monsters.add(id, new_code, old->x, old->y, old->map_level);
  if (!evolved) {
    // The id came from the pool and no creature took it, so it is handed back here.
    sentient_ids.release(id);
    return false;
  }
  // Equipping the new creature ran a script.
  old = get_monster_ptr(old_id);
  if (!old) {
    monsters.remove(id);
    return false;
  }
  // Copied before set_pet, whose scripts could remove the old form and its name with it.
  const std::string name = old->name;
  p->pet_id = -1;
  set_pet(evolved, slot, name);
  evolved = get_monster_ptr(id);
  old = get_monster_ptr(old_id);
  if (!evolved || !old) return false;
  // These must follow set_pet, which has just given the new form a fresh pet's values.
  evolved->loyalty = old->loyalty;
  evolved->hunger = old->hunger;
  evolved->bond_t = old->bond_t;
  evolved->xp = old->xp;
  evolved->lvl = old->lvl;
  evolved->pet_state = old->pet_state;
  evolved->pet_spell_mode = old->pet_spell_mode;
  evolved->leash = old->leash;
  evolved->evo_lvl = static_cast<short>(old->evo_lvl + 1);
  keep_the_better(*evolved, *old);
  p->pet_id = id;
  // The old form leaves its square before its record moves, so that nothing else's square
  // is cleared; invisible at (1, 1) with no time left, the next tick takes it away.
  if (SMap* map = get_loaded_map(old->map_level)) map->remove_sent_data(old);
  old->pet = false;
  old->owner_id = -1;
  old->action = MA_NOTHING;
  old->set_health(HN_INVISIBLE, -1);
  old->mov_to(1, 1);
  old->time_alive = 0;
  // Both forms share this square, so the new id is written after the old one's removal; the other
  // way round, the removal could clear it.
  if (SMap* map = get_loaded_map(evolved->map_level)) map->set_sent_data(evolved->x, evolved->y, id, evolved->code, evolved);
  update_everyones_fov(evolved, -1, -1, -1);
  return true;
}

// A cursed corpse yields a creature that is not tied to the player. Any other yields a summon he
// owns for ZOMBIE_SECONDS, which takes up summon slots. The corpse is removed only after a
// creature has risen, so a failed attempt leaves it lying.
bool raise_zombie(int player_id, int x, int y, int level) {
  SMap* map = get_loaded_map(level);
  Player* p = owner(player_id);
  if (!map || !p) return false;
  const Item corpse = map->get_item_code(x, y);
  if (corpse.intVal() == -1 || get_base_code(corpse) != BASE_CORPSE) return false;
  const int code = static_cast<int>(server_config.get_hex("bcode_zombie"));
  const bool cursed = is_cursed(corpse);
  Monster* m = nullptr;
  if (cursed) {
    m = spawn_at(code, x, y, level, true);
  } else {
    // Someone standing on the corpse makes the zombie rise beside it, on its side of any
    // wall.
    int zx = x, zy = y;
    bool free = map->get_sent_id_at(x, y) < 0;
    if (!free) {
      if (const std::optional<Point> beside = free_square_beside(*map, x, y, monsters.mover(code))) {
        zx = beside->x;
        zy = beside->y;
        free = true;
      }
    }
    // With no free square no id is taken; m stays null and the attempt ends in the failure message
    // below.
    const int id = free ? sentient_ids.allocate(false) : -1;
    if (id >= FIRST_SENTIENT_ID) {
      m = monsters.summon(id, code, zx, zy, level, player_id, ZOMBIE_SECONDS);
      if (!m) sentient_ids.release(id);
    }
  }
  map = get_loaded_map(level);
  if (!m || !map) {
    net.sckSend(player_id, "M Science experiment failed!");
    return false;
  }
  // Kept for the lookup at the end, because the achievement script may run in between.
  const int id = m->id;
  map->set_sent_data(m->x, m->y, id, m->code, m);
  // The corpse's own square, which may differ from the zombie's when someone stood on it.
  map->remove_item(x, y);
  if (cursed) {
    net.sckSend(player_id, "M It's alive! It's angry!");
    script_check_achievement(player_id, "frankenstein");
  } else {
    net.sckSend(player_id, "M It's alive!");
    // Only a creature the player owns gives its slots back when it goes.
    p->summon_slots = static_cast<short>(std::min(SHRT_MAX, p->summon_slots + monsters.get_summon_slots_by_code(code)));
  }
  if (Monster* raised = get_monster_ptr(id)) update_everyones_fov(raised, -1, -1, -1);
  send_event(level, player_id, x, y, EVENT_MAGIC, resurrection_spell(), -1, -1);
  return true;
}
