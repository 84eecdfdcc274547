#pragma once
// The server's connection to its database on this machine. Without a connection every
// database feature quietly does nothing and the game goes on.
#include <string>

struct st_mysql;

// The connection; null when there is none.
extern st_mysql* db;

// Connects as the server configuration's db_user to db_name (both "zyt" when not set) with
// db_password, on the loopback host at the default port. A failure is logged and leaves
// db null.
void connect_database();
// Closes the connection, if any, and releases the client library.
void close_database();

// PLACEHOLDERS (database_placeholders.cpp): the database work is not built yet; until it
// is, each of these does what it does without a connection: nothing.
void pull_cross_server_chat();  // every second
void update_happy_hour();       // second 9 of every minute
void database_keep_alive();     // once a game day
// The player's kills of the day go to the kill records; the milliseconds it took.
int update_kills(int slot);
// The character's account has a running subscription.
bool character_has_subscription(const std::string& character);
// The experience multiplier of a running happy hour (1.0 when none) and who pays for it.
extern float happy_hour_multiplier;
extern std::string happy_hour_sponsor;
