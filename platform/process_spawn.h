#pragma once
// Starting another program (the client starts its local server, the server its private
// database; the tests start servers, an X server and the client): the program is run by its
// path (no shell, no search path) in a process group of its own, with no signal blocked
// whatever the starting thread blocks, and is not waited for. Unless told otherwise it never
// outlives the program that started it: when that ends, however it ends (a crash, SIGKILL),
// the child is sent the termination signal.
#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

struct SpawnOptions {
  std::string input = "/dev/null";   // its standard input
  // Its standard output and error, appended to (made readable by its owner only when missing).
  std::string output = "/dev/null";
  // Its environment, "KEY=value" each; empty: this program's own.
  std::vector<std::string> environment;
  // What it is sent when the thread that started it ends; 0: nothing, it may outlive it.
  int signal_when_parent_ends = SIGTERM;
};

// The new process's id, or -1 (errno set) when it could not be started.
pid_t spawn_detached(const std::string& path, const std::vector<std::string>& args, const SpawnOptions& options = {});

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
