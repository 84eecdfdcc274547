#pragma once
// The server's one connection to its database on this machine. Without a connection every
// database feature quietly does nothing and the game goes on: start-up goes on when the
// database cannot be reached, and a connection lost while the game runs is closed, logged
// once and opened again by the keep-alive.
#include "services/database/connection_handle.h"

// Connects as the server configuration's db_user to db_name (both "zyt" when not set) with
// db_password, on the loopback host at db_port (the client library's default port when not
// set). A failure is logged and leaves db null.
void connect_database();
// Closes the connection, if any, and releases the client library.
void close_database();

// Once a game day: a trivial query, so that the database server does not drop a connection
// idle for hours. Without a connection (none at start, or lost since) it tries to connect
// again, quietly: only a success is logged.
void database_keep_alive();
