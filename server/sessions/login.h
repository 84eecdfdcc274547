#pragma once
// Logging in: the client's login line is checked (words, password, character, staff
// rules, bans), the character is loaded or made, and the client is answered with one of
// the reply lines "C0" to "C9" (or "CR", common/login_protocol.h). After "C0" the player
// enters the game (enter_game.h). Every refusal frees the slot at once, without saving and
// without a word to anyone. A new character accepted waits until his player file and his
// link are on disk, answered nothing meanwhile but, for a client that waits, the line
// that he is still being made; so does one who logs in again before they are.
#include <string>

#include "common/login_protocol.h"

// The replies. Each is a whole line.
constexpr const char* LOGIN_ACCEPTED = "C0";
constexpr const char* LOGIN_OTHER_VERSION = "C1";    // fewer than 19 words
constexpr const char* LOGIN_NAME_TAKEN = "C2";       // the new character's name is invalid or taken
constexpr const char* LOGIN_WRONG_PASSWORD = "C3";
constexpr const char* LOGIN_ALREADY_IN = "C4";       // the character is in the game already
constexpr const char* LOGIN_LOAD_FAILED = "C5";      // the player file or its inventory
constexpr const char* LOGIN_NOT_LINKED = "C6";       // the character is not the account's
constexpr const char* LOGIN_BANNED = "C7";
constexpr const char* LOGIN_NO_CREATION = "C8";      // creation switched off, a choice not allowed, or
                                                     // the account's or address's new characters bounded
                                                     // (then with the reason, for a client that reads it)
constexpr const char* LOGIN_STAFF_ONLY = "C9";

namespace serverfns {

// Handles a login line of the slot: 0 when the player entered the game (or waits for his
// first file), 1 when the line was refused or ignored (the slot's player is in the game
// already, or waits for his file), 2 when the player is banned.
int get_player_connection(int slot, const std::string& line);

}  // namespace serverfns

// Once per pass, after the save's answer was taken: the characters whose first file has
// reached the disk are told they are in and enter the game; the clients of the others that
// wait are told, every few seconds, that they are still being made.
void admit_saved_characters();

// The lines of logging in and out: the login line "C" and the quit line "q". False (nothing
// done) for any other line.
bool handle_session_line(int slot, const std::string& line);

// A line from a slot whose login has not completed. Only the login line and the quit line
// are heard; anything else is dropped with a log line and reaches no handler.
void handle_line_before_login(int slot, const std::string& line);
