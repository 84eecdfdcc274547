/*
 * Runs the string helpers on short literal texts and compares the results with literal answers,
 * most of them at the edges: empty text, a match at either end, a byte just outside a range. The
 * helpers come in two kinds, those that return a new string and those that edit a char array in
 * place, so the latter get writable local arrays. The hexadecimal reader is measured against
 * sscanf itself, and the line reader against a file written to a TempDir. The tests share no state
 * and can run in any order.
 */
#include "common/strings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "temp_dir.h"

namespace {

// In each row count is the number of separators found, one less than the number of fields, so
// empty text still gives one empty field.
struct SplitCase {
  std::string text, sep;
  std::vector<std::string> fields;
  int count;
};

TEST(Split, FieldsAndSeparatorCount) {
  const SplitCase cases[] = {
      {"a==b", "=", {"a", "", "b"}, 2},
      {"a=", "=", {"a", ""}, 1},
      {"=a", "=", {"", "a"}, 1},
      {"abc", ";", {"abc"}, 0},
      {"", "=", {""}, 0},
      {"a::b::c", "::", {"a", "b", "c"}, 2},
      {":::", "::", {"", ":"}, 1},  // occurrences do not overlap
      {"a\tb\t\tc", "\t", {"a", "b", "", "c"}, 3},
  };
  for (const auto& c : cases) {
    // The vector starts with an old entry to prove that split replaces the contents instead of
    // adding to them.
    std::vector<std::string> out{"stale"};
    EXPECT_EQ(c.count, split(c.text, c.sep, out)) << c.text;
    EXPECT_EQ(c.fields, out) << c.text;
  }
}

// With ci set the search ignores case; with ww set a match counts only as a whole word, so
// "category" keeps its "cat" while "cat/cat" changes twice.
struct ReplaceCase {
  std::string from, to, text;
  bool ci, ww;
  std::string want;
};

// A match found without regard to case passes its capital on: "Cat" turns "dog" into "Dog". An
// empty search text returns the input unchanged. In "aabb" the middle "ab" becomes "b", giving
// "abb"; a new search from the start would find another "ab" and end at "bb".
TEST(ReplaceAll, Cases) {
  const ReplaceCase cases[] = {
      {"cat", "dog", "Cat and cat", true, false, "Dog and dog"},
      {"cat", "dog", "Cat and cat", false, false, "Cat and dog"},
      {"cat", "dog", "category", false, true, "category"},
      {"cat", "dog", "the cat, sat", false, true, "the dog, sat"},
      {"cat", "dog", "cat/cat", false, true, "dog/dog"},
      {"a", "aa", "aaa", false, false, "aaaaaa"},
      {"ab", "b", "aabb", false, false, "abb"},  // inserted text is not searched again
      {"CAT", "Dog", "concatenate CAT", true, true, "concatenate Dog"},
      {"x", "", "axbxc", false, false, "abc"},
      {"", "y", "abc", false, false, "abc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.want, replace_all(c.from, c.to, c.text, c.ci, c.ww)) << c.text << " " << c.from;
}

// The order matters for a backslash followed by a quote. Doubling the backslash first and then
// escaping the quote leaves three backslashes before it. The other order would double the quote's
// own backslash too, leaving four, an even number that no longer escapes the quote.
TEST(AddSlashes, BackslashesFirstThenQuotes) {
  EXPECT_EQ("O\\'Brien", add_slashes("O'Brien"));
  EXPECT_EQ("a\\\\\\'b", add_slashes("a\\'b"));
}

// The two ends differ: a vertical tab stays at the front but goes at the back. Quotes are stripped
// only when the second argument is true, and then nested kinds go as well.
TEST(Trim, LeadingRunTrailingWhiteSpaceAndQuotes) {
  EXPECT_EQ("x y", trim2("\tx y \n"));
  EXPECT_EQ("\vx", trim2("\vx"));  // vertical tab is not in the leading run
  EXPECT_EQ("x", trim2("x\v\f\r"));
  EXPECT_EQ("", trim2(" \t\r\n "));
  EXPECT_EQ("value", trim2("\"value\" ", true));
  EXPECT_EQ("it", trim2(" '\"it\"' ", true));
  EXPECT_EQ("\"value\"", trim2("\"value\" "));
  char buf[] = "  \r\n  hello  world \t\r\n";
  trim_buffer(buf);
  EXPECT_STREQ("hello  world", buf);
  char blank[] = "   ";
  trim_buffer(blank);
  EXPECT_STREQ("", blank);
}

// The symbols in the first line are direct neighbours of the letter ranges, such as '@' before 'A'
// and '{' after 'z', so a range test that is off by one would change them.
TEST(Case, OnlyAsciiLettersChange) {
  EXPECT_EQ("{|}~\x7f@[`", to_upper("{|}~\x7f@[`"));
  EXPECT_EQ("ABC1\xe9", to_upper("abC1\xe9"));
  EXPECT_EQ("abc1", to_lower("ABc1"));
  EXPECT_EQ("", capitalise_first_letter(""));
  EXPECT_EQ("Bob smith", capitalise_first_letter("bob smith"));
  EXPECT_EQ("1bob", capitalise_first_letter("1bob"));
}

TEST(Underscores, BothDirections) {
  EXPECT_EQ("Old_Tom_", add_us2("Old Tom "));
  EXPECT_EQ("Old Tom ", rm_us2("Old_Tom_"));
  char buf[] = "a b_c";
  spaces_to_underscores(buf);
  EXPECT_STREQ("a_b_c", buf);
  underscores_to_spaces(buf);
  EXPECT_STREQ("a b c", buf);
}

// Empty text passes both character tests, so a caller that needs some content must check for that
// itself. The list search is exact about case.
TEST(Tests, AlphanumericPrintableAndLists) {
  EXPECT_TRUE(is_alphanumeric(""));
  EXPECT_TRUE(is_alphanumeric("Abc123"));
  EXPECT_FALSE(is_alphanumeric("ab c"));
  EXPECT_FALSE(is_alphanumeric("caf\xe9"));
  EXPECT_TRUE(is_printable(""));
  EXPECT_TRUE(is_printable("Hello, world! ~"));
  EXPECT_FALSE(is_printable("caf\xe9"));
  EXPECT_FALSE(is_printable("a\x7f"));
  EXPECT_FALSE(is_printable("a\tb"));
  EXPECT_TRUE(string_in_vector({"Bob", "Ann"}, "Ann"));
  EXPECT_FALSE(string_in_vector({"Bob", "Ann"}, "ann"));
  EXPECT_FALSE(string_in_vector({}, ""));
  EXPECT_EQ("Bob", strip_clan_tag("Bob[KNI]"));
  EXPECT_EQ("Bob", strip_clan_tag("Bob"));
  EXPECT_TRUE(is_whole_word_at("cat", 0, 3));
  EXPECT_TRUE(is_whole_word_at("(cat)", 1, 3));
  EXPECT_FALSE(is_whole_word_at("cats", 0, 3));
  EXPECT_FALSE(is_whole_word_at("scat", 1, 3));
}

// Reading stops at the first character that does not fit, so "1a2b:ff" gives 0x1a2b, and text
// without a leading number gives 0. A decimal number too large for an int becomes the largest int.
TEST(Numbers, ConversionsAndHex) {
  EXPECT_EQ("-42", int_to_str(-42));
  EXPECT_EQ(12, str_to_int("12abc"));
  EXPECT_EQ(-7, str_to_int("  -7"));
  EXPECT_EQ(0, str_to_int("abc"));
  EXPECT_EQ(2147483647, str_to_int("99999999999"));
  EXPECT_FLOAT_EQ(1.5f, str_to_float("1.5x"));
  EXPECT_FLOAT_EQ(0.0f, str_to_float("x"));
  EXPECT_EQ(0xFFFFFFFFu, parse_hex("FFFFFFFF"));
  EXPECT_EQ(0xFFFFFFFFu, parse_hex("ffffffff"));
  EXPECT_EQ(0u, parse_hex(""));
  EXPECT_EQ(0u, parse_hex("zz"));
  EXPECT_EQ(0x1a2bu, parse_hex("1a2b:ff"));
  EXPECT_EQ('a', first_char("abc"));
  EXPECT_EQ(0, first_char(""));
}

// The short plain codes read without sscanf read as sscanf reads them, and every other
// text still goes to sscanf.
TEST(Conversions, HexReadsAsScanfReads) {
  for (const char* text : {"0", "7", "101", "00000101", "1f3", "FfFf", "80000000", "ffffffff", "123456789",
                           "0x1f", " 1f", "-1", "+a", "1g", "g1", "1 2", "fffffffff"}) {
    // sscanf leaves v alone when nothing matches, so its return value decides: "1g" reads as 1,
    // while "g1" must give 0.
    unsigned int v = 0;
    const uint32_t expected = std::sscanf(text, "%x", &v) == 1 ? v : 0;
    EXPECT_EQ(expected, parse_hex(text)) << text;
  }
}

TEST(Format, SprintfToStringCutsLongOutput) {
  EXPECT_EQ("x=5 y=ab", sprintf_to_string("x=%d y=%s", 5, "ab"));
  std::string big(150000, 'q');
  std::string out = sprintf_to_string("%s", big.c_str());
  EXPECT_EQ(99999u, out.size());
  EXPECT_EQ(std::string(99999, 'q'), out);
  std::string mid(2000, 'm');
  EXPECT_EQ(mid + "!", sprintf_to_string("%s!", mid.c_str()));
}

// The final length is the 300000 letters plus seven characters: "a 7:x[" is six and the closing
// bracket one. Appending empty text adds nothing.
TEST(Format, AppendFormatAddsWithoutLimit) {
  std::string out = "a";
  append_format(out, " %d:%s", 7, "x");
  EXPECT_EQ("a 7:x", out);
  const std::string big(300000, 'z');  // past the stack buffer and past sprintf_to_string's cut
  append_format(out, "[%s]", big.c_str());
  EXPECT_EQ("a 7:x[" + big + "]", out);
  append_format(out, "%s", "");
  EXPECT_EQ(big.size() + 7, out.size());
}

TEST(Format, AppendIntWritesAsPercentD) {
  std::string out = "x";
  // INT_MIN has no positive counterpart in an int, so writing the digits by simply negating the
  // value would overflow.
  for (int v : {0, -7, 32767, INT_MIN, INT_MAX}) {
    append_int(out, v);
    out += ':';
  }
  EXPECT_EQ("x0:-7:32767:-2147483648:2147483647:", out);
}

// A carriage return is dropped before the line feed but kept inside a line. The same string serves
// every call, so the empty second line also shows that the previous text is cleared.
TEST(ReadLine, LinesEmptyLinesAndLastLineWithoutLineEnd) {
  TempDir dir;
  spit(dir.file("f.txt"), "one\r\n\ntwo\rx\nlast");
  FILE* f = std::fopen(dir.file("f.txt").c_str(), "rb");
  ASSERT_NE(nullptr, f);
  std::string line;
  std::vector<std::string> got;
  while (read_line(f, line)) got.push_back(line);
  std::fclose(f);
  EXPECT_EQ((std::vector<std::string>{"one", "", "two\rx", "last"}), got);
  EXPECT_EQ("last", line);  // untouched by the failing call
  EXPECT_FALSE(read_line(nullptr, line));
}

}  // namespace
