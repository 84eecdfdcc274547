/*
 * Handles text as plain bytes, with its own ASCII letter, digit and blank tests, so those do not
 * change with the C locale. The functions taking views build new strings, while the ones taking a
 * char buffer edit it in place and never lengthen it. Trimming goes through trim_bounds,
 * formatting with a length limit through vformat_bounded, and escaping through replace_all, so a
 * change to one of these reaches its callers. No state is kept between calls.
 */
#include "common/strings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/textfile.h"

namespace {

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_leading_trim(char c, bool quotes) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || (quotes && (c == '"' || c == '\''));
}
// strchr also finds the terminating zero of its list, so a zero byte has to be ruled out
// separately.
bool is_word_separator(char c) { return std::strchr(" ,.'\"[]()!?/", c) != nullptr && c != 0; }

// Bounds of the trimmed text inside [0, n).
void trim_bounds(const char* s, size_t n, bool quotes, size_t& begin, size_t& end) {
  // Both scans stop at the other bound, so a text of blanks alone ends with begin == end and the
  // length never goes below zero.
  begin = 0;
  while (begin < n && is_leading_trim(s[begin], quotes)) ++begin;
  end = n;
  while (end > begin && is_space(s[end - 1])) --end;
  // Quotes go only after the white space, and no second pass for blanks follows: "abc " in double
  // quotes becomes abc with its trailing blank kept.
  if (quotes)
    while (end > begin && (s[end - 1] == '"' || s[end - 1] == '\'')) --end;
}

std::string replace_char(std::string_view text, char from, char to) {
  std::string out(text);
  for (char& c : out)
    if (c == from) c = to;
  return out;
}

}  // namespace

bool read_line(FILE* file, std::string& out) {
  if (!file) return false;
  // Read into a local first, so a failed read leaves the caller's text as it was.
  std::string line;
  if (!platform::read_text_line(file, line)) return false;
  out = std::move(line);
  return true;
}

// Formats into a stack buffer first and allocates for a second pass only when the text does not
// fit. The limit counts the terminator: with limit 10, a text of 20 bytes is cut to 9. A limit of
// 0 or a formatting error gives the empty text.
std::string vformat_bounded(size_t limit, const char* format, va_list args) {
  if (limit == 0) return {};
  char small[512];
  va_list copy;
  // vsnprintf uses up the argument list it is given, so the first pass works on a copy and args
  // stays fresh for the second.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  size_t wanted = static_cast<size_t>(n);
  if (wanted < sizeof small) return std::string(small, std::min(wanted, limit - 1));
  size_t size = std::min(wanted, limit - 1);
  std::string out(size, '\0');
  // vsnprintf writes size bytes plus the terminator; std::string keeps room for it.
  std::vsnprintf(out.data(), size + 1, format, args);
  return out;
}

// Measures and writes in one go for texts under 256 bytes; a longer one is formatted again
// straight into the grown string. A formatting error leaves out unchanged.
void append_format(std::string& out, const char* format, ...) {
  char small[256];
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    out.append(small, static_cast<size_t>(n));
  } else if (n > 0) {
    const size_t old = out.size();
    // Growing may move the string's storage, so no argument may point into out itself.
    out.resize(old + static_cast<size_t>(n));
    // vsnprintf writes the terminator one past the text; std::string keeps room for it.
    std::vsnprintf(out.data() + old, static_cast<size_t>(n) + 1, format, args);
  }
  va_end(args);
}

void append_int(std::string& out, int value) {
  // The longest value, -2147483648, takes 11 characters. to_chars writes no terminator, so the
  // length comes from the pointer it returns.
  char buf[12];
  out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
}

std::string sprintf_to_string(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = vformat_bounded(100000, format, args);
  va_end(args);
  return out;
}

std::string int_to_str(int n) { return std::to_string(n); }

