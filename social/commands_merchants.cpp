/*
 * Lets a player manage the merchants and containers he owns: taking the money, pricing and
 * rearranging stock, renaming, removing and moving. A command finds the creature near the sender,
 * checks its kind and owner, and only then changes it. The helpers that check also send the
 * refusal, so a null or false from them simply ends the command. In a clan hall, leadership of the
 * clan decides who may rename, remove or move a container. Where a call may remove the creature or
 * the sender, both are looked up again by id before further use.
 */
#include "social/commands_merchants.h"

#include <string>

#include "actions/deliveries.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/saved_text.h"
#include "common/strings.h"
#include "rules/pets.h"
#include "services/inventory.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "social/clans.h"
#include "social/merchant_lists.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/levels/square_sharing.h"
#include "world/view/field_of_view.h"

namespace {

const Item MONEY(0x100);
constexpr int MOVABLE_CONTAINER = 80;  // the treasure field of a container its owner may move
constexpr size_t MAX_MERCHANT_NAME = 17, MIN_MERCHANT_NAME = 3;
constexpr size_t MAX_ITEM_WORD = 1000;

// The two nearby kinds search with distance 2, adjacent with 1. Only nearby_merchant insists on a
// merchant; after the others the caller must judge what was found by its owner, type or container
// mark.
enum class Reach { nearby, nearby_merchant, adjacent };

// The creature the owner means, around his own square; null when none (or an id that is no
// monster, such as a player's).
Monster* find_near(const Player& p, Reach reach) {
  const bool merchant = reach == Reach::nearby_merchant;
  const int id = find_npc(p.x, p.y, p.map_level, merchant ? MON_MERCHANT : MON_MONSTER, ALIGN_GOOD,
                          reach == Reach::adjacent ? 1 : 2,
                          (merchant ? NpcSearch::matching : NpcSearch::any_kind) | NpcSearch::no_pets, -1);
  return id < 0 ? nullptr : monsters.get_by_id(id);
}

// A merchant belongs to one character, a container to the account, so another character of the
// same account may handle the container but not the merchant.
bool owns_merchant(const Player& p, const Monster& m) { return m.owner_name == p.name; }
bool owns_container(const Player& p, const Monster& m) { return m.owner_name == p.account_name; }

// The creature near the sender, as find_near; when there is none, he is told so.
Monster* merchant_near(const Player& p, Reach reach) {
  // Checks neither kind nor owner; both are left to the caller.
  Monster* m = find_near(p, reach);
  if (!m) send_message(p.id, "No merchant there!");
  return m;
}

// The sender's own merchant near him (not a container); null when none or not his (answered).
Monster* own_merchant(const Player& p, Reach reach) {
  Monster* m = find_near(p, reach);
  // A container gets the same answer as an empty square, before its owner is looked at.
  if (!m || m->container) {
    send_message(p.id, "No merchant there!");
    return nullptr;
  }
  if (!owns_merchant(p, *m)) {
    send_message(p.id, "This is not your merchant!");
    return nullptr;
  }
  return m;
}

// The clan of the level, "" outside a clan hall.
std::string clan_of_level(int level) {
  const SMap* map = get_loaded_map(level);
  return map ? map->get_clan_id() : "";
}

// The clan-hall rule and the owner rule of the container words; true when the sender may
// go on (the refusal sent).
bool may_handle_container(const Player& p, const Monster& m, const char* clan_refusal, bool dm_may) {
  // Inside a clan hall only the leader of that clan passes: neither the container's owner nor a
  // dungeon master is excepted. Elsewhere the account must match, unless dm_may lets a dungeon
  // master through. Something that is no container passes there, so the caller must check a
  // merchant's owner itself.
  const std::string clan = clan_of_level(p.map_level);
  if (!clan.empty()) {
    if (clans.is_leader_of(p.name, clan)) return true;
    send_message(p.id, clan_refusal);
    return false;
  }
  if (m.container && !owns_container(p, m) && !(dm_may && p.dm)) {
    send_message(p.id, "This is not your container!");
    return false;
  }
  return true;
}

// The container beside the sender that he may remove or move; null when none (answered).
Monster* own_movable_container(Player& p, const char* none_line, const char* clan_refusal) {
  Monster* m = find_near(p, Reach::adjacent);
  if (!m) {
    send_message(p.id, none_line);
    return nullptr;
  }
  // The container mark alone is not enough: one with another treasure value is refused with the
  // same words.
  if (!m->container || m->treasure != MOVABLE_CONTAINER) {
    send_message(p.id, "Not a container!");
    return nullptr;
  }
  return may_handle_container(p, *m, clan_refusal, true) ? m : nullptr;
}

void reply_price(int id, const Item& item, int price) {
  const std::string name = wl.get_full_name(item);
  if (price == -1)
    net.sckSend(id, "M %s set to trade only.", name.c_str());
  else
    net.sckSend(id, "M Price of %s set to %d.", name.c_str(), price);
}

bool refuse_negative(int id, int price) {
  // The lowest price allowed is -1, the trade-only mark: -1, 0 and 25 pass, -2 is refused.
  if (price >= -1) return false;
  send_message(id, "Price may not be negative!");
  send_message(id, "Put price -1 to mark an item as trade only.");
  return true;
}

}  // namespace

