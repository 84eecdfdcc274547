// A crafting tool used on a square: what it is used on is checked, then the menu of what
// it can make goes to the player. It never counts as a turn.
#include "actions/item_use_behaviours.h"
#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "services/crafting_services.h"
#include "world/levels/level_table.h"
#include "world/levels/smap.h"

int use_crafting_tool(const ItemUse& use) {
  const SMap* map = get_loaded_map(use.level);
  if (!map) return USE_NO_TURN;
  const Item top = map->get_item_code(use.x, use.y);
  const Item target = top.intVal() == -1 ? Item(0) : top;
  // The recipes name tools by their plain base item.
  const Item tool(get_base_code(use.item));
  const int tile = crafting_services.required_tile(tool);
  if (!crafting_services.is_valid_target(target, tool)) {
    net.sckSend(use.id, "M Incorrect target item! (Maybe it's cursed?)");
  } else if (tile != 0 && tile != map->get_tile(use.x, use.y)) {
    net.sckSend(use.id, "M You need to use the %s on %s!", wl.get_name(use.item).c_str(),
                tiledata.get_desc(static_cast<unsigned>(tile)).c_str());
  } else if (crafting_services.send_menu(use.id, use.item)) {
    net.sckSend(use.id, "M You don't have any ingredients to craft with your %s at your skill level!",
                wl.get_full_name(use.item).c_str());
  }
  return USE_NO_TURN;
}
