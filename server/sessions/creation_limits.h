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

// Why a new character is refused: the line for the log, which names the account or the
// address, and the sentence his player is shown; both empty when he is not refused.
struct CreationRefusal {
  std::string logged, told;
  bool refused() const { return !logged.empty(); }
};

// Whether the account, holding `held` characters now, may make one more from the address.
CreationRefusal new_character_refusal(const std::string& account, const std::string& address, int held);
// A new character of the account was made from the address: he counts against both minutes.
void count_new_character(const std::string& account, const std::string& address);
// Every minute forgotten: for a new world.
void forget_new_characters();
