// Feeding and taming: dressing and feeding one's own pet, the creatures that cannot be
// tamed, the diets, and the taming draw with its outcomes.
#include "actions/feeding_taming.h"

#include <string>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/experience.h"
#include "rules/pets.h"
#include "rules/status_effects.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/inventory_queries.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/view/field_of_view.h"

namespace {

constexpr int MAX_FED_LOYALTY = 20;
constexpr int FOOD_POISON_SECONDS = 60;
// A taming skill this far below the tamability still has a chance; one this far above it
// no longer practises.
constexpr int TAMING_REACH = 5;
constexpr int TAMING_PRACTICE_LIMIT = 15;
constexpr int FAVOURITE_BONUS = 20;
constexpr int BASE_CHANCE = 10;
// A boss is that much harder to tame.
constexpr double BOSS_TAMABILITY = 1.5;

int taming_skill() { return common_config.get_int("skill_SK_TAMING"); }

std::string full_name(const Item& item) { return wl.get_full_name(item); }

void view_changed(Monster* m) { update_everyones_fov(m, -1, -1, -1); }

// The letter of the offered item's diet: a food's own, metal food 'm', anything else 'n'.
char food_letter(const Item& item) {
  if (wl.is_food(item)) return wl.get_diet_type(item);
  return wl.is_metal_food(item) ? DIET_METALLIVORE : DIET_NOTHING;
}

// Whether a creature of this diet takes the item (its favourite it always takes).
bool suits_diet(const Item& item, const Item& favourite, int diet) {
  if (item == favourite) return true;
  const char letter = food_letter(item);
  return !is_cursed(item) && diet != DIET_NOTHING && (letter == diet || diet == DIET_OMNIVORE) &&
         letter != DIET_NOTHING && !(diet == DIET_OMNIVORE && letter == DIET_METALLIVORE);
}

// A toxic meal poisons the creature that ate it.
bool poisons(Monster& m, const Item& item) {
  if (get_material(item) != MAT_TOXIC) return false;
  m.set_health(HN_POISONED, FOOD_POISON_SECONDS);
  return true;
}

// The player's own pet takes a ring, an amulet or a belt, and gives back what it wore.
void dress_pet(int slot, Monster& pet, const Item& item) {
  // Only what the player actually hands over: a script may offer what he does not hold.
  if (get_player_item_qty(slot, item) < 1 || remove_item(slot, item, 1, false) != 1) return;
  const bool was_whole = pet.hp >= pet.get_hp_max();
  Item* worn = wl.is_ring(item) ? &pet.ring1 : wl.is_amulet(item) ? &pet.amulet : &pet.belt;
  const Item previous = *worn;
  *worn = item;
  net.sckSend(slot, "M %s is now wearing the %s!", pet.name.c_str(), full_name(item).c_str());
  if (previous.code != 0) give_item(slot, previous, 1, false);
  if (was_whole || pet.hp > pet.get_hp_max()) pet.hp = pet.get_hp_max();
}

void feed_pet(int slot, Monster& pet, const Item& item, const Item& favourite) {
  if (pet.owner_id != slot) {
    net.sckSend(slot, "M You may only feed your own pet.");
    return;
  }
  if (pet.is_full()) {
    net.sckSend(slot, "M %s doesn't seem to be hungry right now.", pet.name.c_str());
    return;
  }
  if (is_cursed(item)) {
    net.sckSend(slot, "M %s refuses to eat the %s!", pet.name.c_str(), full_name(item).c_str());
    pet.decrease_loyalty();
    return;
  }
  pet.eat_meal(wl.get_nutrition(item));
  if (pet.loyalty < MAX_FED_LOYALTY) ++pet.loyalty;
  if (pet.loyalty < MAX_FED_LOYALTY && get_base_code(item) == get_base_code(favourite)) ++pet.loyalty;
  net.sckSend(slot, "M %s happily consumes the %s!", pet.name.c_str(), full_name(item).c_str());
  const int pet_id = pet.id;
  use_up_unless_dm(slot, item);
  bump_skill(slot, taming_skill(), -1.0f, -1.0f, 0);
  Monster* fed = get_monster_ptr(pet_id);
  if (fed && poisons(*fed, item))
    net.sckSend(slot, "M %s doesn't look well after eating the %s!", fed->name.c_str(), full_name(item).c_str());
}

// The taming draw, for a creature that took the offering.
void take_offering(int slot, Monster& m, const Item& item) {
  const std::string kind = monsters.get_name(&m, false);
  if (int_rand(3) != 1) {
    net.sckSend(slot, "M The %s accepts your offering.", kind.c_str());
    return;
  }
  if (m.get_align() == ALIGN_EVIL) {
    m.set_align(ALIGN_NEUTRAL, true);
    m.target_id = -1;
    m.action = MA_NOTHING;
    net.sckSend(slot, "M The %s takes your offering and settles down somewhat.", kind.c_str());
    view_changed(&m);
    return;
  }
  const int id = m.id;
  set_pet(&m, slot, m.name);
  net.sckSend(slot, "M The %s appears to accept you as its master.", kind.c_str());
  script_check_achievement(slot, sprintf_to_string("tame%03x", m.code & 0xFFF));
  // The pet rules and the achievement script may have replaced or removed the creature.
  Monster* pet = get_monster_ptr(id);
  if (!pet) return;
  if (poisons(*pet, item))
    net.sckSend(slot, "M The %s doesn't look well after eating the %s!", kind.c_str(), full_name(item).c_str());
  view_changed(pet);
}

void tame(int slot, Monster& m, const Item& item, const Item& favourite, int tamability) {
  Player& p = player_table[slot];
  const int skill = taming_skill();
  if (!sc.class_can_use_skill(p.cls, skill)) {
    net.sckSend(slot, "M Your class doesn't have access to taming!");
    return;
  }
  const int skill_value = trunc_to_int(p.get_skill(skill));
  if (!m.tamable || m.large || m.get_health(HN_CONFUSED) != 0 || tamability <= 0 ||
      skill_value < tamability - TAMING_REACH) {
    net.sckSend(slot, "M You have no chance of taming that!");
    return;
  }
  make_visible(slot);
  const int chance =
      (get_base_code(item) == get_base_code(favourite) ? FAVOURITE_BONUS : 0) + skill_value - tamability + BASE_CHANCE;
  if (int_rand(100) + 1 > chance) {
    net.sckSend(slot, "M The %s doesn't seem to be hungry right now.", monsters.get_name(&m, false).c_str());
  } else {
    take_offering(slot, m, item);
    use_up_unless_dm(slot, item);
  }
  if (skill_value <= tamability + TAMING_PRACTICE_LIMIT) bump_skill(slot, skill, -1.0f, -1.0f, 0);
}

}  // namespace

