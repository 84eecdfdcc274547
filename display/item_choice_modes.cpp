// The modes that choose an item in the side panel's list: to use (USE, FORCEUSEDIR), to
// ready (READY), to drop (DROPALL), and the inventory and bank views (VIEW_INV, VIEW_BANK).
#include "client/client.h"
#include "client/dispatch_state.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/item_messages.h"
#include "client/keymap.h"
#include "client/local_player.h"
#include "client/multi_drop.h"
#include "client/object_lists.h"
#include "client/object_registry.h"
#include "client/options.h"
#include "client/requests.h"
#include "client/ui.h"
#include "common/items/item_data.h"
#include "common/net/socket.h"
#include "display/display.h"
#include "display/list_choice.h"
#include "display/list_reorder.h"
#include "display/mode_handlers.h"
#include "display/mode_keys.h"
#include "platform/clock.h"

namespace {

// Enter pressed twice in quick succession (or a held key) readies once.
constexpr int64_t READY_REPEAT_MS = 300;

void choose_item_to_use(int mode) {
  InputState& in = input_state;
  offer_hotkey_binding();
  const Item item = choose_list_item(SELECT_NORMAL);
  if (nothing_chosen(item)) return;
  if (list_left(item)) {
    display().msg("Use cancelled!");
    gc_interface_mode = NORMAL;
    close_list();
    return;
  }
  in.chosen_item = item;
  if (wl.get_type(item) != ITEM_USEDIR && mode == USE) {
    use_item_here(item);
    in.repeat_use_item = item;
    in.repeat_use_dir = 0;
    gc_interface_mode = NORMAL;
  } else {
    display().msg("Use %s ... which direction?", wl.get_full_name(item).c_str());
    gc_interface_mode = USEDIR;
  }
  close_list();
}

// The list stays open to ready one item after another until it is left.
void choose_item_to_ready() {
  InputState& in = input_state;
  DisplayOps& d = display();
  offer_hotkey_binding();
  in.chosen_item = d.choose_from_list(selection_list, in.key, SELECT_READY);
  if (list_left(in.chosen_item)) {
    gc_interface_mode = NORMAL;
    send_arms_sync();
    close_list();
    d.msg("Done!");
    return;
  }
  if (!key_is_space() && !key_is_enter() && !list_row_clicked()) {
    in.last_ready_time = 0;
    return;
  }
  const int64_t now = platform::now_ms();
  if (now - in.last_ready_time <= READY_REPEAT_MS) return;
  if (list_row_clicked()) in.chosen_item = in.clicked_list_item;
  if (!list_left(in.chosen_item) && !nothing_chosen(in.chosen_item)) {
    ready_item(in.chosen_item);
    send_arms_sync();
  }
  d.draw_select_list(selection_list, false);
  in.last_ready_time = now;
}

// The key of the Drop action marks the highlighted entry for a drop of several items;
// while the list is searched only Ctrl with it does (the plain key types).
void mark_for_multi_drop() {
  const int scancode = input_state.key_scancode;
  if (!keymap.is_bound(KA_DROP, scancode) || key_shift_down() || key_alt_down()) return;
  if (!key_ctrl_down() && !d.list_search.empty()) return;
  const Item item = display().get_highlighted_list_item(selection_list);
  if (!item.isValid()) return;
  select_items_to_drop(item);
  display().draw_select_list(selection_list, false);
}

void choose_item_to_drop() {
  InputState& in = input_state;
  DisplayOps& disp = display();
  mark_for_multi_drop();
  const Item item = choose_list_item(SELECT_NORMAL);
  if (nothing_chosen(item)) return;
  if (list_left(item)) {
    disp.msg("Cancelled!");
    gc_interface_mode = NORMAL;
    item_drop.clear();
    close_list();
    return;
  }
  in.chosen_item = item;
  const int marked = item_drop.size();
  if (marked == 0)
    disp.msg("Selected %s", wl.get_full_name(item).c_str());
  else if (marked == 1)
    disp.msg("Selected %s", wl.get_full_name(item_drop.entries.front().item).c_str());
  else
    disp.msg("Selected multiple items ...");
  const int held = inventory.get_qty(item);
  if (marked > 0 || held == 1) {
    disp.msg("Drop ... which direction?");
    gc_interface_mode = DROP2;
  } else {
    disp.msg("How many (max %d, hit space for one or enter to select all) ?", held);
    gc_interface_mode = DROPALL2;
    in.input_text.clear();
    disp.draw_input_line("How many? ");
  }
  close_list();
}

// The moves made in the view, applied to the client's own list in order and reported.
void report_list_moves() {
  for (const InventoryMove& m : inventory_moves) {
    if (m.direction == 1)
      inventory.move_up(m.item);
    else
      inventory.move_down(m.item);
  }
  for (const std::string& line : reorder_lines(inventory_moves, dispatch.trade_partner_id)) net.sckSend(line);
  inventory_moves.clear();
}

void view_list(int mode) {
  InputState& in = input_state;
  offer_hotkey_binding();
  if (mode == VIEW_INV && key_is_esc()) {
    item_drop.clear();
    in.view_cancelled = true;
  }
  const Item answer = display().choose_from_list(selection_list, in.key, mode == VIEW_INV ? SELECT_VIEW_INV
                                                                                            : SELECT_VIEW_BANK);
  if (nothing_chosen(answer)) return;
  display().msg(in.view_cancelled ? "Cancelled!" : "Done!");
  in.view_cancelled = false;
  close_list();
  report_list_moves();
  drop_marked_items(me.x, me.y);
  gc_interface_mode = NORMAL;
}

}  // namespace

void item_choice_mode_key(int mode) {
  switch (mode) {
    case USE:
    case FORCEUSEDIR: choose_item_to_use(mode); break;
    case READY: choose_item_to_ready(); break;
    case DROPALL: choose_item_to_drop(); break;
    case VIEW_INV:
    case VIEW_BANK: view_list(mode); break;
    default: break;
  }
}
