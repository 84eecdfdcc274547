/*
 * Turns key presses into numbered hotkey slots, and binds items to those slots or uses them. One
 * scancode-to-slot mapping serves both binding and use, and the label function reverses it for
 * messages. Bindings live in the local player's item_binds; each change made here is also sent to
 * the server as an "n i" line with the slot and the item, or 0 for none. Using a key closes the
 * use gate, checks the binding and the quantity carried, then either uses the item at once or
 * leaves it in input_state to await a direction.
 */
#include "client/hotkeys.h"

#include "client/client.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/options.h"
#include "client/requests.h"
#include "client/ui.h"
#include "common/items/item_data.h"
#include "common/net/socket.h"
#include "platform/clock.h"

namespace {

struct PunctuationSlot {
  int scancode;
  const char* label;
};

constexpr int FIRST_PUNCTUATION_SLOT = 44;
// The position in this table is the slot offset: the comma, at index 7, is slot 51. Reordering or
// inserting entries would shift the slots under bindings already made by number.
const PunctuationSlot PUNCTUATION[] = {
    {scan::TILDE, "~"},     {scan::MINUS, "-"},     {scan::EQUALS, "="},        {scan::OPENBRACE, "["},
    {scan::CLOSEBRACE, "]"}, {scan::COLON, ";"},    {scan::QUOTE, "'"},         {scan::COMMA, ","},
    {scan::STOP, "."},      {scan::COLON2, ":"},    {scan::ASTERISK, "*"},      {scan::MINUS_PAD, "-"},
    {scan::PLUS_PAD, "+"},  {scan::BACKSLASH, "\\"}, {scan::BACKSLASH2, "<"},   {scan::SLASH, "/"},
};
constexpr int NUM_PUNCTUATION = static_cast<int>(sizeof PUNCTUATION / sizeof PUNCTUATION[0]);

// Indexed by slot minus 10, long form then short, so the rows must follow the SLOT_ constants:
// slot 13 is row 3, Shift + Alt.
const char* const COMBOS[8][2] = {
    {"Shift + dir", "S"},       {"Alt + dir", "A"},          {"Ctrl + Shift + dir", "CS"},
    {"Shift + Alt + dir", "SA"}, {"Ctrl + Alt + dir", "CA"}, {"Ctrl + Shift + Alt + dir", "CSA"},
    {"Right Mouse Button", "Rm"}, {"Ctrl + Right Mouse Button", "CRm"},
};

bool valid_slot(int slot) { return slot >= 0 && slot < MAX_BINDS; }

}  // namespace

bool is_fkey(int scancode) { return scancode >= scan::F1 && scancode <= scan::F8; }

int hotkey_slot_of_key(int scancode) {
  if (scancode >= scan::DIGIT_0 && scancode < scan::DIGIT_0 + 10) return scancode - scan::DIGIT_0;
  if (is_fkey(scancode)) return FIRST_FKEY_SLOT + scancode - scan::F1;
  // C gives 18 + 2 = 20, which relies on the letters having consecutive scancodes.
  if (scancode >= scan::A && scancode <= scan::Z) return 18 + scancode - scan::A;
  for (int i = 0; i < NUM_PUNCTUATION; ++i)
    if (PUNCTUATION[i].scancode == scancode) return FIRST_PUNCTUATION_SLOT + i;
  return -1;
}

std::string hotkey_slot_label(int slot) {
  if (slot >= 0 && slot <= 9) return std::string(1, static_cast<char>('0' + slot));
  if (slot >= FIRST_FKEY_SLOT && slot <= LAST_FKEY_SLOT) {
    // Appended rather than "F" + ...: g++ 12 at -O2 warns falsely about the concatenation.
    std::string label = "F";
    label += std::to_string(slot - FIRST_FKEY_SLOT + 1);
    return label;
  }
  if (slot >= 18 && slot <= 43) return std::string(1, static_cast<char>('A' + slot - 18));
  if (slot >= FIRST_PUNCTUATION_SLOT && slot < FIRST_PUNCTUATION_SLOT + NUM_PUNCTUATION)
    return PUNCTUATION[slot - FIRST_PUNCTUATION_SLOT].label;
  return "";
}

std::string key_combo_name(int slot, bool short_form) {
  if (slot < FIRST_FKEY_SLOT || slot > LAST_FKEY_SLOT) return "";
  return COMBOS[slot - FIRST_FKEY_SLOT][short_form ? 1 : 0];
}

void bind_item_hotkey(int scancode) {
  const int slot = hotkey_slot_of_key(scancode);
  // Rejects the -1 of a key without a slot before it can index the bind arrays.
  if (!valid_slot(slot) || (!is_fkey(scancode) && !key_alt_down())) return;
  const Item item = display().get_highlighted_list_item(selection_list);
  if (!item.isValid()) return;
  Item& bound = me.item_binds[slot];
  if (bound == item) {
    bound = Item();
    net.sckSend("n i %d 0", slot);
    display().msg("%s key unbound", hotkey_slot_label(slot).c_str());
    return;
  }
  net.sckSend("n i %d %s", slot, item.str().c_str());
  display().msg("%s bound to key %s", wl.get_full_name(item).c_str(), hotkey_slot_label(slot).c_str());
  bound = item;
  me.spell_binds[slot] = -1;
  // An item keeps one slot: any other slot holding it is emptied, and the server is told of each.
  for (int i = 0; i < MAX_BINDS; ++i) {
    if (i == slot || me.item_binds[i] != item) continue;
    me.item_binds[i] = Item();
    net.sckSend("n i %d 0", i);
  }
}

HotkeyUse use_item_hotkey(int scancode, bool shift) {
  if (scancode >= scan::PAD_0 && scancode <= scan::PAD_9) return HotkeyUse::NOTHING;
  const int slot = hotkey_slot_of_key(scancode);
  InputState& in = input_state;
  ReadinessGates& gates = client.gates;
  // A slotted key does not wait for the gate: it stops any repeating instead.
  if (valid_slot(slot))
    in.stop_repeating();
  else if (!gates.use_ready)
    return HotkeyUse::NOTHING;
  // The gate closes before the binding is looked up, so a press on an empty slot counts as a use
  // too.
  gates.use_ready = false;
  gates.last_use_time = platform::now_ms();
  const std::string label = hotkey_slot_label(slot);
  const Item item = valid_slot(slot) ? me.item_binds[slot] : Item();
  if (!item.isValid()) {
    display().msg("No item bound to %s!", label.c_str());
    return HotkeyUse::DONE;
  }
  if (inventory.get_qty(item) <= 0) {
    display().msg("You don't have a %s to use/equip!", wl.get_name(item).c_str());
    return HotkeyUse::DONE;
  }
  in.repeat_use_item = item;
  in.repeat_use_dir = 0;
  in.stop_repeating();
  // Shift asks for a direction with an ordinary item as well, except on F1..F8.
  if (wl.get_type(item) == ITEM_USEDIR || (shift && !is_fkey(scancode))) {
    display().msg("Use %s in which direction?", wl.get_name(item).c_str());
    in.chosen_item = item;
    return HotkeyUse::NEEDS_DIRECTION;
  }
  use_item_here(item);
  return HotkeyUse::DONE;
}
