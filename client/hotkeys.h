#pragma once
// The 60 hotkey slots, each holding an item and a spell of the local player: 0..9 the
// digit keys, 10..17 F1..F8 (also reached by modifier combinations and the right mouse
// button), 18..43 the letters, 44..59 punctuation.
#include <string>

#include "common/items/item.h"

constexpr int FIRST_FKEY_SLOT = 10, LAST_FKEY_SLOT = 17;
// The hotbar has a button for each of these slots, F1..F8.
constexpr int HOTBAR_BUTTONS = LAST_FKEY_SLOT - FIRST_FKEY_SLOT + 1;
constexpr int SLOT_SHIFT = 10, SLOT_ALT = 11, SLOT_CTRL_SHIFT = 12, SLOT_SHIFT_ALT = 13, SLOT_CTRL_ALT = 14;
constexpr int SLOT_CTRL_SHIFT_ALT = 15, SLOT_RIGHT_BUTTON = 16, SLOT_CTRL_RIGHT_BUTTON = 17;

// The slot of a key's scancode; -1 for a key without one.
int hotkey_slot_of_key(int scancode);
// "0".."9", "F1".."F8", "A".."Z" and the punctuation; "" outside 0..59.
std::string hotkey_slot_label(int slot);
// The modifier combination of slots 10..17 ("Shift + dir", or "S" when short); "" for
// other slots.
std::string key_combo_name(int slot, bool short_form);
// F1..F8.
bool is_fkey(int scancode);

// Binds the highlighted list entry to the key's slot (F1..F8, or any slotted key with Alt
// held), or unbinds it when the slot already holds it; tells the server.
void bind_item_hotkey(int scancode);

enum class HotkeyUse {
  NOTHING,         // no slot, or not ready
  DONE,            // used, or told why not, or a repeat switched off
  NEEDS_DIRECTION  // the caller asks for a direction for input_state.chosen_item (USEDIR)
};
// Uses the item of the key's slot on the player's own cell, or asks for a direction.
HotkeyUse use_item_hotkey(int scancode, bool shift);
