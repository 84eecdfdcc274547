#pragma once
// The one-byte codes inside message texts: colours (9 to 12 and 16 to 29), a keyword's
// start (22, lilac) and usual end (29, green), and the two fonts. Every colour code ends an
// open keyword; the font codes do not. All other bytes are characters.
#include <cstdint>

constexpr uint8_t CODE_YELLOW_GREEN = 9, CODE_PALE_VIOLET = 10, CODE_PERIWINKLE = 11, CODE_LIGHT_GREY = 12;
constexpr uint8_t CODE_WHITE = 16;  // starts every new message
constexpr uint8_t CODE_KEYWORD = 22, CODE_KEYWORD_END = 29;
constexpr uint8_t CODE_MSG_FONT = 30, CODE_RUNES_FONT = 31;

constexpr bool is_colour_code(uint8_t c) { return (c >= 9 && c <= 12) || (c >= 16 && c <= 29); }
