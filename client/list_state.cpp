/*
 * Holds the remembered filter and moves; both start empty.
 */
#include "client/list_state.h"

char last_list_filter = 0;
std::vector<InventoryMove> inventory_moves;
