/*
 * Counts failed attempts, with a set telling new kinds from repeats.
 */
#include "server/failure_tally.h"

bool FailureTally::count(const std::string& what, int error) {
  ++attempts_;
  return said_.insert({what, error}).second;
}

int FailureTally::end() {
  // Copied first, as the reset below wipes it.
  const int attempts = attempts_;
  attempts_ = 0;
  said_.clear();
  return attempts;
}
