#pragma once
// Line handling shared by the level's text files.
#include <string>
#include <string_view>
#include <vector>

// The lines of a text, split at each LF; one CR before an LF goes with it (files may come
// from Windows). A last line without an LF counts; an empty text has no lines.
std::vector<std::string_view> split_text_lines(std::string_view text);

// The text with CR, LF and NUL made into '_', so that a text written into a field can
// never end its line early or start a line of its own.
std::string one_line(std::string_view text);
// The same, appended to `out`.
void append_one_line(std::string& out, std::string_view text);
