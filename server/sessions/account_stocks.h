#pragma once
// Two characters of one account in the game at once are both held in the stocks until one
// of them leaves; the staff's stocks count seconds down instead.
constexpr int ACCOUNT_STOCKS = -1;
constexpr const char* ACCOUNT_STOCKS_REASON =
    "Another character of your account is in the game: both are held in the stocks until one leaves.";

// The player of the slot is logging in: he and every other character of his account in the
// game go into the stocks, and those already playing are told why.
void put_account_in_stocks(int slot);
// The player of the slot leaves: the one character of his account still in the game, if
// the account's rule held him in the stocks, is let go.
void release_account_from_stocks(int leaving_slot);
