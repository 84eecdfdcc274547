#pragma once
// Adding one line to a text file that people also edit by hand.
#include <string>

// Appends `line` and a line end to the file (made when missing). A last line written by
// hand without its line end is ended first, so that the two never run together. False
// when the file cannot be opened or written.
bool append_line(const std::string& path, const std::string& line);
