#include "server/database/database_login.h"

#include <mysql.h>

namespace {
// A database on this machine answers at once; one that hangs is given up on after this.
// The statements run on the database's own thread, so the wait holds up nobody but the
// database's features.
constexpr unsigned int CONNECT_TIMEOUT_S = 5;
constexpr unsigned int IO_TIMEOUT_S = 5;
}  // namespace

st_mysql* open_database_connection(const DatabaseLogin& login, std::string& error, unsigned int* code) {
  MYSQL* handle = mysql_init(nullptr);
  if (!handle) {
    error = "out of memory";
    return nullptr;
  }
  unsigned int timeout = CONNECT_TIMEOUT_S;
  mysql_options(handle, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  unsigned int io_timeout = IO_TIMEOUT_S;
  mysql_options(handle, MYSQL_OPT_READ_TIMEOUT, &io_timeout);
  mysql_options(handle, MYSQL_OPT_WRITE_TIMEOUT, &io_timeout);
  const bool by_socket = !login.socket.empty();
  const char* host = by_socket ? "localhost" : "127.0.0.1";
  if (!mysql_real_connect(handle, host, login.user.c_str(), login.password.empty() ? nullptr : login.password.c_str(),
                          login.database.empty() ? nullptr : login.database.c_str(), by_socket ? 0 : login.port,
                          by_socket ? login.socket.c_str() : nullptr, 0)) {
    error = mysql_error(handle);
    if (code) *code = mysql_errno(handle);
    mysql_close(handle);
    return nullptr;
  }
  return handle;
}
