#pragma once
// The processes of this machine as /proc shows them: finding the programs a killed run
// left behind by their command lines, and telling a running process from an ended one
// whose exit nobody has collected yet.
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// The process's command-line arguments, the program first; empty when it is gone (or
// cannot be read).
std::vector<std::string> process_arguments(pid_t pid);
// Whether one of the process's arguments is exactly `argument`.
bool process_has_argument(pid_t pid, const std::string& argument);
// The running processes one of whose arguments is exactly `argument`.
std::vector<pid_t> processes_with_argument(const std::string& argument);
// The running processes one of whose arguments holds `part`.
std::vector<pid_t> processes_naming(const std::string& part);
// Whether the process runs: it exists and has not ended (an ended one not yet collected
// by its parent, a zombie, does not run).
bool process_running(pid_t pid);

}  // namespace platform
