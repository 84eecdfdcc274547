/*
 * Turns a click or a key in the side panel's list into a single answer, which callers test with
 * nothing_chosen and list_left before they act and call close_list.
 */
#include "display/list_choice.h"

#include "client/client.h"
#include "client/hotkeys.h"
#include "client/input_state.h"
#include "client/keys.h"
#include "client/object_lists.h"
#include "client/ui.h"

Item choose_list_item(int select_mode) {
  // A clicked row wins, and the key then never reaches the list.
  if (list_row_clicked()) return input_state.clicked_list_item;
  return display().choose_from_list(selection_list, input_state.key, select_mode);
}

bool list_row_clicked() { return input_state.clicked_list_item.isValid(); }
bool nothing_chosen(const Item& choice) { return choice == -2; }
bool list_left(const Item& choice) { return choice == -1; }

void close_list() {
  DisplayOps& d = display();
  d.close_side_list();
  d.playerstats(true);
  selection_list.clear();
}

void offer_hotkey_binding() {
  const int scancode = input_state.key_scancode;
  const bool on_pad = scancode >= scan::PAD_0 && scancode <= scan::PAD_9;
  if (on_pad || client.pointer.released[0]) return;
  bind_item_hotkey(scancode);
}
