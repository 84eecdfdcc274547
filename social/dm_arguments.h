#pragma once
// Reading the numbers of a dungeon master's command text the way a formatted scan reads
// them: leading blanks skipped, one field after the other until one cannot be read, text
// after the last field ignored. Values beyond the range of an int are held at its limits,
// so that no command does arithmetic on an overflowed number.
#include <string>

// A cursor over the text, one field at a time; once a field fails, later ones fail too.
class ArgScanner {
 public:
  explicit ArgScanner(const std::string& text) : p_(text.c_str()) {}
  // A whole number in the base (blanks before it skipped).
  bool number(int& out, int base = 10);
  // The next character that is not a blank.
  bool letter(char& out);

 private:
  const char* p_;
  bool failed_ = false;
};

// Up to `max` whole numbers (decimal, or hexadecimal with base 16) from the start of the
// text into `out`; how many were read. Fields not read keep what `out` held.
int scan_numbers(const std::string& text, int* out, int max, int base = 10);
// The leading number of the text as the C library's atoi reads it, held to the int range;
// 0 when the text does not begin with one.
int leading_number(const std::string& text);
// A player slot 0-4 whose player is in the game.
bool usable_player_id(int id);
// The common answer to an id that is not one.
void reply_id_unusable(int sender);
// Stats and skills set by a dungeon master are held to 0..MAX_SET_STAT: the rules multiply
// them with one another, and a value near the int range would overflow there.
constexpr int MAX_SET_STAT = 10000;
int held_stat(int value);
