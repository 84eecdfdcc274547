#pragma once
// Small text helpers shared by the file readers, packet handlers, commands and scripts.
// Texts are byte strings; bytes 128..255 are never letters, digits or printable.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define DREL_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))

// Reads bytes up to the next LF (not kept; one CR just before it is dropped, as for every
// text read). False, with `out` untouched, at end of file or for a null file.
bool read_line(FILE* file, std::string& out);

// printf into a text; output longer than 99,999 bytes is cut.
std::string sprintf_to_string(const char* format, ...) DREL_PRINTF(1, 2);
// The same from a va_list, cut to at most `limit` - 1 bytes.
std::string vformat_bounded(size_t limit, const char* format, va_list args) DREL_PRINTF(2, 0);
// printf onto the end of a text, without a limit (for texts built piece by piece).
void append_format(std::string& out, const char* format, ...) DREL_PRINTF(2, 3);
// The decimal digits of a number onto the end of a text, as "%d" writes them, without the
// formatting machinery (for long lists of numbers).
void append_int(std::string& out, int value);

std::string int_to_str(int n);
int str_to_int(const std::string& text);      // leading decimal number, else 0 (clamped to int)
float str_to_float(const std::string& text);  // leading decimal number, else 0
uint32_t parse_hex(const std::string& text);  // hexadecimal; 0 when empty or not hex
int hex_digit_value(char c);                  // 0-15; -1 for no hexadecimal digit
// A whole number as an outside service writes it into a text column: decimal digits, one
// sign ('+' or '-') before them at most, white space (blanks, tabs, line ends) around.
// Nothing for any other text ("7.0", "1e1", "0x7", "7 7", "+ 7", a sign alone, "") and for
// a number outside [low, high].
std::optional<int64_t> read_whole_number(std::string_view text, int64_t low, int64_t high);
char first_char(std::string_view text);       // 0 for the empty text

// Leading blanks, tabs, CRs and LFs and trailing white space go; with `quotes`, single and
// double quotes go with the leading run, and a trailing run of quotes goes afterwards.
std::string trim2(std::string_view text, bool quotes = false);
void trim_buffer(char* buffer);  // trim2 without quotes, in place

std::string add_us2(std::string_view text);  // blanks become '_'
std::string rm_us2(std::string_view text);   // '_' become blanks
void spaces_to_underscores(char* buffer);
void underscores_to_spaces(char* buffer);
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);
std::string capitalise_first_letter(std::string_view text);

bool is_alphanumeric(std::string_view text);  // A-Z a-z 0-9 only (true when empty)
bool is_printable(std::string_view text);     // no byte below 32, 127 or above 127
// A peer's text without its control bytes (every byte below 32: line breaks, colour
// characters, the batch separator 5, the record and unit separators 30 and 31), before it
// is passed on to other players or written to a file.
std::string strip_control_bytes(std::string_view text);
bool string_in_vector(const std::vector<std::string>& list, std::string_view text);
std::string strip_clan_tag(std::string_view text);  // the text before the first '['
// True when the bytes just before `pos` and just after `pos + len` are each the edge of
// the text or a word separator (blank , . ' " [ ] ( ) ! ? /).
bool is_whole_word_at(std::string_view text, size_t pos, size_t len);

// Splits at every non-overlapping occurrence of `separator` (not empty); empty fields are
// kept. Returns the number of separators found; `out` holds that many plus one fields.
int split(std::string_view text, std::string_view separator, std::vector<std::string>& out);

// Every occurrence of `from` (not empty) replaced by `to`; inserted text is never searched
// again. Case-insensitive replacement keeps the capital of the word it replaces.
std::string replace_all(std::string_view from, std::string_view to, std::string_view text,
                        bool case_insensitive = false, bool whole_word = false);

// Safe inside single quotes of a database query: backslashes doubled, then quotes escaped.
std::string add_slashes(std::string_view text);
