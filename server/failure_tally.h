#pragma once
// A failure that repeats until its cause is gone (a full or read-only disk under a save
// that is tried again): each kind of it (what failed, and the system's error number) is
// said once, every attempt is counted, and the success that ends it is said with the count,
// so that the log names the cause without a line on every attempt.
#include <set>
#include <string>
#include <utility>

class FailureTally {
 public:
  // A failed attempt, counted: true when its kind is new since the last success (the
  // caller says it then, with its cause).
  bool count(const std::string& what, int error);
  // A success: the failed attempts since the last one (0 when none, and nothing to say);
  // the tally starts anew.
  int end();
  bool failing() const { return attempts_ > 0; }

 private:
  std::set<std::pair<std::string, int>> said_;
  int attempts_ = 0;
};
