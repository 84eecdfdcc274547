// Hooks of items and squares that players use, look at, dig and search.
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "services/hook_call.h"
#include "services/script_hooks.h"

// Runs the scripts for using, looking at, activating, digging, eating and searching. The use, look
// and activate hooks put an item or tile code into the function name, so a code can have its own
// function, and a code without one gives 0 with no report. Items go in by address, so a script
// changes the caller's own Item.
int script_do_chest_trap(int player_id, int x, int y, int kind) {
  return hook_number("do_chest_trap", REPORTED, 0, player_id, x, y, kind);
}

int script_use_item(int player_id, int target_id, int number, Item& item, int x, int y, int level,
                    bool use_parent) {
  // The parent is the unidentified look of a named item; the script still learns the
  // item's own base code.
  const int base = get_base_code(item);
  // With use_parent only the name changes: base 0x1f with a parent of base 0x2a runs use_02a, yet
  // the script still receives 0x1f.
  const HookName name("use_", use_parent ? get_base_code(wl.get_parent_code(item)) : base, HookName::HEX);
  return hook_ran(name.text, SILENT, player_id, target_id, number, &item, base, x, y, level);
}

int script_look_item(int player_id, Item& item, int x, int y, int level) {
  const int base = get_base_code(item);
  // The temporary HookName lives until the whole return expression is done, so its text stays
  // valid during the run.
  return hook_ran(HookName("look_", base, HookName::HEX).text, SILENT, player_id, &item, base, x, y, level);
}

int script_activate_item(int player_id, Item& item, int x, int y, int level) {
  const int base = get_base_code(item);
  return hook_ran(HookName("activate_", base, HookName::HEX).text, SILENT, player_id, &item, base, x, y, level);
}

int script_look_tile(int player_id, int tile, int x, int y, int level) {
  // Tile numbers are written in decimal, item codes in hexadecimal: tile 31 runs look_tile_031,
  // item base 31 runs look_01f.
  return hook_ran(HookName("look_tile_", tile, HookName::DEC).text, SILENT, player_id, tile, x, y, level);
}

int script_activate_tile(int player_id, int tile, int x, int y, int level) {
  return hook_ran(HookName("activate_tile_", tile, HookName::DEC).text, SILENT, player_id, tile, x, y, level);
}

int script_dig(int player_id, int x, int y, int level, Item& item) {
  return hook_ran("dig", SILENT, player_id, x, y, level, &item);
}

bool script_eat_food(int player_id, Item& item) {
  return hook_flag("eat_food", REPORTED, player_id, &item, get_base_code(item));
}

// A failed run gives the Item of code 0, so callers can test for that.
Item script_get_random_item() { return hook_item("get_random_item", REPORTED); }

bool script_search(int player_id, int x, int y, int level, bool flag) {
  return hook_flag("search", REPORTED, player_id, x, y, level, flag);
}
