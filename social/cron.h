#pragma once
// Timed script jobs: each line of "cron.txt" in the server's data folder names a script
// function and the minutes, hours, days, months and weekdays at which it runs, by the game
// clock ('E', its weekdays the moon's phase) or by the machine's clock ('R'). The timers ask
// for the due jobs once a game minute and once a real minute. Nothing is saved.
#include <string>
#include <vector>

struct CronJob {
  char kind = 'E';  // 'R' real clock, 'E' game clock
  std::vector<int> minutes;
  std::vector<int> hours;
  std::vector<int> days;     // 1-31, real clock only
  std::vector<int> months;   // 0-11, real clock only
  std::vector<int> weekdays;  // real clock 0 (Sunday)-6; game clock the moon phase 0-7
  std::string function;
};

// The machine's local time as the jobs read it.
struct LocalTime {
  int minute = 0, hour = 0, day = 1, month = 0, weekday = 0;
  long long minute_stamp = 0;  // minutes since the year 0, to tell one minute from the next
};
LocalTime read_local_time();

class Cron {
 public:
  virtual ~Cron() = default;

  // Replaces the table with the file's jobs and returns their number; when the file cannot
  // be read, 0 and the table is kept.
  int load();
  // The same from the text of a file.
  int load_text(const std::string& text);
  // Runs every due job of the kind and returns the size of the table. A real-clock pass
  // runs at most once in a minute of the machine's clock, however late the timer comes.
  int run_due_jobs(char kind);
  // The due jobs of the kind at the game minute and moon phase and the local time.
  std::vector<const CronJob*> due_jobs(char kind, int game_hour, int game_minute, int moon, const LocalTime& now) const;

  // Appends the values of a list field: plain decimal integers only.
  static void parse_field(std::vector<int>& out, const std::string& field);
  // True when the list is empty or holds the value.
  static bool matches(const std::vector<int>& list, int value);

  const std::vector<CronJob>& jobs() const { return jobs_; }
  static std::string file_path();

 private:
  std::vector<CronJob> jobs_;
  long long last_real_minute_ = -1;
};

extern Cron cron;

