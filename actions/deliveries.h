#pragma once
// Whole sets of items handed to a named player who may be offline (a closed merchant's or
// container's stock, an evicted house's pile), and the goods of a player-to-player trade.
#include <string>

#include "common/items/item.h"

class Monster;

// Gives the monster's whole stock to the player of that name, banked: to his list when he
// holds a slot (an "I" line once his bank has been sent), else as "ITEM=" lines added to
// his player file. The monster's list is emptied only when every item arrived; a name
// without a player file keeps the stock on the monster (logged).
void return_merchant_items(Monster* m, const std::string& name);
// The same with the pile at (x, y) of a loaded level as the source; the pile goes.
void send_pile_to_player(int x, int y, int level, const std::string& name);
// Gives goods back to the player of that name: to his pack when he is in the game, else
// banked, to the record of the slot he holds or his player file. False (logged) when they
// have nowhere to go.
bool give_to_named_player(const std::string& name, const Item& item, int quantity, const char* what);
// Gives every item of the trade basket of `from` to player `to` (what does not fit drops
// under him); the basket stays as it is.
void give_trade_items(int from, int to, bool quiet);
// Ends the trade of slot a, and of slot b when it is 0-4.
void end_trade(int a, int b);
