#pragma once
// The client's logs (cl_log.txt, the chat log msglog.txt and the trace) each have a budget
// on disk. Past it, the file is moved aside to its ".old" name (replacing the one moved
// there before) and begins again with one line that says so: a server that makes the
// client log without end costs each log at most twice its budget, and the newest lines
// are kept.
#include <cstdint>
#include <string>

constexpr uintmax_t LOG_BUDGET_BYTES = 1u << 20;

// Checks the three files; the main loop calls it after every line from the server.
void keep_logs_within_budget();
// Where a log is moved aside: "cl_log.txt" -> "cl_log.old.txt".
std::string old_log_name(const std::string& name);
