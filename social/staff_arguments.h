#pragma once
// The arguments of a staff word (the game masters' and the dungeon masters' sets). The
// staff write their commands as a formatted scan reads them: numbers in a row, creature and
// item codes in hexadecimal, a single letter for a mode ("spawn 1ff 3 e", "spa cod 1 x 21f"),
// text after the last field ignored; some words take a different action by how many numbers
// were given ("send id x y [z]"). So they are read by a cursor over the text, field after
// field, each field saying whether it was read and leaving the handler's default when not.
// The player words, blank-separated words and decimal numbers each with its fallback, have
// their own reader (command_context.h).
//
// Blanks before a field are skipped. A field that cannot be read fails, and once one has
// failed every later one fails too. A decimal number beyond the int range, or a
// hexadecimal one beyond 32 bits, cannot be read: no command does arithmetic on a number it
// could not hold.
#include <string>
#include <string_view>

class StaffArgs {
 public:
  explicit StaffArgs(std::string_view text) : text_(text) {}
  // A decimal whole number, with an optional sign.
  bool number(int& out);
  // Hexadecimal digits, with an optional sign and "0x", as a 32-bit pattern: the way item
  // codes with their high flag bits are written ("80000504" is a code, not an overflow).
  bool hex(int& out);
  // The next character that is not a blank.
  bool letter(char& out);
  // The next blank-separated word.
  bool word(std::string& out);
  // Up to `max` decimal numbers into `out`; how many were read (those not read keep what
  // `out` held).
  int numbers(int* out, int max);
  // All that is left, the blanks around it removed; "" once a field has failed.
  std::string rest();

 private:
  void skip_blanks();
  bool fail();

  std::string_view text_;
  size_t pos_ = 0;
  bool failed_ = false;
};

// A player slot 0-4 whose player is in the game.
bool usable_player_id(int id);
// The common answer to an id that is not one.
void reply_id_unusable(int sender);
// Stats and skills set by a dungeon master are held to 0..MAX_SET_STAT: the rules multiply
// them with one another, and a value near the int range would overflow there.
constexpr int MAX_SET_STAT = 10000;
int held_stat(int value);
