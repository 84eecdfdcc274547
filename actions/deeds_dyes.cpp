// Deeds that place a player's own merchant, storage container or banker next to him, the
// blessed tile that gives a container its look, and dyes for mounts, pets, containers and
// named items. Where a deed may be used is tied to the player's house, to the squares kept
// for player merchants, or to the clan whose hall the level is.
#include <string>

#include "actions/houses_workshops.h"
#include "actions/item_use_behaviours.h"
#include "common/config.h"
#include "common/id_pool.h"
#include "common/items/base_codes.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "services/clan_services.h"
#include "services/house_squares.h"
#include "services/inventory.h"
#include "services/merchant_services.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "world/creatures/health.h"
#include "world/creatures/lookups.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"
#include "world/view/sent_search.h"

namespace {

constexpr int MERCHANT_TOKENS = 3;
// Clan members of this rank and above (and those of no clan) may not place containers in
// the clan's hall.
constexpr int LOWEST_CONTAINER_RANK = 3;

void say(int id, const char* text) { send_message(id, text); }

// The square takes a new creature: inside the level, passable, and nobody on it (an
// invisible creature too: two creatures never share a square).
bool square_free(const SMap& map, int x, int y) { return map.notblocked(x, y, Mover::walker) && !map.get_sent_at(x, y); }

// How a deed's creature is made.
enum class Make { Monster, Merchant };

// Makes the creature of the code on (x, y) of the level and registers it there; null when
// no id is free, the registry refuses it or its square is gone (each logged as `what`
// says). An id that did not become a creature goes back to the pool.
Monster* place_creature(Make how, int code, int x, int y, int level, const char* what, bool trace_only) {
  TraceScope trace(what);
  auto report = [&](const char* why, bool with_code) {
    if (trace_only)
      trace.log("%s", why);
    else if (with_code)
      writelog("%s: %s %x", what, why, static_cast<unsigned>(code));
    else
      writelog("%s: %s", what, why);
  };
  const int id = sentient_ids.allocate(false);
  if (id < 0) {
    report("max mons reached", false);
    return nullptr;
  }
  const SMap* before = get_loaded_map(level);
  Monster* m = how == Make::Merchant ? monsters.add_merchant(id, code, x, y, level, MERCH_PLAYER_MERCHANT, false)
                                     : monsters.add(id, code, x, y, level);
  if (!m) {
    sentient_ids.release(id);
    report("error dropping Monster!", true);
    return nullptr;
  }
  // Equipping the creature ran a script, which may have unloaded the level or put
  // something on the square.
  SMap* map = get_loaded_map(level);
  if (!map || map != before || !square_free(*map, x, y)) {
    monsters.remove(id);
    report("error dropping Monster!", true);
    return nullptr;
  }
  map->set_sent_data(x, y, id, m->code, m);
  return m;
}

// The player after a call that can reach a script; he is told and the deed used up.
void placed(int slot, const Item& deed, const char* text) {
  Player* p = in_game_player(slot);
  if (!p) return;
  update_everyones_fov(p, -1, -1, -1);
  net.sckSend(slot, "%s", text);
  use_up_unless_dm(slot, deed);
}

// What every deed's creature is: it stays where it was placed, under its name and owner.
void settle(Monster& m, const std::string& name, const std::string& owner) {
  m.wander_radius = -1;
  m.named = true;
  m.name = name;
  m.owner_name = owner;
}

// A merchant or banker of the player's: also the level's name, kept for the player-merchant
// file.
void settle_merchant(Monster& m, const std::string& name, int kind, const std::string& owner, int level) {
  settle(m, name, owner);
  m.typ = MON_MERCHANT;
  m.treasure = static_cast<uint32_t>(kind);
  if (const SMap* map = get_loaded_map(level)) m.map_name = map->get_name();
}

}  // namespace

