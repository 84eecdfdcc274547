#pragma once
// Two characters of one account in the game at once are both held in the stocks until one
// of them leaves. The staff's stocks are a hold of their own (Player::hold_for_account):
// neither hold ends the other.
#include "world/creatures/player.h"

constexpr const char* ACCOUNT_STOCKS_REASON =
    "Another character of your account is in the game: both are held in the stocks until one leaves.";

// The player of the slot is logging in, his file read. The staff's count of seconds in his
// file holds him still; a -1 there is an account's hold an older server saved, which ended
// with the character who caused it; a dungeon master is never held. Then, unless he is
// one, he and every other character of his account in the game go into the stocks, and
// those already playing are told why.
void put_account_in_stocks(int slot, bool dm);
// The player of the slot leaves: the one character of his account still in the game, if
// the account's rule held him in the stocks, is let go of that hold.
void release_account_from_stocks(int leaving_slot);
