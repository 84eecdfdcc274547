#pragma once
// What the program lets into the log (common/log.h): the server holds the lines its peers
// cause to their budgets (services/player_log_budget.h). A line the gate refuses reaches
// neither the log file nor the console. It is asked with the length of the line's text,
// on the thread that writes it. The neutral answer takes every line.
#include <cstddef>

struct LogGate {
  bool (*admits)(size_t bytes) = [](size_t) { return true; };
};
inline constinit LogGate log_gate;
