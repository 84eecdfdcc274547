#pragma once
// Starting another program (the client starts its local server; the tests start servers,
// an X server and the client): the program is run by its path (no shell, no search path)
// in a process group of its own, and is not waited for. It never outlives the program that
// started it: when that ends, however it ends (a crash, SIGKILL), the child is sent a
// signal of its own (the termination signal unless told otherwise).
#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

struct SpawnOptions {
  std::string input = "/dev/null";   // its standard input
  std::string output = "/dev/null";  // its standard output and error, appended to (made when missing)
  // Its environment, "KEY=value" each; empty: this program's own.
  std::vector<std::string> environment;
  // What it is sent when the thread that started it ends.
  int signal_when_parent_ends = SIGTERM;
};

// The new process's id, or -1 (errno set) when it could not be started.
pid_t spawn_detached(const std::string& path, const std::vector<std::string>& args, const SpawnOptions& options = {});

// Collects the exit of a child started by spawn_detached: true once it has ended (and is
// reaped), false while it runs. With `wait` the call blocks until it ends.
bool reap_child(pid_t pid, bool wait);

// Asks a child started by spawn_detached to stop (the termination signal, which a program
// of the game answers by shutting down in order); false when it is gone already.
bool ask_child_to_stop(pid_t pid);

}  // namespace platform
