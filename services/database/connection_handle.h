#pragma once
// The server's one connection to its database as the statements use it. It lives on the
// database's own thread (query_thread.h), which opens it, keeps it and closes it: `db` is
// that connection on that thread and null on every other, so a statement run anywhere
// else does nothing and gives the neutral answer.
struct st_mysql;

// The connection; null when there is none (and on every thread but the database's).
extern thread_local st_mysql* db;

// To be called when a call on db has failed: when the failure means the connection itself
// is gone (the server stopped, restarted or dropped us, or stopped answering), logs that
// once with the error text, closes the handle and leaves db null, and answers true. Any
// other failure (a bad query) is left to the caller.
bool forget_lost_connection();
