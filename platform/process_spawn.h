#pragma once
// Starting another program of the game (the client starts its local server): the
// program is run by its path (no shell, no search path) in a process group of its own,
// with nothing to read and its console output discarded, and is not waited for.
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// The new process's id, or -1 (errno set) when it could not be started.
pid_t spawn_detached(const std::string& path, const std::vector<std::string>& args);

// Collects the exit of a child started by spawn_detached: true once it has ended (and is
// reaped), false while it runs. With `wait` the call blocks until it ends.
bool reap_child(pid_t pid, bool wait);

// Asks a child started by spawn_detached to stop (the termination signal, which a program
// of the game answers by shutting down in order); false when it is gone already.
bool ask_child_to_stop(pid_t pid);

}  // namespace platform
