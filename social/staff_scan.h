#pragma once
// The staff commands' "scan" form: the first whole number of a command's text, blanks
// before it skipped and whatever follows it ignored ("2abc" reads 2).
#include <optional>
#include <string_view>

// The number; nothing when the text does not begin with one or it does not fit an int
// (a value no command could use is no number at all, rather than a clamped one).
std::optional<int> scan_first_int(std::string_view text);
