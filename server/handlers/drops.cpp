// Dropping items ("d"): onto a square of the player's level, into a rubbish bin, onto a
// house's hook, or, while trading, into the trade basket. One line may carry several
// drops, joined by ":", each "d x y item quantity" (a negative quantity: all he holds).
// Staff members are spared most rules; anyone else drops on his square or a neighbour.
#include <string>
#include <vector>

#include "actions/deliveries.h"
#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/program.h"
#include "common/strings.h"
#include "common/utils.h"
#include "server/dispatcher.h"
#include "server/handlers/packet_handlers.h"
#include "services/inventory.h"
#include "services/inventory_sync.h"
#include "services/messages.h"
#include "services/player_log_budget.h"
#include "services/server_state.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/player.h"
#include "world/creatures/spawning.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// handle stores this in the player's CO_DROP cooloff and line_refusal tests it. The refusal there
// spells out "2 seconds" in its text, so the two must change together.
constexpr int DROP_COOLOFF = 2;
constexpr int TILE_RUBBISH_BIN = 83;
constexpr int DROP_REACH = 1;
constexpr const char* NOT_THERE = "You can't drop that there!";

struct DropRequest {
  int x = 0, y = 0, quantity = 0;
  Item item;
};

// The item is built once the whole request has been read; on failure out may already hold new
// coordinates, so the caller must discard it. Text after the quantity is not looked at.
bool read_request(const std::string& text, DropRequest& out) {
  LineScan scan(text);
  std::string item;
  if (!scan.lit('d') || !scan.number(out.x) || !scan.number(out.y) || !scan.word(item, MAX_ITEM_TEXT) ||
      !scan.number(out.quantity))
    return false;
  out.item = Item(item);
  return true;
}

// "<name> (x<q>) " for several, "<name> " for one.
std::string counted(const std::string& name, int q) {
  return q > 1 ? sprintf_to_string("%s (x%d) ", name.c_str(), q) : name + " ";
}

// What the handling of one request asks of the line: go on with the next, or stop.
enum class Next { Request, Stop };

// One object serves one line: it keeps references to the packet and its player, so it must not
// outlive them. handle settles the quantity and the general rules, then passes the request to the
// bin, the basket or the ground, and its answer tells handle_drop whether to read on.
class DropLine {
 public:
  DropLine(Packet& pkt, size_t requests) : pkt_(pkt), p_(pkt.p), single_(requests == 1) {}

  Next handle(const DropRequest& r);

 private:
  Next refuse(const char* text, Next next) {
    send_message(pkt_.id, text);
    return next;
  }
  Next spawn_creature(const DropRequest& r, SMap& map);
  // The refusals that end the whole line; null when none holds.
  const char* line_refusal(const DropRequest& r, SMap& map) const;
  bool square_refuses(const DropRequest& r, SMap& map, bool hook) const;
  Next into_bin(const DropRequest& r);
  Next into_basket(const DropRequest& r);
  Next onto_ground(const DropRequest& r, SMap& map, bool hook);

  Packet& pkt_;
  Player& p_;
  const bool single_;
};