void feed_or_tame(int slot, Sentient* target, const Item& item) {
  Player* p = in_game_player(slot);
  if (!p) return;
  if (!target) {
    net.sckSend(slot, "M Use %s on what?", full_name(item).c_str());
    return;
  }
  p->direction = static_cast<short>(get_direction(p->x, p->y, target->x, target->y));
  sync_stats(slot);
  if (is_player_id(target->id)) {
    net.sckSend(slot, "M No effect!");
    return;
  }
  Monster* m = get_monster_ptr(target->id);
  if (!m) return;
  if (m->pet && m->owner_id == slot && (wl.is_jewelry(item) || wl.is_belt(item)) && !is_cursed(item)) {
    dress_pet(slot, *m, item);
    return;
  }
  const int base_tamability = monsters.get_tamability(m->code);
  const int tamability = m->boss ? trunc_to_int(base_tamability * BOSS_TAMABILITY) : base_tamability;
  const Item favourite = monsters.get_fav_food(m->code);
  const int diet = monsters.get_diet(m->code);
  if (!m->pet) {
    if (m->clone || m->quest_target || m->quest_npc || m->get_align() == ALIGN_GOOD || m->named) {
      net.sckSend(slot, "M You can't feed or tame that!");
      return;
    }
    if (m->hp < m->get_hp_max() || m->get_health(HN_HELD) != 0 || m->get_health(HN_ASLEEP) != 0) {
      net.sckSend(slot, "M That creature is not in any condition to be tamed!");
      return;
    }
  }
  if (m->undead() && tamability > p->get_skill(common_config.get_int("skill_SK_NECROMANCY")) + TAMING_REACH) {
    net.sckSend(slot, "M That creature requires %d in necromancy in order to be tamed!", tamability - TAMING_REACH);
    return;
  }
  if (!suits_diet(item, favourite, diet)) {
    if (!m->pet) make_visible(slot);
    if (m->named)
      net.sckSend(slot, "M %s does not seem enthused with your offering!", m->name.c_str());
    else
      net.sckSend(slot, "M The %s does not seem enthused with your offering!", monsters.get_name(m, false).c_str());
    return;
  }
  if (m->pet)
    feed_pet(slot, *m, item, favourite);
  else
    tame(slot, *m, item, favourite, tamability);
}
