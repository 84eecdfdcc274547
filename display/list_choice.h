#pragma once
// What the list modes share: the choice made in the side panel's list and the list's
// closing.
#include "common/items/item.h"

// The row clicked in this pass, else the list selection's answer to the pass's key in a
// select mode: an entry, the Item -1 (the list was left) or -2 (nothing chosen yet).
Item choose_list_item(int select_mode);
bool list_row_clicked();
// -2: the key only moved the list; -1: the list was left.
bool nothing_chosen(const Item& choice);
bool list_left(const Item& choice);
// The side panel shows its pages again (redrawn) and the list is emptied.
void close_list();
// A key off the numeric pad, without a left click, may bind the highlighted entry to its
// hotkey slot.
void offer_hotkey_binding();
