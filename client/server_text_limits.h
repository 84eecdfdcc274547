#pragma once
// The longest texts from the server the client keeps: each many times what the bundled
// world needs (level names of 16 characters, titles of a few words, books of a few
// hundred bytes), so that any real world fits, while a server's text of a megabyte costs
// the display no more than this. A longer text is cut to its first this many bytes.
#include <cstddef>

constexpr size_t MAX_LEVEL_NAME_TEXT = 100;
constexpr size_t MAX_TITLE_TEXT = 100;
constexpr size_t MAX_BOOK_TEXT = 100000;
