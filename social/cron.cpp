/*
 * Reads timed jobs from a tab-separated text and calls their script functions by name when their
 * time comes. Loading builds the job list line by line, and a timer pass then picks the jobs whose
 * lists all match the clock of the asked kind. An empty list matches every value, which is how a
 * job leaves a field open. The last real minute is remembered between passes, so the real-clock
 * jobs of one minute run once.
 */
#include "social/cron.h"

#include <cstdio>

#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/calendar.h"
#include "platform/textfile.h"
#include "services/game_clock.h"
#include "services/script_hooks.h"

Cron cron;

namespace {

constexpr size_t CRON_FIELDS = 7;

// A piece is taken only in the form "%d" prints for its value: no sign but '-', no blanks,
// no leading zeros, and within the int range.
bool plain_integer(const std::string& piece, int& out) {
  // The longest int, "-2147483648", has 11 characters; anything longer is turned away before it is
  // scanned.
  if (piece.empty() || piece.size() > 11) return false;
  long long value = 0;
  if (std::sscanf(piece.c_str(), "%lld", &value) != 1) return false;
  if (value < -2147483648LL || value > 2147483647LL) return false;
  // Printing the value back and comparing refuses what the scan lets through, such as "+5", "05",
  // "5x" and "-0".
  if (std::to_string(value) != piece) return false;
  out = static_cast<int>(value);
  return true;
}

// Empty fields are kept, so "a\t\tb" gives three and the later ones hold their positions.
std::vector<std::string> tab_fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

bool read_job(const std::string& raw, CronJob& job) {
  const size_t first = raw.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  const size_t last = raw.find_last_not_of(" \t\r\n\v\f");
  const std::string line = raw.substr(first, last - first + 1);
  if (line[0] == '#') return false;
  const std::vector<std::string> f = tab_fields(line);
  // Trailing tabs were trimmed above, so a line that ends before its function has too few fields.
  // The empty test catches one with more text after a blank function.
  if (f.size() < CRON_FIELDS || f[6].empty()) return false;
  // Anything but "R" or "r" makes a game-clock job.
  job.kind = f[0] == "R" || f[0] == "r" ? 'R' : 'E';
  // A field with no plain number in it, such as "*", leaves its list empty and so matches any
  // value. The lists are appended to, so the job passed in must be a fresh one.
  Cron::parse_field(job.minutes, f[1]);
  Cron::parse_field(job.hours, f[2]);
  Cron::parse_field(job.days, f[3]);
  Cron::parse_field(job.months, f[4]);
  Cron::parse_field(job.weekdays, f[5]);
  job.function = f[6];
  return true;
}

}  // namespace

LocalTime read_local_time() {
  LocalTime t;
  int year = 0;
  const std::string text = platform::local_time_text("%M %H %d %m %w %Y");
  if (std::sscanf(text.c_str(), "%d %d %d %d %d %d", &t.minute, &t.hour, &t.day, &t.month, &t.weekday, &year) != 6)
    return t;
  // The calendar text counts months from 1, the jobs from 0.
  t.month -= 1;
  // Every month is given 31 days, so the stamp is good for telling minutes apart but not for
  // measuring time. From 31 January 23:59 to 1 February 00:00 it grows by 1, from 30 April 23:59
  // to 1 May 00:00 by 1441.
  t.minute_stamp = ((((static_cast<long long>(year) * 12 + t.month) * 31 + t.day) * 24 + t.hour) * 60) + t.minute;
  return t;
}

std::string Cron::file_path() { return get_server_dir_path("sdat", "cron.txt"); }

void Cron::parse_field(std::vector<int>& out, const std::string& field) {
  std::string text = field;
  if (!text.empty() && text.front() == '"') text.erase(0, 1);
  if (!text.empty() && text.back() == '"') text.pop_back();
  size_t start = 0;
  // With "0,30" the start goes 0, 2, 5 and the loop ends past the size of 4. The last piece has no
  // comma after it, so the size stands in for one.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    int value = 0;
    if (plain_integer(text.substr(start, comma - start), value)) out.push_back(value);
    start = comma + 1;
  }
}

bool Cron::matches(const std::vector<int>& list, int value) {
  if (list.empty()) return true;
  for (int v : list)
    if (v == value) return true;
  return false;
}

int Cron::load() {
  const auto lines = platform::read_text_lines(file_path());
  if (!lines) return 0;
  std::string text;
  for (const std::string& line : *lines) text += line + "\n";
  return load_text(text);
}

int Cron::load_text(const std::string& text) {
  std::vector<CronJob> jobs;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    CronJob job;
    if (read_job(text.substr(start, end - start), job)) jobs.push_back(std::move(job));
    start = end + 1;
  }
  // The new list is complete before it replaces the old one. Pointers handed out by due_jobs end
  // their life here.
  jobs_ = std::move(jobs);
  return static_cast<int>(jobs_.size());
}

std::vector<const CronJob*> Cron::due_jobs(char kind, int game_hour, int game_minute, int moon,
                                           const LocalTime& now) const {
  std::vector<const CronJob*> due;
  for (const CronJob& job : jobs_) {
    // Game-clock jobs are tested on hour, minute and moon phase only; their days and months are
    // ignored.
    if (kind == 'E') {
      if (job.kind == 'E' && matches(job.hours, game_hour) && matches(job.minutes, game_minute) &&
          matches(job.weekdays, moon))
        due.push_back(&job);
    } else if (job.kind == kind && matches(job.hours, now.hour) && matches(job.minutes, now.minute) &&
               matches(job.days, now.day) && matches(job.months, now.month) && matches(job.weekdays, now.weekday)) {
      due.push_back(&job);
    }
  }
  return due;
}

int Cron::run_due_jobs(char kind) {
  const LocalTime now = read_local_time();
  if (kind != 'E') {
    // Seconds made up after a stalled pass must not run the minute's jobs twice.
    if (now.minute_stamp == last_real_minute_) return static_cast<int>(jobs_.size());
    // Noted before the scripts run. Only the present minute is looked at, so jobs of a minute that
    // had no pass are not made up later.
    last_real_minute_ = now.minute_stamp;
  }
  // Names are copied first: a job's script may reload the table.
  std::vector<std::string> functions;
  for (const CronJob* job : due_jobs(kind, get_hour(), get_min(), moon_phase, now)) functions.push_back(job->function);
  for (const std::string& function : functions) {
    if (kind == 'E')
      writelog("running cron script ZYT TIME [%s]", function.c_str());
    else
      writelog("running cron script IRL TIME [%s]", function.c_str());
    script_call_named(function);
  }
  return static_cast<int>(jobs_.size());
}