Next DropLine::handle(const DropRequest& r_in) {
  // A copy, because a negative quantity is replaced below by the number held.
  DropRequest r = r_in;
  SMap* map = get_loaded_map(p_.map_level);
  if (!map) return Next::Stop;
  const int held = player_inventories[pkt_.id].get_qty(r.item);
  // A negative quantity passes this test: with 3 held, 4 is refused and -1 goes on. The line stops
  // here, and the inventory is sent again so that the client can catch up.
  if (is_item_code(r.item) && held < r.quantity && !p_.dm) {
    player_log(pkt_.id, "player %s id=%d HACK: dropping items they don't have (i=%s q=%d)", p_.name.c_str(),
               pkt_.id, r.item.str().c_str(), r.quantity);
    send_message(pkt_.id, "Drop failed due to inventory not being synched: please try again.");
    send_inventory(pkt_.id, Notice::announced);
    return Next::Stop;
  }
  // This comes before the quantity and line rules, so a creature is set down even with a quantity
  // of 0, and at whatever distance.
  if (!is_item_code(r.item)) return spawn_creature(r, *map);
  if (r.quantity == 0) return Next::Request;
  if (const char* refusal = line_refusal(r, *map)) return refuse(refusal, Next::Stop);
  // Whatever its size, a negative quantity becomes the count held: -1 and -50 both give 3 when he
  // holds 3. With none held the result is 0 and the line ends, so the code below works with a
  // positive quantity.
  if (r.quantity < 0) r.quantity = held;
  if (r.quantity == 0) return Next::Stop;
  // Set before the checks that follow, so a drop refused for its distance or its square starts the
  // cooloff too.
  p_.cooloffs[CO_DROP] = DROP_COOLOFF;
  const bool hook = map->feature_is_hook(r.x, r.y);
  if (is_hidden(r.item) && !p_.dm) return refuse("You can't drop that!", Next::Request);
  if (!p_.dm && !within_range(p_.x, p_.y, p_.map_level, r.x, r.y, p_.map_level, DROP_REACH))
    return refuse(NOT_THERE, Next::Request);
  // The bin is tested before the square's rules and before trading: a creature standing there does
  // not stop the drop, and an item aimed at a bin during a trade goes into the bin, not the
  // basket.
  if (map->get_tile(r.x, r.y) == TILE_RUBBISH_BIN) return into_bin(r);
  if (square_refuses(r, *map, hook)) return refuse(NOT_THERE, Next::Request);
  // While he trades, the square named must still pass the checks above, although nothing is put on
  // it.
  if (p_.get_health(HN_TRADING) != 0) return into_basket(r);
  return onto_ground(r, *map, hook);
}

// A creature's code in place of an item's: staff members set creatures down this way.
Next DropLine::spawn_creature(const DropRequest& r, SMap& map) {
  if (!p_.dm) {
    player_log(pkt_.id, "player %s id=%d HACK: dropping a creature (c=%s)", p_.name.c_str(), pkt_.id,
               r.item.str().c_str());
    return Next::Stop;
  }
  if (Monster* m = spawn_monster(static_cast<int>(r.item.code), r.x, r.y, map.level, true))
    m->wander_radius = 0;
  else
    send_message(pkt_.id, "Spawn failed!");
  return Next::Request;
}

const char* DropLine::line_refusal(const DropRequest& r, SMap& map) const {
  // Lines of several requests are exempt: handle sets the cooloff at the first drop, which would
  // otherwise refuse the second one of the same line.
  if (p_.cooloffs[CO_DROP] > 0 && !p_.dm && !is_turn_based() && single_) return "You must wait 2 seconds between item drops!";
  if (map.is_ctf() && !p_.dm) return NOT_THERE;
  if (is_quest_item(r.item) && !p_.dm) return "You may not drop that item!";
  // This rule and the card rule below hold for staff members too.
  if (p_.get_health(HN_FLOATING) != 0) return "Not now!";
  if (get_base_code(r.item) == BASE_CARD && map.is_betting_ring()) return "You can't drop cards here!";
  return nullptr;
}

// True means refused. Furniture, locks, barriers and secret doors refuse staff members as well;
// the other rules spare them.
bool DropLine::square_refuses(const DropRequest& r, SMap& map, bool hook) const {
  const bool dm = p_.dm;
  const int standing = map.get_sent_id_at(r.x, r.y);
  // A negative id means nobody stands there, and his own id is let through so that he can drop at
  // his feet.
  if (!dm && standing >= 0 && standing != pkt_.id) return true;
  if (map.is_furniture(r.x, r.y)) return true;
  if (map.feature_is_lock(r.x, r.y, false) || map.feature_is_barrier(r.x, r.y, false) ||
      map.get_feat_typ(r.x, r.y) == FEATURE_SECRET_DOOR)
    return true;
  // A hook's feature text holds the owner's account name, not a character's name, so it is
  // compared with the account.
  if (hook && !dm && (server_config.is_true("disable_housing") || map.get_feat_text(r.x, r.y) != p_.account_name))
    return true;
  const char type = wl.get_type(r.item);
  if ((type == ITEM_FURNISHING || type == ITEM_IMMOVABLE) && !hook && !dm) return true;
  // A hook is exempt from the blocked test, so it can take an item even where the square itself is
  // blocked.
  return !map.notblocked(r.x, r.y, false) && !hook && !dm;
}

Next DropLine::into_bin(const DropRequest& r) {
  // The item leaves the inventory and is put nowhere else, so what goes into a bin is gone.
  remove_item(pkt_.id, r.item, r.quantity, true);
  send_message(pkt_.id,
               sprintf_to_string("%s (x%d) dropped in the bin.", wl.get_full_name(r.item).c_str(), r.quantity));
  return Next::Request;
}

