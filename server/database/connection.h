#pragma once
// The server's database: the one it runs for its run folder (private_database.h) or the
// one its settings name on this machine, reached through the database's own thread
// (services/database/query_thread.h). Without a database every database feature says so
// and the game goes on: start-up goes on while the database starts or cannot be reached,
// and a connection lost while the game runs is logged once and opened again within
// seconds.
#include "services/database/connection_handle.h"
#include "services/database/query_thread.h"

// Starts the database's thread, which connects: to the private database when the
// settings ask for it (private_database=1 and no db_password), else as the server
// configuration's db_user to db_name (both "zyt" when not set) with db_password, on the
// loopback host at db_port (the client library's default port when not set). A failure is
// logged once; the thread keeps trying quietly. Neither (private_database=0 and no
// db_password): no database, said once, and no thread.
void connect_database();
// Lets the jobs handed in so far finish (ten seconds at most), stops the thread, the
// private database with it (asked to stop in order, also when it is frozen, and ended
// after PrivateDatabase::STOP_LIMIT_MS), and releases the client library.
void close_database();

// Once a game day: a trivial query, so that the database server does not drop a
// connection idle for hours, and a try at once when there is no connection.
void database_keep_alive();
