#pragma once
// Giving and taking the items a player or a monster carries. These are the only ways the
// game changes a player's inventory, and each change sends the owner exactly one line ("I"
// added, "J" removed; "k" replaced, world/creatures/inventory_queries.h), so that the
// client's copy follows without a full resend. The questions about inventories live in
// world/creatures/inventory_queries.h.
//
// Ids: 0-4 a player slot (only while its player is in the game), 100 and above a monster
// of the registry. Anything else, or a creature that does not exist, changes nothing.
#include <string>

#include "common/items/item.h"

// Adds quantity of the item. A monster's list takes anything, silently. A player gets an
// "I" line (none for a token; its last number 1 when quiet); when his pack is full (common
// `max_inventory` visible entries, he holds none of this item, he is no dungeon master,
// it is neither a token nor for the bank) the item goes onto his square instead, owned by
// him when it is no-drop, with "M Inventory full, <name> dropped on ground!" unless quiet.
// A stack never passes the int range: the surplus goes onto his square the same way. An
// avatar scroll without its keep bit is applied, not added (unless it goes to the bank). A
// quantity below 1 adds and sends nothing. True when all of it reached the creature (for a
// player: his pack, or his square); false when nothing or only part of it did.
bool give_item(int id, const Item& item, int quantity, bool quiet = false);

// How many of the item give_item would put into the pack of the player in slot `id` (the
// rest going onto his square): none when his pack is full (as give_item counts it), what
// his stack of it holds below the int range, the whole int range otherwise (an avatar
// scroll that is applied too). 0 for anyone but a player in the game.
int pack_room(int id, const Item& item);
// Why the pack of the player in slot `id` cannot take the whole quantity of the item, for
// the log; "" when it can.
std::string pack_shortfall(int id, const Item& item, int quantity);

// Takes quantity (negative: all) of the item; never more than is held. When the player
// holds none of it afterwards, the worn slots holding it are emptied and the arms and state
// lines go out. Then the "J" line, also for 0 (its last number 1 when quiet). The number
// removed (0 for monsters).
int remove_item(int id, const Item& item, int quantity, bool quiet);

// One unit of the item leaves the player's pack, unless he is a dungeon master.
void use_up_unless_dm(int id, const Item& item, bool quiet = false);

// Empties a player's worn slots (not sigils or ammunition) and his whole list, bank
// included, and resends the empty pack; clears a monster's list.
void delete_inventory(int id);
// Removes every card (banked ones too) of slot 0-4 and resends the pack.
void delete_cards(int id);
// Puts the item into the sigil slot of the kind (1 Mind, 2 Body, 3 Soul) and tells him.
void set_sigil(int id, int kind, const Item& item);
// Replaces old_item by new_item in every pile of every loaded level.
void change_item_code_in_maps(const Item& old_item, const Item& new_item);

// Changes the player's look to the one the avatar scroll holds; true when the scroll's
// keep bit (modifier bit 4) is set, and then the scroll of his old look is given back.
bool apply_avatar_scroll(int id, const Item& scroll);
