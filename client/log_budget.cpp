/*
 * Compares each log's size on disk with the budget, renames one that is past it and then writes
 * where its earlier lines went. The notice follows only a successful rename; after a failure the
 * next call tries again.
 */
#include "client/log_budget.h"

#include <cstdio>
#include <filesystem>

#include "common/log.h"

namespace {

// True when the file was moved aside.
bool rotate_past_budget(const std::string& name) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(name, error);
  // A file of exactly the budget stays, as does one whose size cannot be read.
  if (error || size <= LOG_BUDGET_BYTES) return false;
  std::filesystem::rename(name, old_log_name(name), error);
  return !error;
}

void say_rotated(const std::string& name) {
  writelog("%s passed its budget of %ju bytes: its earlier lines are in %s", name.c_str(), LOG_BUDGET_BYTES,
           old_log_name(name).c_str());
}

}  // namespace

std::string old_log_name(const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t slash = name.rfind('/');
  // A dot before the last slash belongs to a folder: "run.d/trace" becomes "run.d/trace.old".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + ".old";
  return name.substr(0, dot) + ".old" + name.substr(dot);
}

void keep_logs_within_budget() {
  const std::string log = current_log_file_name();
  if (rotate_past_budget(log)) say_rotated(log);
  const std::string chat = chat_log_name();
  if (rotate_past_budget(chat)) {
    writechat("%s passed its budget of %ju bytes: its earlier lines are in %s", chat.c_str(), LOG_BUDGET_BYTES,
              old_log_name(chat).c_str());
    say_rotated(chat);
  }
  if (!trace_path.empty() && rotate_past_budget(trace_path)) say_rotated(trace_path);
}