void cmd_collect_merchant_takings(CommandContext& ctx) {
  Player& p = ctx.player;
  Monster* m = own_merchant(p, Reach::nearby);
  if (!m) return;
  // A merchant without an inventory counts as having no money.
  const int q = m->inventory ? m->inventory->get_qty(MONEY) : 0;
  if (q <= 0) {
    send_message(ctx.id, "No money collected to withdraw!");
    return;
  }
  // The whole amount leaves the merchant before the player gets it, so it is never held twice.
  m->inventory->remove(MONEY, q);
  give_item(ctx.id, MONEY, q, false);
}

void cmd_price_merchant_item(CommandContext& ctx) {
  Player& p = ctx.player;
  Monster* m = own_merchant(p, Reach::nearby_merchant);
  if (!m) return;
  const std::string word = next_word(ctx);
  // INT32_MIN stands for a missing price, because -1 is a valid one.
  const int price = next_int(ctx, INT32_MIN);
  if (word.empty() || word.size() > MAX_ITEM_WORD || price == INT32_MIN) {
    send_message(ctx.id, "usage: /sp <itm price>");
    return;
  }
  Item item;
  item.setFromStr(word);
  if (refuse_negative(ctx.id, price)) return;
  item_list_node* node = m->inventory ? m->inventory->find(item) : nullptr;
  if (!node) {
    send_message(ctx.id, "Item not found!");
    return;
  }
  // In a merchant's stock the slot field of an entry holds its price. It is written directly, past
  // the list's own methods, so touch() has to follow.
  node->slot = price;
  m->inventory->touch();
  reply_price(ctx.id, item, price);
}

void cmd_price_newest_merchant_item(CommandContext& ctx) {
  Player& p = ctx.player;
  Monster* m = own_merchant(p, Reach::nearby);
  if (!m) return;
  // The fallback cannot be -1 here either, as that means trade only.
  const int price = next_int(ctx, INT32_MIN);
  if (price == INT32_MIN) {
    send_message(ctx.id, "usage: /setprice <price>");
    return;
  }
  if (refuse_negative(ctx.id, price)) return;
  // The last entry is the item most recently put on sale.
  item_list_node* node = m->inventory ? m->inventory->get_last() : nullptr;
  if (!node) {
    send_message(ctx.id, "No inventory!");
    return;
  }
  node->slot = price;
  m->inventory->touch();
  reply_price(ctx.id, node->item, price);
}

void cmd_rearrange_stock(CommandContext& ctx) {
  Player& p = ctx.player;
  Monster* m = merchant_near(p, Reach::nearby_merchant);
  if (!m) return;
  if (!m->container && !owns_merchant(p, *m)) {
    send_message(ctx.id, "This is not your merchant!");
    return;
  }
  // The account decides here even in a clan hall; the leader's right to rename, remove or move a
  // container does not extend to its goods.
  if (m->container && !owns_container(p, *m)) {
    send_message(ctx.id, "This is not your container!");
    return;
  }
  plyr_buy_itm(ctx.id, true);
}

void cmd_rename_merchant(CommandContext& ctx) {
  Player& p = ctx.player;
  Monster* m = merchant_near(p, Reach::nearby);
  if (!m) return;
  // The search took a creature of any kind, so the type is tested before the name can be changed.
  if (m->typ != MON_MERCHANT) {
    send_message(ctx.id, "This is not a player merchant or container!");
    return;
  }
  if (!m->container && !owns_merchant(p, *m)) {
    send_message(ctx.id, "This is not your merchant!");
    return;
  }
  // The last argument is false: a dungeon master may not rename another's container.
  if (!may_handle_container(p, *m, "You need to be clan leader to rename a container.", false)) return;
  // Trimmed first, so blanks at the ends do not count towards the length; 3 to 17 bytes pass.
  const std::string name = trim2(ctx.args);
  if (name.empty()) {
    net.sckSend(ctx.id, "M usage: %s <name> (max %d chars)", ctx.cmd.c_str(), static_cast<int>(MAX_MERCHANT_NAME));
  } else if (name.size() > MAX_MERCHANT_NAME) {
    net.sckSend(ctx.id, "M Name too long - maximum %d characters only!", static_cast<int>(MAX_MERCHANT_NAME));
  } else if (name.size() < MIN_MERCHANT_NAME) {
    send_message(ctx.id, "Name too short - minimum 3 characters!");
  } else if (has_control_byte(name)) {
    send_message(ctx.id, "Invalid characters!");
  } else {
    m->name = name;
    net.sckSend(ctx.id, "M %s renamed!", m->container ? "Container" : "Merchant");
    // The old name is forgotten before the view is updated, so that the update can bring the new
    // one.
    make_players_forget_mob_name(m->id);
    update_fov(m->id);
  }
}

