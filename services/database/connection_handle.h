#pragma once
// The server's one connection to its database as the statements use it. The server core
// opens it at start-up, keeps it alive and closes it (server/database/connection.h);
// everything below the core only asks whether there is one and runs statements on it.
struct st_mysql;

// The connection; null when there is none.
extern st_mysql* db;

// To be called when a call on db has failed: when the failure means the connection itself
// is gone (the server stopped, restarted or dropped us), logs that once with the error text,
// closes the handle and leaves db null, and answers true. Any other failure (a bad query)
// is left to the caller.
bool forget_lost_connection();
