#pragma once
// etc/houses.txt: the accounts that own a house, one a line. The house itself is the
// squares whose hook names the account (services/house_squares.h).
#include <string>

// A line of the file, trimmed, is the account name exactly; false when the file cannot be
// read.
bool has_house(const std::string& account);
// Adds the account at the end of the file unless it is listed already. The file is
// replaced whole, so a killed server never leaves part of a name in it; an empty name or
// one holding a line break is refused with a log line.
void add_house_to_file(const std::string& account);
