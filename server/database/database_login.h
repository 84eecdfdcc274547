#pragma once
// Opening a connection to a MariaDB server with the game's time limits: a database that
// does not answer within five seconds (to the connection or to a statement) counts as
// away. Every connection the server opens goes through here.
#include <string>

struct st_mysql;

struct DatabaseLogin {
  std::string user;
  std::string password;  // empty: none (a login the socket's owner is known by)
  std::string database;  // empty: none chosen
  std::string socket;    // a socket file; empty: TCP to 127.0.0.1 at `port`
  unsigned int port = 0; // 0: the client library's default
};

// A new connection, or null with the reason in `error` and, when asked for, the client
// library's error number in `code` (below CR_MIN_ERROR: the database answered and refused).
st_mysql* open_database_connection(const DatabaseLogin& login, std::string& error, unsigned int* code = nullptr);
