// The editing words for the item pile of the dungeon master's square (dropping items or
// furniture, owning, emptying and blessing it) and the list of the level's good creatures.
#include <string>

#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/net/socket.h"
#include "common/strings.h"
#include "services/messages.h"
#include "social/dm_map_edit_commands.h"
#include "social/dm_square.h"
#include "social/staff_arguments.h"
#include "world/creatures/sentient.h"
#include "world/levels/map_item.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"

namespace {

// The pieces on top of the square's pile as furniture; false when the level does not take
// the item.
bool drop_furniture(SMap& map, int x, int y, const Item& item, int qty) {
  if (map.add_item(x, y, qty, item, false, 0, "") != 0) return false;
  map.set_as_furniture(x, y);
  return true;
}

}  // namespace

void cmd_drop_item(CommandContext& ctx) {
  StaffArgs scan(ctx.args);
  std::string text;
  int qty = 1;
  if (!scan.word(text)) {
    send_message(ctx.id, "usage : drop item_hex_code qty");
    return;
  }
  if (text.size() > MAX_ITEM_TEXT) text.resize(MAX_ITEM_TEXT);
  scan.number(qty);
  Item item;
  item.setFromStr(text);
  const bool furniture = ctx.cmd == "dfurn";
  if (!is_item_code(item) || qty < 1 || (furniture && qty > MAX_FURNITURE_PIECES)) {
    if (furniture && qty > MAX_FURNITURE_PIECES)
      writelog("dfurn of %d pieces refused (at most %d)", qty, MAX_FURNITURE_PIECES);
    send_message(ctx.id, "Not an item or qty <1!");
    return;
  }
  const DmSquare sq = dm_square(ctx.player);
  if (!sq.map) return;
  const std::string name = wl.get_full_name(item), shown = item.str();
  if (furniture) {
    // Furniture belongs to the level: it is written into the level file at once.
    if (drop_furniture(*sq.map, sq.x, sq.y, item, qty)) sq.map->save_map();
    net.sckSend(ctx.id, "M Furniture %s (%s) x %d dropped", name.c_str(), shown.c_str(), qty);
  } else {
    sq.map->add_item(sq.x, sq.y, qty, item, false, 0, "");
    net.sckSend(ctx.id, "M %s (%s) x %d dropped", name.c_str(), shown.c_str(), qty);
  }
  update_fov(ctx.id);
}

void cmd_set_pile_owner(CommandContext& ctx) {
  if (ctx.args.empty()) {
    send_message(ctx.id, "usage: io (itemowner) name");
    return;
  }
  const DmSquare sq = dm_square(ctx.player);
  if (!sq.map) return;
  for (MapItem* m = sq.map->get_item_ptr(sq.x, sq.y); m; m = m->next) m->owner = ctx.args;
  sq.map->pile_changed(sq.x, sq.y);
  send_message(ctx.id, "Pile ownership set to " + ctx.args);
}

void cmd_destroy_pile(CommandContext& ctx) {
  const DmSquare sq = dm_square(ctx.player);
  if (!sq.map) return;
  sq.map->destroy_pile(sq.x, sq.y);
  update_fov(ctx.id);
  send_message(ctx.id, "Pile destroyed");
}

void cmd_bless_pile(CommandContext& ctx) {
  const DmSquare sq = dm_square(ctx.player);
  if (!sq.map || !sq.map->get_item_ptr(sq.x, sq.y)) return;
  Item item = sq.map->get_item_code(sq.x, sq.y);
  // A cursed item stays as it is.
  if (!bless_item(item)) sq.map->set_item_code(sq.x, sq.y, item);
}

void cmd_list_good_creatures(CommandContext& ctx) {
  const DmSquare sq = dm_square(ctx.player);
  if (!sq.map) return;
  for (const auto& [id, s] : sq.map->good_npcs)
    send_message(ctx.id, sprintf_to_string("%d %x %d %d", id, static_cast<unsigned>(s->code), s->x, s->y));
}
