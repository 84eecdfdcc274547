#pragma once
// The inventory synchronisation: after "h kind" the server sends the carried items (kind
// 0) or the bank items (any other kind) in compressed pieces, each answered with "*", and
// ends with "EI"; the client's copy of that kind of items is rebuilt from them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/items/item_list.h"

// Runs the whole exchange (it blocks until "EI", keeping the connection alive). False when
// done; true when the connection failed on the way or the server sent more than 20 pieces
// that brought no entry (the game cannot go on).
bool sync_inventory(int kind);

// The next line from the server while a handler reads further lines itself: the queue of
// a batch first, else the connection, waiting (a batch that arrives is queued and its
// first line taken). False when the connection failed.
bool next_server_line(std::string& line);

// Adds the entries of one inflated piece ("<item>@<quantity in hex>:" each) to the list,
// as the exchange does; no more than `room` entries, and none once the list holds its
// bound, are believed. Returns how many were taken.
size_t add_synced_entries(ItemList& list, const std::string& text, size_t room = SIZE_MAX);
// The same within a filling of `list` that lasts the whole exchange.
class ListFill;
size_t add_synced_entries(ListFill& fill, const ItemList& list, const std::string& text, size_t room);
