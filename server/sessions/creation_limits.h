#pragma once
// How many new characters one account and one address may make: a few a minute each, and
// an account holds at most the setting `max_account_characters` of server.cfg. Unbounded,
// a client in a loop would fill the players' folder and the accounts file, which every
// login reads whole. The minutes outlive the connections: logging in again finds them as
// they were. An address of this computer is that of every player of a server on it (as for
// the bans): it is not bounded, its accounts are.
#include <string>

inline constexpr int NEW_CHARACTERS_PER_ACCOUNT_MINUTE = 5;
inline constexpr int NEW_CHARACTERS_PER_ADDRESS_MINUTE = 10;
inline constexpr int DEFAULT_MAX_ACCOUNT_CHARACTERS = 100;

// The characters an account may hold: the setting, or the default when it is not set (or
// is below 1).
int max_account_characters();

// Whether the account, holding `held` characters now, may make one more from the address:
// "" when it may, else why not (for the log).
std::string new_character_refusal(const std::string& account, const std::string& address, int held);
// A new character of the account was made from the address: he counts against both minutes.
void count_new_character(const std::string& account, const std::string& address);
// Every minute forgotten: for a new world.
void forget_new_characters();
