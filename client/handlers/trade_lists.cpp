// The side panel's trade lists: selling, depositing and adding to a container ('B'),
// buying and withdrawing ('b'), and the lists announced by entry lines ('U').
#include <string>

#include "client/dispatch_state.h"
#include "client/handlers/message_handlers.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/item_lists.h"
#include "client/item_messages.h"
#include "client/object_lists.h"
#include "client/ui.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "world/levels/line_scan.h"

namespace {

// The fields of the three lines: kind, partner, currency, container flag and for 'U' a
// fifth number.
struct TradeFields {
  char kind = 0;
  int partner = 0;
  std::string currency;
  int container = 0;
  int flag = 0;
  // Fields beyond this count hold their defaults, so callers test it before using them.
  int read = 0;  // how many of them, in order
};

// Stops at the first field that cannot be read. A line that ends after the partner gives read = 2,
// with an empty currency and container 0; a wrong letter or no kind gives 0.
TradeFields read_trade_fields(const std::string& line, char letter) {
  TradeFields f;
  LineScan scan(line);
  std::string k;
  if (!scan.lit(letter) || !scan.word(k, 1)) return f;
  f.kind = k[0];
  f.read = 1;
  if (!scan.number(f.partner)) return f;
  f.read = 2;
  if (!scan.word(f.currency, MAX_ITEM_TEXT)) return f;
  f.read = 3;
  if (!scan.number(f.container)) return f;
  f.read = 4;
  if (scan.number(f.flag)) f.read = 5;
  return f;
}

// Leaves gc_interface_mode alone: the caller sets it. The prompt is passed through "%s" so that a
// percent sign in it is not taken as a format.
void open_list(int select_mode, const char* prompt) {
  display().select_item(selection_list, DisplayOps::SIDE_LIST_ROWS, select_mode);
  display().msg("%s", prompt);
}

// Undoes the mode that the caller set before it knew the list was empty.
void close_list(const char* why) {
  display().msg("%s", why);
  gc_interface_mode = NORMAL;
}

}  // namespace

void handle_sell_list(const std::string& line) {
  // Cleared before the line is read, so a line cut short leaves no container mark from an earlier
  // trade.
  dispatch.trade_is_container = 0;
  input_state.stop_repeating();
  const TradeFields f = read_trade_fields(line, 'B');
  // All of the first four fields are needed here, whereas handle_stock_list takes as many as it
  // gets.
  if (f.read < 4) return;
  const char kind = f.kind;
  const int container = f.container;
  dispatch.trade_kind = kind;
  dispatch.trade_partner_id = f.partner;
  dispatch.trade_is_container = container;
  dispatch.trade_currency = Item(f.currency);
  // Kind 'x' only records the trade: no list is built and the mode stays as it was.
  if (kind == 'x') return;
  gc_interface_mode = SELL;
  display().reset_list_cursor();
  construct_trade_list(selection_list, kind, 0, container);
  if (selection_list.count > 0) {
    // Kind 'P' with container 1 gives SELECT_BANK, and with container 0 SELECT_SELL; kind 'B'
    // gives SELECT_BANK either way.
    const int mode = kind == 'B' || container != 0 ? SELECT_BANK : SELECT_SELL;
    if (kind == 'B')
      open_list(mode, "Banker: What would you like to bank?");
    else if (kind == 'P')
      open_list(mode, container != 0 ? "What would you like to add to the container?"
                                     : "Merchant: What would you like to add to my inventory?");
    else
      open_list(mode, "Merchant: What would you like to sell?");
    return;
  }
  close_list(kind == 'B'   ? "You have nothing to bank!"
             : kind == 'P' ? "You have nothing to give to transfer!"
                           : "You have nothing this merchant needs!");
  // Goods of his kind that bring nothing: the player learns why they are not listed.
  const Item cheap = kind == 'B' || kind == 'P' ? Item() : worthless_to_merchant(kind);
  // Follows the closing message, and only for kinds other than 'B' and 'P', for which
  // worthless_to_merchant is not asked.
  if (cheap.isValid())
    display().msg("A merchant pays a tenth of an item's price: your %s brings less than a coin.",
                  wl.get_name(cheap).c_str());
}