void cmd_remove_merchant(CommandContext& ctx) {
  Player& p = ctx.player;
  Monster* m = merchant_near(p, Reach::nearby);
  if (!m) return;
  if (m->container) {
    send_message(ctx.id, "Use /removecontainer");
    return;
  }
  // A dungeon master may remove another player's merchant.
  if (!owns_merchant(p, *m) && !p.dm) {
    send_message(ctx.id, "This is not your merchant!");
    return;
  }
  if (m->typ != MON_MERCHANT) {
    send_message(ctx.id, "This is not a player merchant!");
    return;
  }
  // Id and owner are copied because m may no longer be valid once the items have been returned.
  const int id = m->id;
  const std::string owner = m->owner_name;
  return_merchant_items(m, owner);
  // An owner without a player file keeps his stock on the merchant: it stays in the world
  // rather than taking the goods with it.
  m = monsters.get_by_id(id);
  if (m && m->inventory && m->inventory->head) {
    writelog("merchremove: merchant %s (%d) of %s keeps its stock and stays", m->name.c_str(), id, owner.c_str());
    return;
  }
  // Null means the merchant is already gone, and the command still reports success.
  if (m) remove_mob(id, false);
  if (Player* sender = in_game_player(ctx.id)) update_everyones_fov(sender, sender->x, sender->y, sender->map_level);
  send_message(ctx.id, "Merchant removed!");
}

void cmd_remove_container(CommandContext& ctx) {
  Player& p = ctx.player;
  Monster* m = own_movable_container(p, "No container there!", "You need to be clan leader to remove a container.");
  if (!m) return;
  // The goods are laid on the container's own square, not the sender's.
  SMap* map = get_loaded_map(m->map_level);
  if (map && m->inventory)
    for (item_list_node* n = m->inventory->head; n; n = n->next)
      map->add_item(m->x, m->y, n->quantity, n->item, false, -1, "");
  // What now lies on the square must not stay in the stock as well, so the list is emptied before
  // the container goes.
  if (m->inventory) m->inventory->clear();
  remove_mob(m->id, false);
  update_everyones_fov(&p, p.x, p.y, p.map_level);
  send_message(ctx.id, "Container removed!");
}

void cmd_move_container(CommandContext& ctx) {
  Monster* m =
      own_movable_container(ctx.player, "No container here! You must stand below the container you want to move.",
                            "You need to be clan leader to move a container.");
  if (!m) return;
  // Each initializer is finished before the next begins, so x is read before y. Two next_int calls
  // within one argument list would have no fixed order.
  const int x = next_int(ctx, -1), y = next_int(ctx, -1);
  int level = next_int(ctx, -1);
  if (x == -1 || y == -1) {
    send_message(
        ctx.id,
        "Usage: /movecontainer x y [z] .... z is optional and only need it if you are moving it to a different map "
        "(eg basement)");
    return;
  }
  // Without a third number the container stays on the sender's level.
  if (level == -1) level = ctx.player.map_level;
  // Levels 0 to 299 are accepted; this also keeps the later cast to short within range.
  if (level < 0 || level > 299) {
    send_message(ctx.id,
                 "Invalid z! Check with a DM/GM if you need a hint as to what the z number is for your destination");
    return;
  }
  // Loading a level can reach its scripts: the container is looked up again after it.
  const int container_id = m->id;
  if (!get_loaded_map(level)) load_map(level, true, -1);
  SMap* to = get_loaded_map(level);
  Player* p = in_game_player(ctx.id);
  m = monsters.get_by_id(container_id);
  if (!to || !p || !m) {
    send_message(ctx.id, "Failed to load map!");
    return;
  }
  // Judged by the level the sender stands on, not by the destination.
  const bool clan_hall = !clan_of_level(p->map_level).empty();
  // The square must lie on the destination level, or every test below would read off it.
  const bool on_level = to->on_map(x, y);
  // on_level stands first so that && skips the other tests for a square off the map. Empty means
  // no creature, no items and no monster pointer on the square.
  const bool empty = on_level && !monsters.get_by_xyz(x, y, level) && to->get_item_qty(x, y) == 0 &&
                     !to->get_mon_ptr(x, y);
  // In a clan hall the container must stay on its level and go to a square without a feature.
  // Elsewhere another level is allowed, but the square needs a hook whose text is the sender's
  // account name; a dungeon master moving another's container thus needs a hook of his own.
  if (clan_hall) {
    if (!empty || level != p->map_level || to->get_feat_typ(x, y) != FEATURE_NONE) {
      send_message(ctx.id, "Invalid destination. Must be same map and destination not blocked.");
      return;
    }
  } else if (!empty || to->get_feat_typ(x, y) != FEATURE_HOOK || to->get_feat_text(x, y) != p->account_name) {
    send_message(ctx.id, "Either invalid destination, or target square is not empty or not yours!");
    return;
  }
  // The old square is given up while m still holds its old position; after the assignments below
  // it would be the wrong one. Only then is the container entered on the destination level.
  leave_square(*m, m->map_level);
  m->x = static_cast<short>(x);
  m->y = static_cast<short>(y);
  m->map_level = static_cast<short>(level);
  to->set_sent_data(x, y, m->id, m->code, m);
  update_everyones_fov(p, p->x, p->y, p->map_level);
  send_message(ctx.id, "Container moved!");
}
