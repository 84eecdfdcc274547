#pragma once
// The log file, the chat log and the trace file. Each call opens its file, writes one
// line and closes it again, so every line is on disk before the call returns. A line is
// written whole or not at all: one the file does not take (it cannot be opened, the disk
// is full) is lost to the file; the log's lines reach the console all the same, and the
// console is told on its error stream once of each kind of failure of each file, and
// whether its lines reach it. Callers are never told.
#include <atomic>
#include <cstdio>
#include <string>

#include "common/strings.h"

// The log file. When left empty it is "sv_log.txt" in the server and "cl_log.txt" in
// the client (by program_kind), in the working folder.
extern std::string log_file_name;
// The tracing switch, off at start: the loop turns it (/trace) while the server's other
// threads (the database's, the save writer) read it.
extern std::atomic<bool> trace_on;
extern std::string trace_path; // trace file, set before any thread starts; while empty nothing is traced
extern thread_local int trace_depth;  // number of trace scopes now open on this thread

// True while trace lines are written. Callers test it before building costly trace texts.
inline bool tracing_active() { return trace_on && !trace_path.empty(); }

// The log file actually written (log_file_name or the program's default).
std::string current_log_file_name();
// "chat.txt" in the server, "msglog.txt" in the client.
const char* chat_log_name();

// One time-stamped line to the log file, the console and the trace; the text is trimmed.
// Text beyond LOG_TEXT_LIMIT bytes is cut there and LOG_CUT_MARK put after it, so that
// nothing a peer sends can make one line long.
inline constexpr size_t LOG_TEXT_LIMIT = 1000;
inline constexpr const char* LOG_CUT_MARK = " [cut]";
void writelog(const char* format, ...) DREL_PRINTF(1, 2);
// One time-stamped line to the chat log and the trace (cut to 999 bytes, trimmed).
void writechat(const char* format, ...) DREL_PRINTF(1, 2);
// The scripts' form of writelog: the text is written as it is ('%' is no format).
void writelog2(const std::string& text);

// Local time as "%d-%m-%Y %H:%M:%S".
std::string log_time_stamp();

// Lives on the stack of the function it traces; writes enter and exit lines to the trace
// file while tracing is on. Frequently called functions open it with `enabled` false so
// that only outermost calls show up. An outermost scope of the thread the program started
// on begins the trace file anew; the other threads' scopes only add to it.
class TraceScope {
 public:
  explicit TraceScope(const char* name, bool enabled = true);
  ~TraceScope();
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

  // A free text line attributed to this scope (whatever `enabled` says).
  void log(const char* format, ...) DREL_PRINTF(2, 3);
  // Time stamp, one blank, and one more blank per open scope above the first.
  void write_prefix(FILE* file) const;

  int enabled;
  char name[50];
};
