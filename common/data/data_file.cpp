/*
 * Turns the tab-separated lines of a text file into field lists and passes them one at a time to a
 * callback, which can end the reading early. The other functions help such callbacks check a
 * line's width and convert its columns.
 */
#include "common/data/data_file.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "common/log.h"
#include "common/strings.h"
#include "platform/textfile.h"

bool for_each_data_line(const std::string& path,
                        const std::function<bool(const DataFields&, int)>& take) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  std::string line;
  // One vector serves all lines, so a callback must copy the fields it wants to keep.
  DataFields fields;
  int line_no = 0;
  while (platform::read_text_line(f, line)) {
    // Counted before blank and comment lines are skipped, so that logged numbers match the file.
    ++line_no;
    std::string text = trim2(line, false);
    if (text.empty() || text[0] == '#') continue;
    split(text, "\t", fields);
    if (!take(fields, line_no)) break;
  }
  // A folder opens here but cannot be read: that is no file, not an empty one.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return !failed;
}

bool file_readable(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool has_fields(const DataFields& fields, std::size_t needed, const char* path, int line_no) {
  if (fields.size() >= needed) return true;
  writelog("%s line %d skipped: %d fields, %d needed", path, line_no,
           static_cast<int>(fields.size()), static_cast<int>(needed));
  return false;
}

const std::string& field_or_empty(const DataFields& fields, std::size_t i) {
  // Static, so that the returned reference stays valid after the call.
  static const std::string empty;
  return i < fields.size() ? fields[i] : empty;
}

bool parse_strict_hex(const std::string& text, unsigned long& value) {
  if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) return false;
  value = std::strtoul(text.c_str(), nullptr, 16);
  return true;
}

bool parse_strict_int(const std::string& text, int& value) {
  // A lone sign is refused, and `value` then stays untouched; "12ab" passes and gives 12.
  std::size_t digit = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (digit >= text.size() || !std::isdigit(static_cast<unsigned char>(text[digit]))) return false;
  long v = std::strtol(text.c_str(), nullptr, 10);
  // Matters where long is wider than int: 3000000000 becomes 2147483647 instead of wrapping in the
  // cast.
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  value = static_cast<int>(v);
  return true;
}
