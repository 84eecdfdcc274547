#pragma once
// Message colours: the one-byte codes a message text ("M", "P", "O" lines) may carry, most
// often as its first byte, which colour the rest of the line in the client's message log.
// They are bytes of the wire, so server and client must read them alike: the palette is
// the client's, and the server picks a colour for each kind of message from it.
#include <cstdint>

// The client's palette, by the colour it draws (9 to 12 and 16 to 29; 22 also opens a
// keyword and 29 closes one).
constexpr char COLOUR_YELLOW_GREEN = 9, COLOUR_PALE_VIOLET = 10, COLOUR_PERIWINKLE = 11, COLOUR_LIGHT_GREY = 12;
constexpr char COLOUR_WHITE = 16, COLOUR_LIGHT_YELLOW = 17, COLOUR_SKY_BLUE = 18, COLOUR_RED = 19;
constexpr char COLOUR_ORANGE = 20, COLOUR_LIGHT_GREEN = 21, COLOUR_LILAC = 22, COLOUR_TEAL = 23;
constexpr char COLOUR_GREY = 24, COLOUR_CORAL = 25, COLOUR_LIME = 26, COLOUR_GOLD = 27, COLOUR_PURPLE = 28;
constexpr char COLOUR_GREEN = 29;
// A keyword, which the player may click in the log, opens with lilac and usually closes
// with green; any other colour closes it too.
constexpr char KEYWORD_OPEN = COLOUR_LILAC, KEYWORD_CLOSE = COLOUR_GREEN;
// Not colours: the rest of the text is written in runes, or again in the plain font.
constexpr char FONT_RUNES = 31;
constexpr char FONT_PLAIN = 30;
// In a text window's text (the same byte): where the window breaks its line.
constexpr char WINDOW_LINE_BREAK = 31;

constexpr bool is_colour_code(uint8_t c) {
  return (c >= COLOUR_YELLOW_GREEN && c <= COLOUR_LIGHT_GREY) || (c >= COLOUR_WHITE && c <= COLOUR_GREEN);
}

// What the server colours with them.
constexpr char COLOUR_DEFAULT = COLOUR_GREY;           // game messages
constexpr char COLOUR_PARTY = COLOUR_TEAL;             // emotes and party chat
constexpr char COLOUR_WARNING = COLOUR_RED;            // harm coming, a limit reached, a refusal
constexpr char COLOUR_DEATH = COLOUR_RED;              // who died, and how
constexpr char COLOUR_BAN = COLOUR_RED;                // a player banned, told to everyone
constexpr char COLOUR_NOTICE = COLOUR_RED;             // a pet's low loyalty
constexpr char COLOUR_PROGRESS = COLOUR_SKY_BLUE;      // experience, levels, skills, quest kills
constexpr char COLOUR_QUEST = COLOUR_SKY_BLUE;         // quest texts
constexpr char COLOUR_ARENA = COLOUR_SKY_BLUE;         // what a player does in an arena
constexpr char COLOUR_PET = COLOUR_LIGHT_GREEN;        // a pet's levels
constexpr char COLOUR_TROPHY = COLOUR_YELLOW_GREEN;    // a trophy taken from a kill
constexpr char COLOUR_HAPPY_HOUR = COLOUR_PURPLE;      // the happy hour's news
constexpr char COLOUR_WHISPER = COLOUR_LILAC;          // a whisper, to its recipient
constexpr char COLOUR_DICE = COLOUR_SKY_BLUE;          // a dice roll, to those who see it
constexpr char COLOUR_DM_SPEECH = COLOUR_LIGHT_GREEN;  // a dungeon master speaking to everyone
// The flag game: a flag stolen, returned, captured.
constexpr char COLOUR_FLAG_STOLEN = COLOUR_RED, COLOUR_FLAG_RETURNED = COLOUR_ORANGE,
               COLOUR_FLAG_CAPTURED = COLOUR_TEAL;