bool player_house_near(int slot, int x, int y) {
  const Player* p = in_game_player(slot);
  if (!p) return false;
  SentSearch search;
  search.set_mode(SEARCH_HOUSE_CELL);
  search.player_slot = slot;
  return search.find_in_rings(x, y, p->map_level, 2) >= 0;
}

int use_merchant_deed(const ItemUse& use) {
  Player* p = in_game_player(use.id);
  const SMap* map = get_loaded_map(use.level);
  if (!p || !map) return USE_TAKES_TURN;
  if (!p->is_dm()) {
    if (!shops_open()) {
      net.sckSend(use.id, "M You may only place merchants when shops are open!");
      return USE_NO_TURN;
    }
    if (merchant_services.count_player_merchants_of(p->name) > 0) {
      net.sckSend(use.id, "M You may only have one merchant!");
      return USE_NO_TURN;
    }
  }
  const bool market_spot = map->get_feat_typ(use.x, use.y) == FEATURE_PLYR_MERCH;
  if (!square_free(*map, use.x, use.y) || (!market_spot && !p->is_dm() && !player_house_near(use.id, use.x, use.y))) {
    net.sckSend(use.id, "M Can't create merchant here!");
    return USE_TAKES_TURN;
  }
  const std::string owner = p->name;
  Monster* m = place_creature(Make::Monster, static_cast<int>(server_config.get_hex("bcode_merchant")), use.x, use.y,
                              use.level, "create merch", false);
  if (!m) return USE_TAKES_TURN;
  settle_merchant(*m, owner + "'s gear", MERCH_PLAYER_MERCHANT, owner, use.level);
  m->inventory = std::make_unique<ItemList>();
  m->inventory->add(Item(BASE_MERCHANT_TOKEN), MERCHANT_TOKENS);
  placed(use.id, use.item, "M Merchant created!");
  return USE_TAKES_TURN;
}

int use_container_deed(const ItemUse& use) {
  Player* p = in_game_player(use.id);
  const SMap* map = get_loaded_map(use.level);
  if (!p || !map) return USE_TAKES_TURN;
  if (server_config.is_true("disable_housing") && !p->is_dm()) {
    say(use.id, "Containers are disabled on this server!");
    return USE_TAKES_TURN;
  }
  const std::string clan = map->get_clan_id();
  const ClanMembership member = clan_services.membership(p->name);
  const bool clan_hall_member = !clan.empty() && member.tag == clan && member.rank < LOWEST_CONTAINER_RANK;
  if (!square_free(*map, use.x, use.y) ||
      !(player_may_use_house_square(use.id, use.x, use.y) || p->is_dm() || clan_hall_member)) {
    net.sckSend(use.id, "M Can't create container here!");
    return USE_TAKES_TURN;
  }
  const bool chest_look = get_modifier(use.item) == 1 && get_to_mod(use.item) == MP_MISC;
  const int code = chest_look ? BASE_CHEST_LOOK : static_cast<int>(server_config.get_hex("bcode_container"));
  const std::string owner = p->account_name;
  Monster* m = place_creature(Make::Merchant, code, use.x, use.y, use.level, "create container", true);
  if (!m) return USE_TAKES_TURN;
  settle(*m, "Storage+", owner);
  m->inventory = std::make_unique<ItemList>();
  m->container = true;
  m->set_align(ALIGN_GOOD, true);
  placed(use.id, use.item, "M Container created! You can change its name with /chestname NEWNAME");
  return USE_TAKES_TURN;
}

int use_banker_deed(const ItemUse& use) {
  Player* p = in_game_player(use.id);
  const SMap* map = get_loaded_map(use.level);
  if (!p || !map) return USE_TAKES_TURN;
  const std::string clan = map->get_clan_id();
  const ClanMembership member = clan_services.membership(p->name);
  const bool allowed = p->is_dm() || player_may_use_house_square(use.id, use.x, use.y) ||
                       (!clan.empty() && member.tag == clan && member.leader);
  if (!square_free(*map, use.x, use.y) || !allowed) {
    net.sckSend(use.id, "M Can't place banker here!");
    return USE_TAKES_TURN;
  }
  const std::string owner = p->name;
  Monster* m = place_creature(Make::Monster, static_cast<int>(server_config.get_hex("bcode_merchant")), use.x, use.y,
                              use.level, "create banker", true);
  if (!m) return USE_TAKES_TURN;
  settle_merchant(*m, owner + "'s banker", MERCH_BANKER, owner, use.level);
  m->all_hours_merch = true;
  placed(use.id, use.item, "M Banker created!");
  return USE_TAKES_TURN;
}