int str_to_int(const std::string& text) {
  // Where long is wider than int, a plain cast would wrap: 4294967297 would become 1. The two
  // tests clamp it to INT_MAX instead.
  long v = std::strtol(text.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

std::optional<int64_t> read_whole_number(std::string_view text, int64_t low, int64_t high) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  // from_chars takes a '-' but no '+'.
  if (text.size() > 1 && text[0] == '+' && is_digit(text[1])) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // Stopping before the end means other characters follow the number. A value too large for 64
  // bits comes back as an error, so it is refused even with the widest low and high.
  if (error != std::errc() || stop != end || value < low || value > high) return std::nullopt;
  return value;
}

float str_to_float(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

uint32_t parse_hex(const std::string& text) {
  if (text.empty()) return 0;
  // Up to eight plain digits, as the files write codes, are read here at once (the item
  // files hold thousands); anything else goes to sscanf, whose reading stays the rule.
  if (text.size() <= 8) {
    // Each digit shifts the earlier ones up by four bits: "1F" gives 1 * 16 + 15 = 31. Eight
    // digits fill the 32 bits exactly, so nothing overflows.
    uint32_t digits = 0;
    size_t i = 0;
    for (; i < text.size(); ++i) {
      const int d = hex_digit_value(text[i]);
      if (d < 0) break;
      digits = digits * 16 + static_cast<uint32_t>(d);
    }
    // A character that is no digit leaves i short of the end. "0x1F" stops at the x and is read by
    // sscanf, which accepts the prefix and also gives 31.
    if (i == text.size()) return digits;
  }
  unsigned int v = 0;
  if (std::sscanf(text.c_str(), "%x", &v) != 1) return 0;
  return static_cast<uint32_t>(v);
}

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

char first_char(std::string_view text) { return text.empty() ? 0 : text.front(); }

std::string trim2(std::string_view text, bool quotes) {
  size_t b, e;
  trim_bounds(text.data(), text.size(), quotes, b, e);
  return std::string(text.substr(b, e - b));
}

void trim_buffer(char* buffer) {
  size_t b, e;
  trim_bounds(buffer, std::strlen(buffer), false, b, e);
  // The ranges may overlap, hence memmove. The terminator is not moved with the text but written
  // afterwards at the new length.
  if (b > 0) std::memmove(buffer, buffer + b, e - b);
  buffer[e - b] = 0;
}

std::string add_us2(std::string_view text) { return replace_char(text, ' ', '_'); }
std::string rm_us2(std::string_view text) { return replace_char(text, '_', ' '); }

void spaces_to_underscores(char* buffer) {
  for (; *buffer; ++buffer)
    if (*buffer == ' ') *buffer = '_';
}

void underscores_to_spaces(char* buffer) {
  for (; *buffer; ++buffer)
    if (*buffer == '_') *buffer = ' ';
}

std::string to_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (is_upper(c)) c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string to_upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (is_lower(c)) c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string capitalise_first_letter(std::string_view text) {
  std::string out(text);
  if (!out.empty() && is_lower(out[0])) out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

bool is_alphanumeric(std::string_view text) {
  for (char c : text)
    if (!is_upper(c) && !is_lower(c) && !is_digit(c)) return false;
  return true;
}

bool is_printable(std::string_view text) {
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u >= 127) return false;
  }
  return true;
}

// The cast to unsigned matters: where char is signed, bytes from 128 up would compare as negative
// and be dropped with the control bytes. Byte 127 is kept.
std::string strip_control_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 32) out += c;
  return out;
}

bool string_in_vector(const std::vector<std::string>& list, std::string_view text) {
  for (const std::string& s : list)
    if (s == text) return true;
  return false;
}

std::string strip_clan_tag(std::string_view text) {
  // Without a bracket find returns npos and substr keeps the whole text. A blank before the
  // bracket stays: "Bob [X]" gives "Bob ".
  return std::string(text.substr(0, text.find('[')));
}

bool is_whole_word_at(std::string_view text, size_t pos, size_t len) {
  if (pos > text.size()) return false;
  if (pos > 0 && !is_word_separator(text[pos - 1])) return false;
  size_t after = pos + len;
  if (after < text.size() && !is_word_separator(text[after])) return false;
  return true;
}

// "a,,b" split at "," gives "a", "" and "b" and returns 2. The text must not be a view into an
// element of out, since out is cleared before the text is read.
int split(std::string_view text, std::string_view separator, std::vector<std::string>& out) {
  out.clear();
  // An empty separator would match at every position without moving start on; the text is returned
  // as one field instead.
  if (separator.empty()) {
    out.emplace_back(text);
    return 0;
  }
  int found = 0;
  size_t start = 0;
  for (size_t p; (p = text.find(separator, start)) != std::string_view::npos;) {
    out.emplace_back(text.substr(start, p - start));
    start = p + separator.size();
    ++found;
  }
  out.emplace_back(text.substr(start));
  return found;
}

// Searches a lower-cased copy when case is ignored and makes each replacement in both strings, so
// a position found in search is valid in result too. Replacing "cat" by "dog" in "Cat cat" this
// way gives "Dog dog".
std::string replace_all(std::string_view from, std::string_view to, std::string_view text,
                        bool case_insensitive, bool whole_word) {
  std::string result(text);
  // An empty pattern would be found again right after each insertion, and the loop would not end.
  if (from.empty()) return result;
  std::string search = case_insensitive ? to_lower(text) : std::string(text);
  std::string pattern = case_insensitive ? to_lower(from) : std::string(from);
  size_t p = search.find(pattern);
  while (p != std::string::npos) {
    if (!whole_word || is_whole_word_at(search, p, from.size())) {
      std::string r(to);
      if (case_insensitive && !r.empty() && is_upper(result[p]) && is_lower(r[0]))
        r[0] = static_cast<char>(r[0] - 'a' + 'A');
      result.replace(p, from.size(), r);
      search.replace(p, from.size(), r);
      // The search goes on behind the inserted text, so a replacement that contains the pattern is
      // not replaced again.
      p = search.find(pattern, p + to.size());
    } else {
      p = search.find(pattern, p + from.size());
    }
  }
  return result;
}

std::string add_slashes(std::string_view text) {
  // The inner call doubles the backslashes first. In the other order, the backslash put before
  // each quote would be doubled as well.
  return replace_all("'", "\\'", replace_all("\\", "\\\\", text));
}
