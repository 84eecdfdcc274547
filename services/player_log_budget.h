#pragma once
// What one peer may add to the files the server grows and to the database, and send to
// others, in a minute. A client that sends bad lines, chat, connections or logins in a loop
// would otherwise grow the log, the chat log and the database without bound, and flood
// whoever hears him.
//
// A budget belongs to the account a peer has logged in with, and before that to his
// address, never to his connection: logging in again, or connecting again, finds the
// minute as it was left. A budget is never shared between two keys. The tables of budgets
// are bounded, one for the accounts and one for the addresses: a key holds its entry while
// its minute is open; once a table is full, the keys whose minutes have ended make room,
// and past them the key of that kind used longest ago (its minutes end early, what they
// left out told), so that a peer coming from more addresses than the table holds crowds out
// only addresses, his own first, and a player who has not spent his own budget is never
// refused or silenced for what others did.
//
// Each budget holds two kinds of lines a minute:
// - log lines: every line the server writes while it handles what the peer sent or did
//   (its lines, its connection, its login, its leaving), through the log's gate
//   (common/log.h); what is left out past the budget is counted and told in one log line
//   when the minute ends. Offences are counted by the callers all the same. The staff's
//   lines are not held back, nor are the records the staff need to ban by account,
//   address or machine (log_record);
// - speech: lines and bytes of what he says and whispers; a line past it is sent to nobody
//   else and not written to the chat log. The player is told once in the minute, and the
//   log says how many lines were dropped when the minute ends;
// - emotes, by command or packet, and what other commands announce (a roll), his joining
//   and his leaving the game among them: as much again, apart from his speech; past it
//   he alone sees them (the others are not told he came or went), without being told (his
//   talk is not held back by his gestures), and the log counts them;
// - records of coming and going (a login with its address and machine, a character's
//   leaving), apart from the log lines, so that lines he can repeat at will never hide
//   who he is: the first record of each address and machine the account comes from in the
//   minute is written (up to RECORD_IDENTITIES_PER_MINUTE of them), the others within
//   RECORD_BYTES_PER_MINUTE; past it a record only repeats what the log holds, and is
//   counted instead (the count written when the minute ends). Logging in and out in a
//   loop thus grows the log by a bounded amount a minute;
// - rows he adds to the database that outlast him (coins sent to the delivery bot, the
//   accounts he ignores): past DATABASE_ROWS_PER_MINUTE his request is refused and he is
//   told so;
// - wrong tries of the dungeon masters' password, his account's and his address's apart
//   (several accounts from one address share its tries): past either budget every try,
//   right or wrong, is refused unheard until that minute ends, so that the password cannot
//   be guessed at the pace of a loop. Each wrong try is a record naming the character, the
//   account and the address (the budget bounds them); the tries refused are counted, and
//   told when the minute ends. An address of this computer is every local player's: it has
//   no bound of tries (as it has none of new characters), or one player's wrong words would
//   cost every other his try; his account's bound holds all the same, and only the
//   operator makes accounts.
#include <cstddef>
#include <string>

#include "common/id_pool.h"
#include "common/strings.h"

// The log lines of a budget's minute, and their bytes (a peer can make a line long).
inline constexpr int PLAYER_LOG_LINES_PER_MINUTE = 200;
inline constexpr int ADDRESS_LOG_LINES_PER_MINUTE = 200;
inline constexpr size_t LOG_BYTES_PER_MINUTE = 32 * 1024;
inline constexpr int PLAYER_LOG_MINUTE_SECONDS = 60;
inline constexpr int PLAYER_CHAT_LINES_PER_MINUTE = 40;
inline constexpr size_t PLAYER_CHAT_BYTES_PER_MINUTE = 8000;
// The records of coming and going of an account's minute: their bytes, and how many of
// its addresses and machines are written whatever the bytes. A record holds a few words
// of the login line (login_line.h bounds them).
inline constexpr size_t RECORD_BYTES_PER_MINUTE = 24 * 1024;
inline constexpr size_t RECORD_IDENTITIES_PER_MINUTE = 8;
// The rows an account adds to the database in a minute.
inline constexpr int DATABASE_ROWS_PER_MINUTE = 10;
inline constexpr const char* DATABASE_ROWS_SPENT_NOTICE =
    "You have asked too much of the database this minute: try again in a little while.";
// The wrong tries of the dungeon masters' password an account, and an address, have a minute.
inline constexpr int DM_PASSWORD_TRIES_PER_ACCOUNT_MINUTE = 5;
inline constexpr int DM_PASSWORD_TRIES_PER_ADDRESS_MINUTE = 10;
inline constexpr const char* DM_PASSWORD_TRIES_SPENT_NOTICE =
    "Too many wrong dungeon-master passwords: try again in a minute.";
// How many accounts, and how many addresses, the tables keep apart at once, unless the
// setting log_budget_keys of server.cfg, read at start, says otherwise (set_log_budget_keys).
inline constexpr size_t LOG_BUDGET_KEYS = 1024;
// The fewest a table holds: the peers connected at once each find room.
inline constexpr size_t LEAST_LOG_BUDGET_KEYS = MAX_PLAYERS;
inline constexpr const char* CHAT_DROPPED_NOTICE = "You are speaking too much: what you say is not sent for now.";

// While it lives, the log lines the server writes count against the budget of the peer in
// slot `id`. Scopes nest: the innermost counts.
class PeerLogScope {
 public:
  explicit PeerLogScope(int id);
  ~PeerLogScope();
  PeerLogScope(const PeerLogScope&) = delete;
  PeerLogScope& operator=(const PeerLogScope&) = delete;

 private:
  int outer_;
};

// The line for the peer in slot `id`, when his budget of the minute allows it.
void player_log(int id, const char* format, ...) DREL_PRINTF(2, 3);
// The same for a text written as it stands.
void player_log_text(int id, const std::string& text);
// A record the staff need to ban by account, address or machine: a login with its address
// and machine, a character leaving the game, a ban. Written whatever the budget of the peer
// being handled: a budget spent on lines he can repeat at will must not hide who he is.
void log_record(const char* format, ...) DREL_PRINTF(1, 2);
// Whether a record of the coming or going of the player in slot `id`, of that many bytes,
// is to be written (log_record), by his account's budget of records; counts it either way.
// The staff's are all written.
bool take_record_line(int id, size_t bytes);
// Whether the player in slot `id` may add one more row to the database this minute; past
// the budget false, and he is told.
bool take_database_row(int id);
// Whether the player in slot `id` may try the dungeon masters' password now: false while his
// account or his address (one not of this computer) has spent its wrong tries of the minute
// (the try is then counted as refused).
bool may_try_dm_password(int id);
// A wrong try of the dungeon masters' password from the player in slot `id`: it counts
// against his account's and his address's minutes (as may_try_dm_password), and the log
// names them.
void count_wrong_dm_password(int id);
// Whether a line of speech of that many bytes from the player in slot `id` may reach
// others; past the budget false (and the player told, once a minute).
bool take_chat_line(int id, size_t bytes);
// The same for an emote (or an announcement) others would see; past the budget false,
// and the player is not told.
bool take_emote_line(int id, size_t bytes);
// Once a second: each minute that has ended with lines left out says how many, and the
// budgets whose minute has ended leave the table.
void close_player_log_minutes();
// Every budget closed (what was left out told) and the table emptied: for a new world.
void forget_log_budgets();
// How many budgets the tables hold now.
size_t log_budget_count();
// How many accounts, and how many addresses, the tables keep apart from now on (at least
// LEAST_LOG_BUDGET_KEYS); a full table makes room at its next new key.
void set_log_budget_keys(size_t keys);
