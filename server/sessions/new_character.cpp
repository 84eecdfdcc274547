/*
 * Tests the four texts a client sent for a new character against the race's record, and separately
 * turns the settings' item lists into entries in a slot's inventory. The two jobs share no state.
 */
#include "server/sessions/new_character.h"

#include <algorithm>
#include <vector>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/id_pool.h"
#include "common/items/item.h"
#include "common/strings.h"
#include "world/creatures/player.h"

namespace {

// A number the client sent, when it is one of 0..count-1; -1 otherwise.
int index_below(const std::string& text, int count) {
  const int n = str_to_int(text);
  return n >= 0 && n < count ? n : -1;
}

bool contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

bool is_bad_race_choice(const std::string& race, const std::string& avatar, const std::string& cls,
                        const std::string& gender) {
  // The empty test must come first, since gender[0] is read after it. Only the first letter
  // counts: "Male" passes as 'M'.
  if (gender.empty() || (gender[0] != 'M' && gender[0] != 'F')) return true;
  const int r = index_below(race, sc.max_races());
  const race_struct* record = r < 0 ? nullptr : sc.get_race(static_cast<int16_t>(r));
  if (!record) return true;
  const int c = str_to_int(cls);
  if (std::find(record->classes.begin(), record->classes.end(), c) == record->classes.end()) return true;
  // A race may have a record and still not be offered to new characters; a missing key tells so.
  if (!sc.get_race_key(static_cast<int16_t>(r))) return true;
  const int tile = static_cast<int>(parse_hex(avatar));
  return !contains(gender[0] == 'M' ? record->male_tiles : record->female_tiles, tile);
}

void give_starting_inventory(int slot) {
  if (slot < 0 || slot >= MAX_PLAYERS || !player_ids.is_used(slot)) return;
  std::string list = server_config.get("starting_inv_" + sc.get_classname(player_table[slot].cls));
  const std::string common = server_config.get("starting_inv_common");
  // The joint goes in only when both lists hold something. A class list "A" and a common list
  // "Bx3" become "A:Bx3": one of A and three of B.
  if (!list.empty() && !common.empty()) list += ':';
  list += common;
  std::vector<std::string> entries, parts;
  split(list, ":", entries);
  for (const std::string& entry : entries) {
    split(entry, "x", parts);
    if (parts.size() != 1 && parts.size() != 2) continue;
    Item item;
    item.setFromStr(parts[0]);
    const int quantity = parts.size() == 2 ? str_to_int(parts[1]) : 1;
    // A slip in the settings (an empty entry, no item, no quantity) gives nothing.
    if (!item.isValid() || quantity < 1) continue;
    player_inventories[slot].add(item, quantity);
  }
}
