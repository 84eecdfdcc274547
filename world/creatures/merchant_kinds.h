#pragma once
// The kind of a merchant, the letter a merchant keeps in its `treasure`; any other letter
// is an ordinary shop.
constexpr int MERCH_HEALING = 'h';
constexpr int MERCH_NONE = 'x';
constexpr int MERCH_BANKER = 'B';
constexpr int MERCH_NULLITEMTYPE = '0';
constexpr int MERCH_MAGIC = 'Z';
constexpr int MERCH_TRAINER = 'T';
constexpr int MERCH_PLAYER_MERCHANT = 'P';
constexpr int MERCH_ABILITY_TRAINER = 'A';

// The currency of a donation box, and the one that marks a merchant saved as ACMERCH.
constexpr int DONATION_CURRENCY = 0x100035ca;
constexpr int AC_MERCHANT_CURRENCY = 0x1000044f;
