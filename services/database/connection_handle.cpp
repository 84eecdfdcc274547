#include "services/database/connection_handle.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>

#include "common/log.h"

thread_local st_mysql* db = nullptr;

namespace {

// The errors after which the handle is of no more use: the server went away, restarted,
// is shutting down or dropped this connection.
bool is_connection_error(unsigned int code) {
  switch (code) {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case ER_CONNECTION_KILLED:
    case ER_SERVER_SHUTDOWN:
      return true;
    default:
      return false;
  }
}
}  // namespace

bool forget_lost_connection() {
  if (!db || !is_connection_error(mysql_errno(db))) return false;
  writelog("Lost the connection to the database: %s", mysql_error(db));
  mysql_close(db);
  db = nullptr;
  return true;
}
