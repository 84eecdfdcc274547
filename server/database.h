#pragma once
// The server's connection to its database on this machine. Without a connection every
// database feature quietly does nothing and the game goes on.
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