Next DropLine::into_basket(const DropRequest& r) {
  const int id = pkt_.id;
  if (p_.trade_ready)
    return refuse("You can no longer add any items to the trade as you have already flagged yourself as being ready to proceed!",
                  Next::Request);
  const int partner = get_player_id_from_name(p_.trade_partner);
  // The partner is gone, so the trade is undone. The basket must be handed back before it is
  // cleared, or its contents would be lost, and the message needs the partner's name before that
  // is cleared. This request's item stays in the inventory; with HN_TRADING now 0, later requests
  // of the line go to the ground.
  if (partner < 0) {
    send_message(id, p_.trade_partner + " has logged off so the trade is cancelled!");
    p_.set_health(HN_TRADING, 0);
    p_.cooloffs[CO_TRADE] = 0;
    p_.trade_partner.clear();
    give_trade_items(id, id, true);
    trade_baskets[id].clear();
    return Next::Request;
  }
  if (is_no_drop(r.item)) return refuse("Can't trade quest items or soulbound items!", Next::Request);
  remove_item(id, r.item, r.quantity, true);
  trade_baskets[id].add(r.item, r.quantity, 1);
  send_message(id,
               capitalise_first_letter(counted(wl.get_full_name(r.item), r.quantity)) + "transferred to trade basket.");
  // The offer lists the whole basket, not just the item added now, and both traders are sent the
  // same text. A single item shows its bare name, three of it "name (x3)".
  std::string offer;
  for (const item_list_node* n = trade_baskets[id].head; n; n = n->next) {
    if (!offer.empty()) offer += ", ";
    offer += wl.get_full_name(n->item);
    if (n->quantity != 1) offer += sprintf_to_string(" (x%d)", n->quantity);
  }
  send_message(id, "You are offering: ");
  send_message(id, offer);
  send_message(partner, p_.name + " is offering: ");
  send_message(partner, offer);
  return Next::Request;
}

Next DropLine::onto_ground(const DropRequest& r, SMap& map, bool hook) {
  const int base = get_base_code(r.item);
  std::string owner;
  // Items that may not be traded can still be laid down, but with the player's name as owner.
  if (base == BASE_POWDER_KEG || is_no_drop(r.item) || p_.perks[PERK_LOTL]) owner = p_.name;
  // Must follow the line above, which may have set an owner: a scroll of this kind on a hook is
  // left without one.
  if (base == BASE_SKILL_TRANSFER_SCROLL && hook) owner.clear();
  // What players leave about decays; what staff members or house owners set down stays.
  const bool decays = !p_.dm && !hook;
  // The item is added to the square before it is taken from the inventory, so when the square does
  // not take it (a nonzero answer) the player keeps it. Items that do not decay get -1 in place of
  // the game time.
  if (map.add_item(r.x, r.y, r.quantity, r.item, decays, decays ? game_time : -1, owner) != 0) return Next::Request;
  remove_item(pkt_.id, r.item, r.quantity, true);
  const std::string name = capitalise_first_letter(wl.get_full_name(r.item));
  // A shrine brings out a hidden curse. The item already lies on the square under its old code, so
  // the code is changed there, and the flash message replaces the usual one.
  if (map.get_feat_typ(r.x, r.y) == FEATURE_SHRINE && is_cursed(r.item) && curse_is_hidden(r.item)) {
    send_message(pkt_.id, "There is a black flash as the " + name + " is dropped!");
    Item revealed = r.item;
    show_curse(revealed);
    map.set_item_code(r.x, r.y, revealed);
    return Next::Request;
  }
  send_message(pkt_.id, counted(name, r.quantity) + "dropped.");
  return Next::Request;
}

}  // namespace

// A piece that cannot be read is skipped and the next one tried, while Stop drops the rest of the
// line. The view is refreshed once after the loop, and the line costs a turn even when nothing was
// dropped.
Outcome handle_drop(Packet& pkt) {
  std::vector<std::string> requests;
  split(pkt.line, ":", requests);
  DropLine drops(pkt, requests.size());
  for (const std::string& text : requests) {
    DropRequest r;
    if (!read_request(text, r)) continue;
    if (drops.handle(r) == Next::Stop) break;
  }
  update_everyones_fov(&pkt.p, -1, -1, -1);
  return Outcome::turn;
}
