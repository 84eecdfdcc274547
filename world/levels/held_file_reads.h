#pragma once
// The reads of level files that could not be read when their level loaded, tried again on
// a thread of their own: a failing disk may take long to answer each try, and the loop
// does not wait for it. The reads are made one at a time in the order asked; each answer
// waits, by the ticket its ask returned, until the loop takes it.
#include <cstdint>
#include <optional>
#include <string>

struct HeldFileAnswer {
  std::optional<std::string> bytes;  // the file's newest content (the store's first)
  int error = 0;                     // the system's error number when nothing was read
};

// Asks for a read of the file: the ticket of its answer (never 0).
uint64_t ask_held_file_read(const std::string& path);
// The answer of the ticket's read once it has come; taken, it is gone.
std::optional<HeldFileAnswer> take_held_file_answer(uint64_t ticket);
// The ticket's read is no longer wanted: its answer is thrown away (a level unloaded).
void drop_held_file_read(uint64_t ticket);
// Waits until every read asked has been answered (tests).
void wait_for_held_file_reads();
