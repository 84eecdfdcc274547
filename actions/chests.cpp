// The chest request: inspecting a chest for traps, disarming it, opening it, or searching
// the square when there is no chest.
#include "actions/chests.h"

#include <string>

#include "actions/item_use.h"
#include "actions/square_search.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "common/utils.h"
#include "rules/chest_opening.h"
#include "rules/experience.h"
#include "services/players_online.h"
#include "services/script_hooks.h"
#include "world/creatures/lookups.h"
#include "world/creatures/player.h"
#include "world/levels/level_table.h"
#include "world/levels/line_scan.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

using chest::is_chest;


bool holds(int id, const Item& item) { return player_inventories[id].get_qty(item) > 0; }

// The blackrock kit that cannot be dropped, else the plain one; code 0 when he has neither.
Item disarming_kit(int id) {
  // The first matching stack in list order wins. A kit lying in the bank is passed over, because
  // the list holds banked goods as well as carried ones.
  for (const item_list_node* n = player_inventories[id].head; n; n = n->next) {
    const Item& it = n->item;
    if (get_base_code(it) == BASE_TRAP_KIT && get_material(it) == MAT_BLACKROCK &&
        (it.code & ITEM_BIT_NODROP) != 0 && !is_in_bank(it))
      return it;
  }
  // The plain kit is looked up as a bare base item, so the code handed back is exactly the one
  // whose quantity was checked.
  const Item plain(BASE_TRAP_KIT);
  return holds(id, plain) ? plain : Item(0);
}

// The trap found on an inspected chest: the player's kit goes to work on it.
void disarm(int id, int x, int y, int level) {
  const Item kit = disarming_kit(id);
  // Without a kit the player is left with just the message that inspect has sent, and the trap
  // stays as it is.
  if (kit.intVal() == 0) return;
  usedir(id, sprintf_to_string("U %s %d %d %d 0", kit.str().c_str(), x, y, level));
}

// An inspected chest without a trap opens at once, unless it is locked.
void reopen(int id, int x, int y, int level) {
  const SMap* map = get_loaded_map(level);
  // The level is looked up again by number, as bump_skill may have run since inspect was given its
  // map.
  if (!map || !alive_on_level(id, level)) return;
  const Item top = map->get_item_code(x, y);
  // The top item is read afresh too. The lock matters for a chest only: anything else on top goes
  // on to open_chest.
  if (is_chest(top) && (get_modifier(top) & chest::LOCKED) != 0) return;
  // Mode 1 takes open_chest straight to chest::open, so this call cannot lead back into inspect
  // and loop.
  open_chest(sprintf_to_string("S %d %d 1", x, y), id);
}

// Reads the chest's modifier bits in a fixed order: a result already known, then a chest that
// cannot be trapped, then the attempt to detect. The first two end the request without training
// the skill.
void inspect(int id, SMap& map, int x, int y, int level) {
  Player& p = player_table[id];
  const Item c = map.get_item_code(x, y);
  const int modifier = get_modifier(c);
  const bool trapped = (modifier & chest::TRAPPED) != 0;
  const int skill = chest::trap_skill();
  if ((modifier & chest::TRAP_KNOWN) != 0) {
    if (trapped) {
      net.sckSend(id, "M This chest is already marked as trapped!");
      disarm(id, x, y, level);
    } else {
      net.sckSend(id, "M This chest is already marked as untrapped.");
      reopen(id, x, y, level);
    }
    return;
  }
  if ((modifier & chest::MAY_BE_TRAPPED) == 0) {
    net.sckSend(id, "M It seems unlikely that this chest would be trapped.");
    reopen(id, x, y, level);
    return;
  }
  // No dice are rolled: the perk is enough by itself, else the class must have the skill and the
  // difficulty may exceed it by at most 25. With skill 35 a chest of difficulty 60 is read, one of
  // 61 is not. A failure leaves the chest unmarked.
  const bool detected = p.perks[PERK_DETECT_CHEST_TRAPS] ||
                        (sc.class_can_use_skill(p.cls, skill) && chest::difficulty(c) <= p.get_skill(skill) + 25);
  if (!detected) {
    net.sckSend(id, "M It is unclear as to whether this chest is trapped or not ...");
    return;
  }
  net.sckSend(id, "M %s", trapped ? "You found a trap!" : "You did not find a trap.");
  // The mark is stored before the skill is raised, so the finding stays on the chest even if the
  // player is gone afterwards.
  map.set_item_code(x, y, make_trap_found(c));
  bump_skill(id, skill, -1.0f, -1.0f, 0);
  if (!alive_on_level(id, level)) return;
  if (trapped)
    disarm(id, x, y, level);
  else
    reopen(id, x, y, level);
}

}  // namespace

// A line that does not parse, or a square that chest::level_in_reach refuses, is dropped without
// an answer.
void open_chest(const std::string& line, int id) {
  int x = 0, y = 0, mode = 0;
  LineScan scan(line);
  if (!scan.lit('S') || !scan.number(x) || !scan.number(y) || !scan.number(mode)) return;
  SMap* map = chest::level_in_reach(id, x, y);
  if (!map) return;
  const int level = player_table[id].map_level;
  // A nonzero mode is passed on without looking for a chest here; mode 0 picks between inspecting
  // and searching by the top item.
  if (mode != 0)
    chest::open(id, *map, x, y, level);
  else if (is_chest(map->get_item_code(x, y)))
    inspect(id, *map, x, y, level);
  else
    search_square(id, *map, x, y, level);
}
