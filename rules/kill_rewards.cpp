// Right after a killing blow on a monster: its loot, a quest item, the end of a possession
// or of a pet, the killer's count and the death hooks; and the ears of notable kills.
#include <string>

#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/message_colours.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "rules/creature_kind.h"
#include "rules/kill_rewards.h"
#include "rules/pets.h"
#include "services/inventory.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/creature_numbers.h"
#include "world/creatures/monsters.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

constexpr int EAR = 0x9127;
constexpr const char* SERVER_OWNER = "*server*";

// Whose the loot is: the killer's player, else the monster's own owner, else the server's.
std::string loot_owner(const Monster& m, int killer) {
  std::string owner = get_owner_name(killer);
  if (owner.empty()) owner = m.owner_name;
  if (m.drop_owned_by_server) owner = SERVER_OWNER;
  return owner;
}

// A spellbook drops only for a player who neither knows its spell nor holds the book.
bool wanted_spellbook(const Item& book, int killer) {
  Player* kp = in_game_player(killer);
  if (!kp) return false;
  const ItemList& pack = player_inventories[killer];
  return !kp->has_spell(get_modifier(book)) && pack.get_qty(book) == 0 && pack.get_qty(put_in_bank(book)) == 0;
}

// Everything a monster carried, on its square; it carries nothing afterwards.
void drop_carried(Monster& m, SMap& map, Player* killer, const std::string& owner) {
  const bool lotl_saved = killer && killer->perks[PERK_LOTL] && m.inventory->get_qty(make_saved_token()) > 0;
  for (const item_list_node* n = m.inventory->head; n; n = n->next)
    if (get_base_code(n->item) != BASE_TOKEN)
      map.add_item(m.x, m.y, n->quantity, n->item, true, game_time, lotl_saved ? "" : owner);
  m.inventory->clear();
}

void drop_treasure(Monster& m, SMap& map, int killer, const std::string& owner) {
  Item item = monsters.get_item(m.code);
  if (!item.isValid() || map.no_pvp_allowed()) return;
  if (get_base_code(item) == BASE_SPELLBOOK) {
    if (!wanted_spellbook(item, killer)) return;
  } else if (m.get_health(HN_HEXED) != 0) {
    set_as_cursed(item);
  }
  map.add_item(m.x, m.y, 1, item, true, game_time, owner);
}

// A soul trap on the monster turns one soul gem of the killer into the monster's shard.
void trap_soul(int monster_id, int killer, const std::string& owner) {
  Monster* m = get_monster_ptr(monster_id);
  if (!m || m->soul_trap_timer == 0 || !in_game_player(killer) ||
      player_inventories[killer].get_qty(Item(BASE_SOUL_GEM)) < 1)
    return;
  const Item shard = script_get_soul_shard(m);
  m = get_monster_ptr(monster_id);
  if (!m) return;
  if (SMap* map = get_loaded_map(m->map_level); map && shard.isValid())
    map->add_item(m->x, m->y, 1, shard, true, game_time, owner);
  remove_item(killer, Item(BASE_SOUL_GEM), 1, false);
}

}  // namespace

void showtreasure(Monster* m, int killer_id) {
  if (!m) return;
  const int id = m->id;
  if (Monster* km = get_monster_ptr(killer_id); km && is_player_id(km->owner_id) && in_game_player(km->owner_id))
    killer_id = km->owner_id;
  Player* killer = is_player_id(killer_id) ? in_game_player(killer_id) : nullptr;
  if ((m->time_alive > 0 && !m->quest_target) || m->clone || m->pet ||
      (killer && killer->get_health(HN_RES_SICKNESS) != 0))
    return;
  const std::string owner = loot_owner(*m, killer_id);
  TraceScope ts("showtreasure");
  ts.log("mon code=%x", static_cast<unsigned>(m->code));
  SMap* map = get_loaded_map(m->map_level);
  if (map && m->inventory && m->inventory->count > 0) {
    drop_carried(*m, *map, killer, owner);
  } else {
    if (map) drop_treasure(*m, *map, killer_id, owner);
    script_mob_loot(m, killer_id, owner);
  }
  trap_soul(id, killer_id, owner);
}

void handle_monster_death(int monster_id, int attacker_id) {
  Monster* m = get_monster_ptr(monster_id);
  if (!m) return;
  showtreasure(m, attacker_id);
  // The loot hook may have removed the monster.
  if (!(m = get_monster_ptr(monster_id))) return;
  settle_quest_target(monster_id, attacker_id);
  // A quest's reward script may have removed it too.
  if (!(m = get_monster_ptr(monster_id))) return;
  if (Player* possessor = is_player_id(m->possessor_id) ? in_game_player(m->possessor_id) : nullptr) {
    net.sckSend(possessor->id, "M %cPOSSESSED CREATURE HAS DIED", COLOUR_DEATH);
    possessor->possessed_id = -1;
    possessor->tmp_code = 0;
  }
  if (m->pet) {
    if (Player* owner = in_game_player(m->owner_id)) {
      if (m->bond_t < server_config.get_int("bond_time")) {
        delete_pet_file(owner->id);
        owner->pet_id = -1;
      }
      net.sckSend(owner->id, "M %cYour pet has died!", COLOUR_DEATH);
    }
  }
  if (Player* killer = is_player_id(attacker_id) ? get_player_ptr(attacker_id, true) : nullptr)
    ++killer->kills[std::to_string(m->code) + "::" + monsters.get_name(m, false)];
  script_mob_dies(monster_id, attacker_id);
  if ((m = get_monster_ptr(monster_id)) && !m->death_func.empty())
    script_monster_func(m, attacker_id, m->death_func, false);
}

void give_ear(int player_slot, Monster* m) {
  if (!m || !m->gives_ear || !in_game_player(player_slot)) return;
  Item ear(EAR);
  ear.setName(m->name);
  if (player_inventories[player_slot].get_qty(ear) > 0) return;
  give_item(player_slot, ear, 1, true);
  net.sckSend(player_slot, "M %cYou receive the ear of %s!", COLOUR_TROPHY, m->name.c_str());
  net.sckSend(player_slot, "M %cType /ears to list all of your notable kills.", COLOUR_TROPHY);
}
