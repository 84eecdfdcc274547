#pragma once
// The longest texts from the server the client keeps: each many times what the bundled
// world needs (level names of 16 characters, titles of a few words, books of a few
// hundred bytes), so that any real world fits, while a server's text of a megabyte costs
// the display no more than this. A longer text is cut to its first this many bytes.
#include <cstddef>

constexpr size_t MAX_LEVEL_NAME_TEXT = 100;
constexpr size_t MAX_TITLE_TEXT = 100;
constexpr size_t MAX_BOOK_TEXT = 100000;
// A being's name ("i" lines, whisperers, the player's own): the server makes player names
// of at most 30 characters, and the longest a world's scripts give, with the quest marker
// and the "=" of one who hears, stays within this.
constexpr size_t MAX_NAME_TEXT = 64;
// What a recipe needs, as its crafting entry ("c") says it: a few ingredients' names.
constexpr size_t MAX_RECIPE_TEXT = 1000;
