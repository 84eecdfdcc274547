#include "client/local_server.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/log.h"
#include "common/server_lock.h"
#include "platform/clock.h"
#include "platform/folder_lock.h"
#include "platform/process_spawn.h"

namespace {
// Every server started and not yet collected; the last one is the current.
std::vector<pid_t> servers;
}  // namespace

LocalStart start_local_server_if_free() {
  reap_local_server(false);
  if (platform::folder_lock_taken(SERVER_LOCK_FILE)) return LocalStart::FOLDER_HELD;
  // The working folder is the client's own folder: the server beside it, by its path.
  const pid_t pid = platform::spawn_detached("./drelsv", {"local"});
  if (pid < 0) {
    writelog("could not start the local server ./drelsv: %s", std::strerror(errno));
    return LocalStart::FAILED;
  }
  servers.push_back(pid);
  return LocalStart::STARTED;
}

pid_t local_server_pid() { return servers.empty() ? -1 : servers.back(); }

bool reap_local_server(bool wait) {
  std::erase_if(servers, [wait](pid_t pid) { return platform::reap_child(pid, wait); });
  return servers.empty();
}

void stop_local_servers(int patience_ms) {
  reap_local_server(false);
  for (pid_t pid : servers) platform::ask_child_to_stop(pid);
  const int64_t until = platform::now_ms() + patience_ms;
  while (!reap_local_server(false) && platform::now_ms() < until) platform::sleep_ms(20);
  if (!servers.empty()) writelog("the local server did not stop within %d ms", patience_ms);
}