void handle_stock_list(const std::string& line) {
  dispatch.trade_is_container = 0;
  // A list or talk that is already open is not replaced.
  if (gc_interface_mode != NORMAL) return;
  input_state.stop_repeating();
  // The fields read replace the open trade's; the others stay.
  const TradeFields f = read_trade_fields(line, 'b');
  if (f.read >= 1) dispatch.trade_kind = f.kind;
  if (f.read >= 2) dispatch.trade_partner_id = f.partner;
  if (f.read >= 3) dispatch.trade_currency = Item(f.currency);
  // The mark was cleared above, so a line that stops before this field counts as no container,
  // unlike the other fields, which keep their earlier values.
  if (f.read >= 4) dispatch.trade_is_container = f.container;
  // Read from dispatch and not from f: if the line had no readable kind, f.kind is 0 and the
  // earlier trade's kind decides.
  const char kind = dispatch.trade_kind;
  if (kind == 'x') return;
  gc_interface_mode = BUY;
  display().reset_list_cursor();
  // The vault has its own list builder, which takes no container mark, so this branch ends before
  // the merchant and container list below.
  if (kind == 'B') {
    construct_item_list(selection_list, 4);
    if (selection_list.count > 0)
      open_list(SELECT_BANK, "Banker: What would you like to withdraw?");
    else
      close_list("You have nothing in your bank vault!");
    return;
  }
  construct_trade_list(selection_list, kind, 1, dispatch.trade_is_container);
  if (selection_list.count > 0)
    open_list(SELECT_BUY, "Merchant: What would you like to buy?");
  else
    close_list(dispatch.trade_is_container != 0 ? "This container is empty!" : "This merchant has no stock!");
}

void handle_listed_items(const std::string& line) {
  dispatch.trade_is_container = 0;
  if (gc_interface_mode != NORMAL) return;
  input_state.stop_repeating();
  const TradeFields f = read_trade_fields(line, 'U');
  // The fifth number is required too, and a shorter line leaves the recorded trade as it was,
  // apart from the container mark cleared above.
  if (f.read < 5) return;
  const char kind = f.kind;
  const int container = f.container, flag = f.flag;
  dispatch.trade_kind = kind;
  dispatch.trade_partner_id = f.partner;
  dispatch.trade_is_container = container;
  dispatch.trade_currency = Item(f.currency);
  // The cursor starts on the first entry the list draws: it is set before the drawing.
  display().reset_list_cursor();
  // No list is built here, unlike in the other two handlers: selection_list is shown with what it
  // already holds, so its entries must have come in earlier lines.
  display().select_item(selection_list, DisplayOps::SIDE_LIST_ROWS, container != 0 ? SELECT_BANK : SELECT_BUY);
  // The starting choice, which two cases below replace: kind 'P' with a nonzero flag ends in
  // VIEW_INV, and kind '@' in GETLIST. Kind 'P' with flag 0 and the remaining kinds stay in BUY.
  gc_interface_mode = BUY;
  if (kind == 'P' && flag != 0) {
    display().msg("Rearranging chest/merchant (use shift+arrow to move an item) ...");
    gc_interface_mode = VIEW_INV;
  } else if (kind == 'P') {
    display().msg(container != 0 ? "What would you like to remove from the container?"
                                 : "Merchant: What would you like to remove from my inventory?");
  } else if (kind == '@') {
    display().msg("Select the item you want to pick up from this pile ...");
    gc_interface_mode = GETLIST;
    // Stored for '@' alone; for 'P' the flag only chooses between rearranging and removing, and a
    // later 'P' list leaves the stored value untouched.
    dispatch.trade_list_flag = flag;
  } else {
    display().msg("Merchant: What would you like to buy?");
  }
}
