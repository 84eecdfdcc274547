#include "common/log.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "common/log_gate.h"
#include "common/program.h"
#include "platform/calendar.h"
#include "platform/whole_append.h"

std::string log_file_name;
std::atomic<bool> trace_on{false};
std::string trace_path;
thread_local int trace_depth = 0;

namespace {

// Static initialization runs on the thread the program starts on: its loop.
const std::thread::id program_thread = std::this_thread::get_id();

constexpr size_t FORMAT_LIMIT = 100000;

// Appends one trace line: prefix, "* <name> : " and the text; the text is no format.
void trace_text(const TraceScope& scope, const char* text) {
  if (!tracing_active()) return;
  FILE* f = std::fopen(trace_path.c_str(), "a");
  if (!f) return;
  scope.write_prefix(f);
  std::fprintf(f, "* %s : %s\n", scope.name, text);
  std::fclose(f);
}

// The failures of each file already told on the console (file name, error number): each
// kind is told once, until the file takes a line again.
std::set<std::pair<std::string, int>> told_failures;

// A line the file did not take. The console hears once of each kind of failure, and
// whether the lines still reach somebody: those echoed there (the log's) do, the others
// (the chat log's) are lost meanwhile.
void note_unwritten_line(const std::string& file_name, int error, bool echoed) {
  if (!told_failures.insert({file_name, error}).second) return;
  std::fprintf(stderr, "%s: cannot write %s (%s): %s\n", log_time_stamp().c_str(), file_name.c_str(),
               std::strerror(error),
               echoed ? "its lines reach the console only" : "its lines are lost until it can be written again");
  std::fflush(stderr);
}

void note_written_line(const std::string& file_name) {
  if (told_failures.empty()) return;
  std::erase_if(told_failures, [&](const auto& told) { return told.first == file_name; });
}

// Appends the line to the file, whole or not at all (a full disk never leaves half a line
// for the next to follow); 0, or the error number of the failure.
int append_line(const std::string& file_name, const std::string& stamp, const std::string& text) {
  return platform::append_whole(file_name, stamp + ": " + text + "\n");
}

// Formats, trims and writes one time-stamped line to `file_name`, and to the console
// when asked, then as a trace line of `scope`. Text past `limit` bytes is cut, and said
// to be when `mark_cut`. A line of the log (`gated`) is written only when the log's gate
// admits it.
void write_stamped_line(TraceScope& scope, const std::string& file_name, size_t limit, bool mark_cut,
                        bool echo, bool gated, const char* format, va_list args) {
  // Formatted far enough past the limit that the trimming cannot hide a cut.
  std::string text = trim2(vformat_bounded(mark_cut ? FORMAT_LIMIT : limit, format, args));
  if (mark_cut && text.size() > limit) {
    text.resize(limit);
    text += LOG_CUT_MARK;
  }
  // The gate may write a line of its own: it is asked before the lock is taken.
  if (gated && !log_gate.admits(text.size())) return;
  // The server's database thread logs too, and so does its writer of saves: one line at a
  // time.
  static std::mutex writing;
  const std::lock_guard<std::mutex> lock(writing);
  std::string stamp = log_time_stamp();
  const int error = append_line(file_name, stamp, text);
  if (echo) {
    std::fprintf(stdout, "%s: %s\n", stamp.c_str(), text.c_str());
    std::fflush(stdout);
  }
  if (error != 0)
    note_unwritten_line(file_name, error, echo);
  else
    note_written_line(file_name);
  scope.log("%s: %s\n", stamp.c_str(), text.c_str());
}

}  // namespace

std::string current_log_file_name() {
  if (!log_file_name.empty()) return log_file_name;
  return program_kind == PROGRAM_SERVER ? "sv_log.txt" : "cl_log.txt";
}

const char* chat_log_name() { return program_kind == PROGRAM_SERVER ? "chat.txt" : "msglog.txt"; }

std::string log_time_stamp() { return platform::local_time_text("%d-%m-%Y %H:%M:%S"); }

void writelog(const char* format, ...) {
  TraceScope scope("writelog");
  va_list args;
  va_start(args, format);
  write_stamped_line(scope, current_log_file_name(), LOG_TEXT_LIMIT, true, true, true, format, args);
  va_end(args);
}

void writechat(const char* format, ...) {
  TraceScope scope("writechat");
  va_list args;
  va_start(args, format);
  write_stamped_line(scope, chat_log_name(), 1000, false, false, false, format, args);
  va_end(args);
}

void writelog2(const std::string& text) { writelog("%s", text.c_str()); }

TraceScope::TraceScope(const char* scope_name, bool enable) {
  enabled = (enable || trace_depth == 0) ? 1 : 0;
  ++trace_depth;
  if (!scope_name) scope_name = "";
  size_t n = strnlen(scope_name, sizeof name - 1);
  std::memcpy(name, scope_name, n);
  name[n] = 0;
  if (enabled && tracing_active()) {
    // Another thread's outermost scope (a log line of the database's thread) must not wipe
    // what the loop has traced so far.
    const bool begins_trace = trace_depth == 1 && std::this_thread::get_id() == program_thread;
    FILE* f = std::fopen(trace_path.c_str(), begins_trace ? "w" : "a");
    if (f) {
      write_prefix(f);
      std::fprintf(f, "* %s function enter\n", scope_name);
      std::fclose(f);
    }
  }
}

TraceScope::~TraceScope() {
  if (enabled && tracing_active()) {
    FILE* f = std::fopen(trace_path.c_str(), "a");
    if (f) {
      write_prefix(f);
      std::fprintf(f, "* %s function exit\n", name);
      std::fclose(f);
    }
  }
  --trace_depth;
}

void TraceScope::log(const char* format, ...) {
  if (!tracing_active()) return;
  va_list args;
  va_start(args, format);
  std::string text = vformat_bounded(100000, format, args);
  va_end(args);
  trace_text(*this, text.c_str());
}

void TraceScope::write_prefix(FILE* file) const {
  std::string stamp = log_time_stamp();
  std::fputs(stamp.c_str(), file);
  std::fputc(' ', file);
  for (int i = 1; i < trace_depth; ++i) std::fputc(' ', file);
}
