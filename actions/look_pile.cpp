// The items of a pile as a look describes them: name, quantity, owner, a weapon's damage
// per second, and the staff's view of the record.
#include "actions/look_pile.h"

#include <cmath>
#include <string>
#include <vector>

#include "actions/pick_up.h"
#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/combat.h"
#include "services/crops_books_treasure.h"
#include "services/messages.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

namespace {

// A weapon's spell adds its damage spread over the blows: 0.2 times the reference weapon
// speed of the item tables.
constexpr double SPELL_SHARE = 0.5;

// The pile as it lay when the look began: hooks run during the look may change it.
struct PileRecord {
  Item code;
  int qty = 0;
  std::string owner;
  // On the same clock as game_time; describe_for_staff prints the difference in brackets as the
  // age.
  int time_added = 0;
  bool furniture = false, nosave = false;
};

// Walks the linked list from the top down and copies each record, strings included, so no MapItem
// pointer is kept while scripts run.
std::vector<PileRecord> snapshot(const SMap& map, int x, int y) {
  std::vector<PileRecord> out;
  for (const MapItem* r = map.get_item_ptr(x, y); r; r = r->next)
    out.push_back({r->code, r->qty, r->owner, r->time_added, r->furniture, r->nosave});
  return out;
}

// Extra damage by spell number, before weapon_suffix scales it down; a spell that is not listed
// adds nothing.
double spell_damage(int spell) {
  switch (spell) {
    case 8: return 4.5;
    case 33: return 27.0;
    case 35: return 16.0;
    case 37: return 20.0;
    case 40:
    case 157: return 18.0;
    case 41: return 12.5;
    default: return 0.0;
  }
}

std::string owner_suffix(const std::string& owner) {
  if (owner.empty()) return "";
  // Searching backwards from position 0 can match only at the very front, so this asks whether the
  // owner begins with QUEST_OWNER.
  if (owner.rfind(QUEST_OWNER, 0) == 0) return " (quest item)";
  return ", owned by " + owner;
}

// A single item gets no suffix. A quantity of 3 reads "3 pairs" for boots and gloves, "3 pieces"
// for gold coins and "3 in total" for the rest.
std::string quantity_suffix(const Item& item, int qty, char type) {
  if (qty <= 1) return "";
  if (get_base_code(item) == BASE_GOLD_COINS) return sprintf_to_string(" (%d pieces)", qty);
  return sprintf_to_string(" (%d %s)", qty, type == ITEM_BOOTS || type == ITEM_GLOVES ? "pairs" : "in total");
}

// What the weapon would do in the looker's own hands, against the yardstick.
std::string weapon_suffix(Player& looker, const Item& item) {
  // The looker himself serves as the model: his weapon, shield and staff flag are replaced for the
  // calculation and put back at the end. An early return in between would leave him with the wrong
  // equipment.
  const Item weapon = looker.weapon, shield = looker.shield;
  const bool dm = looker.dm;
  looker.weapon = item;
  looker.shield = Item();
  // Cleared so that the figures do not depend on staff mode; the saved dm decides what is printed.
  looker.dm = false;
  Sentient yardstick;
  yardstick.set_base_ac(AVERAGE_ROLL_AC);
  double d = static_cast<float>(get_damage(&looker, &yardstick, 1.0f, nullptr));
  const float speed = wl.get_speed(item);
  // Spell 33 on a weapon of speed 2 adds trunc(27 * 0.5 / 2) = trunc(6.75) = 6. Without a positive
  // speed the bonus is left out, which also avoids a division by 0.
  if (speed > 0) d += std::trunc(spell_damage(wl.get_rand_spell_off_item(item)) * SPELL_SHARE / speed);
  std::string out;
  if (dm) out += sprintf_to_string(" [dmg=%.1f ", d);
  // The delay is in milliseconds: 12 damage at a delay of 1500 gives 12000 / 1500 = 8 per second.
  d *= 1000;
  // Must be read before the looker's own weapon is put back, since it depends on what he holds.
  const int delay = looker.get_weapon_delay();
  if (dm) out += sprintf_to_string(" wd=%d] ", delay);
  out += sprintf_to_string(" (dps=%.0f)", delay > 0 ? d / delay : 0.0);
  looker.weapon = weapon;
  looker.shield = shield;
  looker.dm = dm;
  return out;
}

std::string coin_adjective(const Item& coin) {
  // A hidden curse is not mentioned, unless describe_item has already revealed it in its copy for
  // a looker who detects traps.
  if (is_cursed(coin) && !curse_is_hidden(coin)) return " cursed";
  if (is_blessed(coin)) return " blessed";
  return "";
}

// The line of one pile item; n counts from 1 at the top.
void describe_item(int id, const PileRecord& r, int n, int x, int y, int level, bool adjacent) {
  Player& looker = player_table[id];
  Item item = r.code;
  // Changes only the local copy, so the item in the pile keeps its curse hidden from others.
  if (looker.get_health(HN_DETECT_TRAPS) != 0 && curse_is_hidden(item)) show_curse(item);
  const char type = wl.get_type(item);
  if (type == ITEM_PSEUDO && !looker.dm) return;
  const std::string name = wl.get_full_name(item), article = wl.get_article(item);
  const std::string owner = owner_suffix(r.owner), qty = quantity_suffix(item, r.qty, type);
  const std::string weapon = !is_unidentified(item) && type == ITEM_WEAPON ? weapon_suffix(looker, item) : "";
  // Only the top item can open as a book, so a heap of books shows one text at most.
  const bool first_book = n == 1 && type == ITEM_BOOK;
  const bool coins = get_base_code(item) == BASE_GOLD_COINS;
  // The order of the branches matters: an identified named item never asks its look script. For
  // the others the script runs only when the looker is alive and adjacent, and a result other than
  // 0 replaces the standard line.
  if (wl.is_named(item) && !is_unidentified(item)) {
    net.sckSend(id, "M You see " + name + qty + owner + weapon + ".");
    if (first_book) read_book(id, item);
  } else if (looker.hp > 0 && adjacent && script_look_item(id, item, x, y, level) != 0) {
    // The item's own script described it.
  } else if (coins && r.qty == 1) {
    net.sckSend(id, "M You see a" + coin_adjective(item) + " " + common_config.get("currency_long_single") + owner + ".");
  } else if (coins) {
    net.sckSend(id, "M You see some " + name + qty + owner + ".");
  } else if (!article.empty()) {
    net.sckSend(id, "M You see " + article + " " + name + qty + owner + weapon + ".");
    if (first_book) read_book(id, item);
  } else {
    net.sckSend(id, "M You see a " + name + qty + owner + weapon + ".");
  }
}

void describe_for_staff(int id, const PileRecord& r) {
  Item item = r.code;
  if (player_table[id].get_health(HN_DETECT_TRAPS) != 0 && curse_is_hidden(item)) show_curse(item);
  net.sckSend(id, "M %c[%s, %s, val=%d gp, owner=%s, t=%d (%d), f=%d ns=%d]", COLOUR_DEFAULT, item.str().c_str(),
              is_cursed(item) ? "cursed" : "uncursed", wl.get_price(item), r.owner.c_str(), r.time_added,
              game_time - r.time_added, r.furniture ? 1 : 0, r.nosave ? 1 : 0);
}

}  // namespace

bool describe_pile(int id, int x, int y, int level, bool adjacent) {
  const SMap* map = get_loaded_map(level);
  Player* looker = in_game_player(id);
  if (!map || !looker) return false;
  const MapItem* top = map->get_item_ptr(x, y);
  // Returning false lets look_at_ground go on to the feature, the plant and the tile.
  if (!top || (wl.get_type(top->code) == ITEM_PSEUDO && !looker->dm)) return false;
  const std::vector<PileRecord> pile = snapshot(*map, x, y);
  int n = 0;
  for (const PileRecord& r : pile) {
    // Counted before anything is skipped, so n is the position in the pile even when a pseudo item
    // lies above.
    ++n;
    // A script run for the item before may have ended the player's game, and describe_item reads
    // his slot without a check.
    if (!in_game_player(id)) break;
    describe_item(id, r, n, x, y, level, adjacent);
    const bool dm = player_table[id].dm;
    if (dm) describe_for_staff(id, r);
    // What lies under a chest stays hidden.
    if (get_base_code(r.code) == BASE_CHEST && !dm) break;
  }
  return true;
}
