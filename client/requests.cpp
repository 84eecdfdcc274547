/*
 * Turns player actions into single text lines for the server, filling in position, map level and
 * inventory data from the client's global state. Nothing here waits for a reply; some requests
 * also change local state at once, such as the facing direction or the trade basket. The last
 * functions send nothing and serve the interface: what a cell offers, the map view and the
 * highlighted list entry.
 */
#include "client/requests.h"

#include <cinttypes>

#include "client/client.h"
#include "client/dispatch_state.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/ui.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "common/utils.h"
#include "platform/clock.h"


int64_t ms_since_last_move() { return platform::now_ms() - client.gates.last_move_time; }

void request_item(int x, int y, int n) { net.sckSend("g %d %d %d %d", x, y, static_cast<int>(me.map_level), n); }

void request_pick_up_around() { net.sckSend("G"); }

void request_look(int x, int y, int mode) { net.sckSend("s %d %d %d", x, y, mode); }

void talk(int x, int y) {
  BeingView being;
  // The local test saves a request when no being is known on that cell.
  if (!being_at(x, y, being) || being.id < 0) {
    display().msg("Stop talking to yourself!");
    return;
  }
  net.sckSend("t %d %d %" PRIu32 " %" PRIu32, x, y, inventory.checksum(false), inventory.checksum(true));
}

void use_item_at(const Item& item, int x, int y, int flag) {
  // Only flag 0 is adjusted; a caller's nonzero flag goes out unchanged, even for another cell.
  if (flag == 0 && (x != me.x || y != me.y)) flag = 1;
  net.sckSend("U %s %d %d %d %d", item.str().c_str(), x, y, static_cast<int>(me.map_level), flag);
}

void use_item_here(const Item& item) { use_item_at(item, me.x, me.y, 0); }

void request_make(const Item& item) {
  // Remembered before the validity test, so an invalid item also replaces the one to repeat,
  // though nothing is sent for it. Count and tool come from the dispatch state, which must be set
  // beforehand.
  input_state.repeat_item = item;
  if (!item.isValid()) return;
  net.sckSend("cm %s %d %s", item.str().c_str(), dispatch.craft_count, dispatch.craft_tool.str().c_str());
}

void send_arms_sync() { net.sckSend(me.mk_arms_sync()); }

// Each entry carries its slot and two 0/1 marks, for the bank and for a nonzero amount. The
// closing line goes out even for an empty basket.
void send_trade_list(int partner_id, int amount, bool bank, const Item&) {
  for (item_list_node* n = trade_basket.head; n; n = n->next)
    net.sckSend("j %s %d %d %d %d %d", n->item.str().c_str(), n->quantity, partner_id, n->slot, bank ? 1 : 0,
                amount != 0 ? 1 : 0);
  net.sckSend("j 0 0 0 0 0 0");
  trade_basket.clear();
}

void send_stats_report() {
  // The casts drop fractions, so a strength of 17.9 is reported as 17.
  net.sckSend("x %d %d %d %d %d %d %d", static_cast<int>(me.get_float_str()), static_cast<int>(me.get_float_dex()),
              static_cast<int>(me.get_float_intel()), 0, inventory.get_qty(Item(BASE_GOLD_COINS)), cmap.get_vis(),
              cmap.get_level());
}

// The local direction changes before the line is sent, so the client shows the turn without
// waiting for an answer.
void face_cell(int x, int y) {
  const int dir = get_direction(me.x, me.y, x, y);
  if (dir == DIR_NONE) return;
  me.direction = static_cast<short>(dir);
  net.sckSend("r %hd", me.direction);
}

// An object in view takes precedence over a static item on the same cell.
int get_item(int x, int y) {
  if (item_object_at(x, y)) return 1;
  return static_item_at(x, y) ? 2 : 0;
}

void view_map() {
  display().set_map_view(true);
  display().draw_map_overview(true);
  gc_interface_mode = MAP;
  display().msg("Viewing map ... press ESC when done.");
}

Item get_highlighted_item() {
  if (!display().side_list_shown()) return Item();
  const Item item = display().get_highlighted_list_item(selection_list);
  if (!is_unidentified(item)) return item;
  const int base = get_base_code(item);
  // An artifact is replaced by the base code of its parent item, while other items keep their own
  // base code. The result is built from that code and the unidentified bit alone, so the entry's
  // further details are not passed on.
  const int look = base >= ARTIFACT_FIRST && base <= ARTIFACT_LAST ? get_base_code(wl.get_parent_code(item)) : base;
  return Item(static_cast<int32_t>(static_cast<uint32_t>(look) | ITEM_BIT_UNIDENTIFIED));
}
