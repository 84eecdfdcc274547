// Eating food and corpses: the refusals, cursed food, corpses, raw meat, toxic food, the
// eat_food script's answer and what the meal does to hunger.
#include "actions/eating.h"

#include <string>

#include "actions/item_use_behaviours.h"
#include "common/data/crops.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/deaths.h"
#include "rules/status_effects.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

// Meat whose modifier has either of these bits was cooked.
constexpr int COOKED_BITS = 0x30;
// The race that feasts on corpses.
constexpr int CORPSE_EATING_RACE = 8;
constexpr int CORPSE_MEAL = 300;
constexpr int TOXIC_POISON_SECONDS = 600;
// Hunger rises as the player is fed: at 150 he is told that he feels better, at 149 that he is
// still hungry.
constexpr int WELL_FED = 150;
// Harm that no creature dealt.

// Why he cannot eat now; the refusal is sent.
bool refuses(Player& p, const Item& food) {
  // The first reason that applies is the only one told, and eat_food then spends neither the food
  // nor a turn.
  if (!p.is_organic()) {
    net.sckSend(p.id, "M That would probably taste wonderful ... if you were alive to taste it!");
    return true;
  }
  if (p.get_health(HN_CHOKING) != 0) {
    net.sckSend(p.id, "M %s", "You can't eat or drink because you are choking!");
    return true;
  }
  if (p.get_health(HN_SICK) != 0) {
    net.sckSend(p.id, "M You can't stomach the %s right now!", wl.get_full_name(food).c_str());
    return true;
  }
  return false;
}

// Returns nothing because the corpse is used up whether it was liked or not: eat_food leaves its
// eaten flag true.
void eat_corpse(Player& p) {
  if (p.get_health(HN_WEREWOLF_FORM) == 0 && p.race != CORPSE_EATING_RACE) {
    net.sckSend(p.id, "M The corpse tasted terrible!");
    if (int_rand(3) == 1 && !p.undead() && p.is_organic()) disease_player(p.id, false);
    return;
  }
  net.sckSend(p.id, "M The corpse tasted delicious!");
  p.eat_meal(CORPSE_MEAL);
  p.hp = p.get_hp_max();
  sync_all(p.id);
  const SMap* map = get_loaded_map(p.map_level);
  if (map && map->is_arena()) {
    writelog("%s has been healed by eating a delicious corpse in the arena!", p.name.c_str());
    tell_arena_onlookers(p.id, p.name + " has been healed by eating a delicious corpse!");
  }
}

// Either cooked bit is enough: modifier 0x12 masked with 0x30 gives 0x10, so cooked; 0x02 gives 0,
// so raw.
bool raw_meat(const Item& food) { return get_base_code(food) == BASE_MEAT && (get_modifier(food) & COOKED_BITS) == 0; }

// Ordinary food (and meat); whether it was eaten (and so is used up).
bool eat_ordinary(int slot, const Item& food) {
  // Not tested for null: eat_food has just found the player in the game.
  Player* p = in_game_player(slot);
  // Rolled once and kept, since the same result later picks the message and the sickness. A
  // werewolf's meat is never tainted.
  bool tainted = raw_meat(food) && int_rand(100) < 50 && p->get_health(HN_WEREWOLF_FORM) == 0;
  bool eaten = true;
  if (!tainted) {
    // The script works on a copy, so the lines below and the removal in eat_food still see the
    // food as it was used.
    Item handed = food;
    eaten = script_eat_food(slot, handed);
    // The script may have done anything, the eater's leaving included.
    p = in_game_player(slot);
    if (!p) return false;
    // A vampyric eater gains nothing, yet eaten stays true and the food is used up. If the script
    // answers false, there is no nourishment and the food is kept.
    if (!p->is_vampyric() && eaten) p->eat_meal(wl.get_nutrition(food));
    sync_all(slot);
  }
  bool ill = false;
  if (get_material(food) == MAT_TOXIC) {
    p->set_health(HN_POISONED, TOXIC_POISON_SECONDS);
    // Read back after being set, so that the message and the ill flag follow only if the poison
    // took hold.
    if (p->get_health(HN_POISONED) != 0) {
      net.sckSend(slot, "M Bleh! You feel deathly ill!");
      ill = true;
    }
    sync_all(slot);
  }
  // Tainted meat skipped the script and its nutrition above, but eaten is still true, so it is
  // lost.
  if (tainted) {
    net.sckSend(slot, "M Yuck! The meat was tainted! Try cooking it next time.");
    damage_player(slot, 1, ATTACKER_ENVIRONMENT, 0, "vomiting", 0, 0);
    // The damage may have ended the player's stay, so he is looked up again before the sickness is
    // set.
    p = in_game_player(slot);
    if (!p) return false;
    p->set_health(HN_SICK, -1);
    p->hunger = static_cast<short>(200 + int_rand(200));
    sync_all(slot);
  } else if (p->is_full()) {
    net.sckSend(slot, "M Ugh, now you don't feel so well after eating that %s ...", wl.get_full_name(food).c_str());
  } else if (p->is_vampyric()) {
    net.sckSend(slot, "M The food of mere mortals no longer enthuses you!");
  } else if (eaten) {
    // Being poisoned silences the cheerful message only; the seed below can still be given.
    if (!ill) net.sckSend(slot, p->hunger >= WELL_FED ? "M Mmmm, that feels a lot better." : "M You're still hungry!");
    Item seed;
    if (p->perks[PERK_LOTL] && crops.find_by_produce(food, seed)) give_item(slot, seed, 1, false);
  }
  return eaten;
}

}  // namespace

int eat_food(int slot, const Item& food) {
  Player* p = in_game_player(slot);
  if (!p || refuses(*p, food)) return USE_NO_TURN;
  bool eaten = true;
  // The curse is tested before the kind of food, so a cursed corpse chokes the eater and neither
  // heals nor feeds him.
  if (is_cursed(food)) {
    net.sckSend(slot, "M You begin choking on the %s!", wl.get_full_name(food).c_str());
    make_choking(slot, Item());
  } else if (get_base_code(food) == BASE_CORPSE) {
    eat_corpse(*p);
  } else {
    eaten = eat_ordinary(slot, food);
  }
  // Each branch above can reach code that removes the player, so he is looked up once more before
  // one piece is taken. A DM keeps his food.
  p = in_game_player(slot);
  if (p && eaten && !p->is_dm()) remove_item(slot, food, 1, true);
  return USE_TAKES_TURN;
}
