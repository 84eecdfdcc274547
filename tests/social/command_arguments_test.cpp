// The two argument readers of the slash commands: the player words' (words and decimal
// numbers, each number with its fallback) and the staff words' (a cursor of formatted-scan
// fields, hexadecimal among them). A number out of the int range is read as none, and once
// a read has failed every later one fails too.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "social/command_context.h"
#include "social/staff_arguments.h"
#include "world/creatures/player.h"

namespace {

// The player reader over a line's arguments, as the dispatcher builds it.
struct PlayerWords {
  // Members are built in the order they are declared, not as listed here, so args must stay above
  // the stream that reads it, and ctx must come last because it is made from all the others.
  explicit PlayerWords(const std::string& text) : args(text), in(args) {}
  std::string cmd = "word", args;
  std::istringstream in;
  Player player;
  CommandContext ctx{0, player, cmd, args, in, false, nullptr};
};

TEST(PlayerArguments, WordsAndNumbersInTurnWithTheirFallbacks) {
  struct Case {
    const char* label;
    const char* text;
    // No row has -1 as its number, so a -1 here can only be the fallback.
    int first;         // next_int(ctx, -1)
    // Both readers share one stream, so this word shows where the number stopped: "5abc" gives 5
    // and leaves "abc".
    const char* word;  // next_word(ctx) after it
  } cases[] = {
      {"a number and a word", "12 magery", 12, "magery"},
      {"blanks before, a sign", "   -7 x", -7, "x"},
      {"a plus sign", "+5 y", 5, "y"},
      {"digits end the number", "5abc", 5, "abc"},
      {"the largest int", "2147483647 z", INT_MAX, "z"},
      {"the smallest int", "-2147483648 z", INT_MIN, "z"},
      {"beyond the range: none, and nothing after", "2147483648 z", -1, ""},
      {"below the range", "-2147483649 z", -1, ""},
      {"not a number", "abc 5", -1, ""},
      {"nothing", "", -1, ""},
  };
  // Each row gets a fresh reader, since a failed read would spoil the rows after it.
  for (const Case& c : cases) {
    PlayerWords w(c.text);
    EXPECT_EQ(c.first, next_int(w.ctx, -1)) << c.label;
    EXPECT_EQ(c.word, next_word(w.ctx)) << c.label;
  }
}

TEST(PlayerArguments, TheNumberAWordBeginsWith) {
  EXPECT_EQ(12, leading_int("12x", 0));
  EXPECT_EQ(-3, leading_int("-3", 0));
  EXPECT_EQ(0, leading_int("x1", 0));
  // With nothing to read the fallback comes back, here 7 so that it cannot be taken for a number
  // read as 0.
  EXPECT_EQ(7, leading_int("", 7));
  EXPECT_EQ(7, leading_int("2147483648", 7)) << "beyond the range";
}

TEST(StaffArguments, DecimalFieldsOneAfterTheOther) {
  // Blanks and tabs both part the fields. The x stops the reading, and the 9 behind it is there to
  // show that the cursor does not recover.
  StaffArgs args("  12 -7\t+5 2147483647 -2147483648 x 9");
  int v[5] = {};
  // numbers() returns how many fields it read, here all five.
  EXPECT_EQ(5, args.numbers(v, 5));
  EXPECT_EQ(12, v[0]);
  EXPECT_EQ(-7, v[1]);
  EXPECT_EQ(5, v[2]);
  EXPECT_EQ(INT_MAX, v[3]);
  EXPECT_EQ(INT_MIN, v[4]);
  int next = 42;
  EXPECT_FALSE(args.number(next));
  EXPECT_EQ(42, next) << "a field not read leaves the default";
  EXPECT_FALSE(args.number(next)) << "nor is the 9 read after it";
  EXPECT_EQ("", args.rest());

  // Besides the numbers out of range, two signs in a row, a lone sign and an empty line are no
  // numbers either. Each text has its own cursor, and n must keep its 3.
  for (const char* out_of_range : {"2147483648", "-2147483649", "99999999999", "+-5", "-", ""}) {
    int n = 3;
    EXPECT_FALSE(StaffArgs(out_of_range).number(n)) << out_of_range;
    EXPECT_EQ(3, n) << out_of_range;
  }
  int n = 0;
  StaffArgs trailing("2abc");
  EXPECT_TRUE(trailing.number(n));
  EXPECT_EQ(2, n) << "text after a field is left";
  std::string word;
  // No blank is needed between fields: the number ends at the first character that is not a digit,
  // and the word begins right there.
  EXPECT_TRUE(trailing.word(word));
  EXPECT_EQ("abc", word);
}

// The result goes into an int but is compared as unsigned, because 80000504 is above INT_MAX and
// comes out negative. A minus sign wraps round at 32 bits: -1f is 0x100000000 - 0x1f = 0xffffffe1.
// The text 100000000 needs a 33rd bit and is refused.
TEST(StaffArguments, HexadecimalFieldsAreThirtyTwoBitPatterns) {
  struct Case {
    const char* text;
    bool read;
    unsigned value;
  } cases[] = {
      {"1ff", true, 0x1ff},
      {"0x1F", true, 0x1f},
      {"  21f rest", true, 0x21f},
      {"80000504", true, 0x80000504},
      {"ffffffff", true, 0xffffffff},
      {"-1", true, 0xffffffff},
      {"-1f", true, 0xffffffe1},
      {"100000000", false, 0},
      {"ffffffffff", false, 0},
      {"zz", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    int v = 0;
    EXPECT_EQ(c.read, StaffArgs(c.text).hex(v)) << c.text;
    // The value in a refused row is only a filler, so it is not compared.
    if (c.read) {
      EXPECT_EQ(c.value, static_cast<unsigned>(v)) << c.text;
    }
  }
}

TEST(StaffArguments, LettersWordsAndTheRestOfTheLine) {
  StaffArgs spawn("1ff 3 e 0 1");
  int code = 0, count = 0, boss = -1, large = -1;
  char align = 0;
  // The && chain reads from left to right and stops at the first failure, so each reader meets its
  // own field: hexadecimal, decimal, letter and two more decimals.
  EXPECT_TRUE(spawn.hex(code) && spawn.number(count) && spawn.letter(align) && spawn.number(boss) &&
              spawn.number(large));
  EXPECT_EQ(0x1ff, code);
  EXPECT_EQ(3, count);
  EXPECT_EQ('e', align);
  EXPECT_EQ(0, boss);
  EXPECT_EQ(1, large);
  char none = 'q';
  // The line is used up, so the read fails and the letter keeps its default.
  EXPECT_FALSE(spawn.letter(none));
  EXPECT_EQ('q', none);

  StaffArgs ban("3   griefing  and  more  ");
  int id = -1;
  EXPECT_TRUE(ban.number(id));
  EXPECT_EQ(3, id);
  // rest() trims both ends and uses up the line, so a second call gives an empty text.
  EXPECT_EQ("griefing  and  more", ban.rest()) << "inner blanks kept";
  EXPECT_EQ("", ban.rest()) << "nothing left";

  StaffArgs words("Big  Bad\tWolf");
  std::string title;
  // Reading word by word loses the spacing: two blanks and a tab become single blanks, whereas
  // rest() keeps them.
  for (std::string w; words.word(w);) title += (title.empty() ? "" : " ") + w;
  EXPECT_EQ("Big Bad Wolf", title);
}

}  // namespace
