#pragma once
// The beings the client has been told of by identity lines ("i"): each one's name, the
// marker after it, its alignment letter and the items in its hands, by id.
#include <map>
#include <string>

#include "common/id_pool.h"
#include "common/items/item.h"

struct id_entry {
  bool known = false;  // filled from an identity line
  std::string name;    // without its marker
  int alignment = 'n';
  Item right_hand, left_hand;
  std::string suffix;  // "?" or "!" when the name came with that marker
};

namespace ids {

// Stores (or overwrites) a being. Only the ids the server gives (the player slots and
// FIRST_SENTIENT_ID up to SENTIENT_ID_END) are taken, and a name is kept to MAX_NAME_TEXT
// characters, so no peer can grow the registry without bound. The first hand item goes
// to the left hand, the second to the right.
void set(int id, const std::string& name, int alignment, const std::string& first_hand_item,
         const std::string& second_hand_item);
void erase(int id);
// Neutral answers ("", the empty item) for a being that is not known.
std::string get_name(int id);
std::string get_suffix(int id);
Item get_left_hand(int id);
Item get_right_hand(int id);
// Forgets every being that is not a player (ids from FIRST_SENTIENT_ID up).
void clear_mobs();
void clear();
const std::map<int, id_entry>& entries();

}  // namespace ids
