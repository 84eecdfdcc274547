#pragma once
// The side panel's list apart from drawing it: walking the nodes its filters and search
// leave visible.
#include <string>
#include <vector>

#include "common/items/item.h"
#include "common/items/item_list.h"

class Display;

// The list's cursor always stands on this row; up to four entries before it stay in view.
constexpr int LIST_CURSOR_ROW = 4;

item_list_node* first_visible_node(const ItemList& list);
item_list_node* last_visible_node(const ItemList& list);
// The visible node after (before) `node`; null when there is none or node is null.
item_list_node* next_visible_node(item_list_node* node);
item_list_node* prev_visible_node(item_list_node* node);
// Whether `node` is one of the list's nodes (a cursor left from another list is not).
bool list_holds_node(const ItemList& list, const item_list_node* node);

// Every row of the display's item_nodes for the cursor's place (all empty without a cursor).
void fill_list_rows(Display& disp, ItemList& list, int mode);
// Moves the mouse pointer up by `pixels` (nothing without a mouse driver).
void move_pointer_up(int pixels);

// The things a recipe needs, from the crafting entry's text: "item x count" entries (the
// item in its text form) separated by ':'; an entry that does not split in two is left out.
struct MakeRequirement {
  Item item;
  int count = 0;
};
std::vector<MakeRequirement> make_requirements(const std::string& text);
