#pragma once
// Questions about the creatures' item lists and the card helpers, as the scripts and the
// rules ask them: players by connection slot (0..4, only while the slot is in use),
// monsters through the registry. A creature that does not exist gives the neutral answer.
#include <string>

#include "common/items/item.h"

struct item_list_node;

class Monster;

// The card items.

// A copy of the first item of that base code in the player's inventory that is neither
// banked nor cursed; the empty item when none, or when id is no slot in use.
Item get_item_basecode(int id, int base_code);
// The summed quantity of the unbanked, uncursed items of that base code (only the blessed
// ones with blessed_only) of a player (0..4) or of a monster (any other id); 0 when the
// creature or its list does not exist.
int get_item_basecode_qty(int id, int base_code, bool blessed_only);
// The quantity of exactly that item (banked ones too) a player (0..4) or a monster (any
// other id) holds; 0 when the creature or its list does not exist.
int get_player_item_qty(int id, const Item& item);
// The monster's items in list order, each as its text form, " x" and the quantity, joined
// by "|"; "" for a null monster or one without a list.
std::string get_mob_inv_string(Monster* m);

// How much of the inventory's stack an item change takes, and whether the player's client
// is sent the "k" line that makes the same change there.
enum class StackChange { one_unit, whole_stack };
enum class ClientUpdate { sent, withheld };
// Replaces old by new: in the first equipment slot holding it, and in the inventory.
// Nothing for a slot not in use, either item of code 0, or equal items.
void change_player_item_code(int slot, const Item& old_item, const Item& new_item, StackChange stack,
                             ClientUpdate update);
// The same for the whole stack of one node of the player's list, changed in place without a
// line: a walk over the list changes each node it passes without searching for it again.
// The weight is not recomputed (the caller does it once after the walk, if the new items
// weigh otherwise).
void change_player_node_code(int slot, item_list_node& node, const Item& new_item);

// Every unbanked card of the player goes to the bank, uncursed and unblessed, each stack
// announced by a "k" line.
void move_all_cards_from_inv_to_bank(int id);
// The unbanked cards as "<quantity>x <name>" joined by "|" (names with blanks); "" for no
// slot in use.
std::string get_cards_str(int id);
