#pragma once
// The client's login line: "C" and 18 further words separated by blanks, which name the
// account, its password, the character, the dungeon-master password, the client's program,
// the machine, whether a new character is made (with its look, class, gender and race)
// and whether a dungeon master logs on hidden; word 1 is the client's login version
// (common/login_protocol.h). Words 8 to 10, 15 and 16 are not read.
#include <cstddef>
#include <string>
#include <string_view>

constexpr int LOGIN_LINE_WORDS = 19;
// The longest word of the line that is read. A client's words are names, passwords, a
// program's file name and a machine's number, far shorter; longer ones would only grow the
// log, which records several of them at each login.
constexpr size_t LOGIN_WORD_BYTES = 128;

struct LoginLine {
  unsigned version = 0;     // word 1, hexadecimal; 0 when it is none
  std::string account;      // word 2
  std::string password;     // word 3
  std::string character;    // word 4
  std::string dm_password;  // word 5; "x" when none
  std::string program;      // word 6, only logged
  std::string machine_id;   // word 7
  bool new_character = false;  // word 11 is not "0"
  std::string avatar;       // word 12, hexadecimal tile code
  std::string cls;          // word 13, decimal class number
  std::string gender;       // word 14, 'M' or 'F'
  bool hidden = false;      // word 17 read as a number is not 0
  std::string race;         // word 18, decimal race number
};

// Reads the first 19 words of the line (further words are ignored); false when the line
// has fewer, or one of them is longer than LOGIN_WORD_BYTES (a client of another version).
bool parse_login_line(std::string_view line, LoginLine& out);
