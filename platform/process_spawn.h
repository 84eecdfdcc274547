#pragma once
// Starting another program (the client starts its local server, the server its private
// database): the program is run by its path (no shell, no search path) in a process group
// of its own, with nothing to read and its console output discarded or appended to a file,
// and is not waited for.
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// The new process's id, or -1 (errno set) when it could not be started. With an
// `output_file`, its console output is appended to that file (made readable by its owner
// only when new) instead of being discarded.
pid_t spawn_detached(const std::string& path, const std::vector<std::string>& args,
                     const std::string& output_file = "");

// Collects the exit of a child started by spawn_detached: true once it has ended (and is
// reaped), false while it runs. With `wait` the call blocks until it ends. `exit_code`,
// when given, receives the code it ended with once reaped (128 + n for a signal n; -1 when
// the child was collected elsewhere).
bool reap_child(pid_t pid, bool wait, int* exit_code = nullptr);

// Whether a process of that id runs (a child of this program or not).
bool process_exists(pid_t pid);

// Asks a child started by spawn_detached to stop (the termination signal, which a program
// of the game answers by shutting down in order); false when it is gone already.
bool ask_child_to_stop(pid_t pid);

}  // namespace platform
