/*
 * Cuts the client's line into at most 19 words and copies those the login needs into a LoginLine,
 * turning the version and the hidden flag into numbers. The result is left untouched until the
 * word count and the lengths have passed.
 */
#include "server/sessions/login_line.h"

#include <vector>

#include "common/strings.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The first `limit` words of the text, split at runs of white space.
std::vector<std::string_view> first_words(std::string_view text, size_t limit) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (words.size() < limit) {
    while (i < text.size() && is_blank(text[i])) ++i;
    // Without this, blanks at the end of the line would add an empty word.
    if (i == text.size()) break;
    const size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

bool parse_login_line(std::string_view line, LoginLine& out) {
  // These words are views into the line; the assignments below copy them, so the result may
  // outlive it.
  const std::vector<std::string_view> w = first_words(line, LOGIN_LINE_WORDS);
  if (w.size() < static_cast<size_t>(LOGIN_LINE_WORDS)) return false;
  for (std::string_view word : w)
    if (word.size() > LOGIN_WORD_BYTES) return false;
  out.version = parse_hex(std::string(w[1]));
  out.account = w[2];
  out.password = w[3];
  out.character = w[4];
  out.dm_password = w[5];
  out.program = w[6];
  out.machine_id = w[7];
  out.new_character = w[11] != "0";
  out.avatar = w[12];
  out.cls = w[13];
  out.gender = w[14];
  out.hidden = str_to_int(std::string(w[17])) != 0;
  out.race = w[18];
  return true;
}