void set_container_look(const ItemUse& use) {
  Player* p = in_game_player(use.id);
  const SMap* map = get_loaded_map(use.level);
  Monster* m = map ? map->get_mon_ptr(use.x, use.y) : nullptr;
  if (!p || !m || m->id < FIRST_SENTIENT_ID || !m->container || m->owner_name != p->account_name) {
    say(use.id, "Can only be used on a container you own.");
    return;
  }
  m->code = make_code(BASE_MAP_TILE_ITEM, 0, 0, get_tile_num(use.item)).intVal();
  say(use.id, "Container avatar set!");
  update_everyones_fov(m, -1, -1, -1);
  use_up_unless_dm(use.id, use.item);
}

namespace {

// The dye's colour: its code bits 12-23.
int dye_value(const Item& dye) { return static_cast<int>((dye.code >> 12) & 0xFFFu); }

// A chest or a pet takes the colour in its look, or in the look it wears for now.
void dye_creature(int slot, Sentient& s, const Item& dye, const char* what) {
  int& look = s.tmp_code != 0 ? s.tmp_code : s.code;
  look = (look & 0xFFF) | (dye_value(dye) << 12);
  if (SMap* map = get_loaded_map(s.map_level)) map->set_sent_data(s.x, s.y, s.id, s.code, &s);
  update_everyones_fov(&s, -1, -1, -1);
  say(slot, (std::string(what) + " dyed!").c_str());
  use_up_unless_dm(slot, dye);
}

void dye_self(Player& p, const Item& dye) {
  if (p.get_health(HN_MOUNTED) == 0) {
    say(p.id, "You can only dye yourself when mounted (and this dyes your mount)!");
    return;
  }
  p.mount_colour = dye_value(dye);
  say(p.id, "Mount dyed!");
  sync_health(p.id);
  update_everyones_fov(&p, -1, -1, -1);
  use_up_unless_dm(p.id, dye);
}

void dye_item(const ItemUse& use, SMap& map) {
  Item target = map.get_item_code(use.x, use.y);
  if (!target.isValid() || target.name.empty()) return say(use.id, "Dye what?");
  if (someone_elses_house(use.id, use.x, use.y)) return say(use.id, "Not yours to dye!");
  target.set_dye(dye_value(use.item));
  map.set_item_code(use.x, use.y, target);
  say(use.id, "Item dyed!");
  if (Player* p = in_game_player(use.id)) update_everyones_fov(p, -1, -1, -1);
  use_up_unless_dm(use.id, use.item);
}

}  // namespace

int use_dye(const ItemUse& use) {
  Player* p = in_game_player(use.id);
  SMap* map = p ? get_loaded_map(p->map_level) : nullptr;
  if (!map) return USE_TAKES_TURN;
  Sentient* s = map->get_sent_at(use.x, use.y);
  if (!s) {
    dye_item(use, *map);
    return USE_TAKES_TURN;
  }
  Monster* m = map->get_mon_ptr(use.x, use.y);
  if (m && (m->code & 0xFFF) == BASE_CHEST_LOOK)
    dye_creature(use.id, *m, use.item, "Chest");
  else if (m && m->id == p->pet_id && m->pet_flags.find('d') != std::string::npos)
    dye_creature(use.id, *m, use.item, "Pet");
  else if (s != p)
    say(use.id, "You can't dye that!");
  else
    dye_self(*p, use.item);
  return USE_TAKES_TURN;
}
