#pragma once
// Keeping the client's copy of a player's inventory and bank equal to the server's: the
// whole list of one storage on request, a resend when the client's checksums differ, and
// the client's reordering applied to the server's list.
#include <cstdint>
#include <string>

#include "services/messages.h"  // Notice

// Sends what he carries: "h 0", the entries "<item>@<quantity in hex>:" in chunks of about
// 10,000 characters, each a zlib stream of its own, then "EI", and when announced "Inventory
// sync complete." (and a log line). Tokens are never sent.
void send_inventory(int id, Notice notice);
// Sends his bank as send_inventory sends what he carries, with "h 1" (when announced after
// "Receiving bank inventory ..."), and marks it sent.
void send_bank_inventory(int id, Notice notice);
// Resends what he carries when `carried` differs from the server's checksum of it, and the
// bank when `bank` differs or the bank was never sent: announced as `bank_notice` says (at
// the banker; elsewhere it only keeps the client's copy true).
void check_inventory_checksums(int id, uint32_t carried, uint32_t bank, Notice bank_notice);
// The "J" request after its letter: tab, list id (the player's own below 100, else his own
// container or merchant), tab, "<item>@<places up, negative down>:" entries. What he
// carries is resent should the checksums differ afterwards.
void rearrange_inventory(int id, const std::string& text);

// The single moves the reorderings have made or tried: the work an entry costs, which never
// passes the length of the list whatever number of places it asks; counted for tests.
extern uint64_t inventory_moves_tried;
