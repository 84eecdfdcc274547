// Arbitrary cron.txt text through the job reader, then the due jobs at a few game and real
// times. Nothing may crash or trip a sanitizer, no line makes more than one job, and every
// job has a function to call.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "social/cron.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Cron table;
  const int jobs = table.load_text(text);
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (jobs < 0 || static_cast<size_t>(jobs) > lines) std::abort();
  for (const CronJob& job : table.jobs())
    if (job.function.empty() || (job.kind != 'E' && job.kind != 'R')) std::abort();
  LocalTime t;
  for (int minute = 0; minute < 1440; minute += 97) {
    t.minute = minute % 60;
    t.hour = minute / 60;
    t.month = minute % 12;
    t.day = 1 + minute % 31;
    t.weekday = minute % 7;
    if (table.due_jobs('E', t.hour, t.minute, minute % 8, t).size() > table.jobs().size()) std::abort();
    if (table.due_jobs('R', t.hour, t.minute, minute % 8, t).size() > table.jobs().size()) std::abort();
  }
  return 0;
}
