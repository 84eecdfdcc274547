/*
 * Escapes and restores text byte by byte; since '%' is itself escaped, whatever `syntax` holds,
 * unescaping gives back the exact original.
 */
#include "common/saved_text.h"

#include "common/strings.h"

namespace {

constexpr char HEX[] = "0123456789ABCDEF";

bool needs_escape(unsigned char c, std::string_view syntax) {
  return c < ' ' || c == 127 || c == '%' || syntax.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

bool has_control_byte(std::string_view text) {
  for (const char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes
    // without this cast.
    const auto c = static_cast<unsigned char>(ch);
    if (c < ' ' || c == 127) return true;
  }
  return false;
}

std::string escape_saved_text(std::string_view text, std::string_view syntax) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (!needs_escape(c, syntax)) {
      out += ch;
      continue;
    }
    out += '%';
    // High half first: a newline (10) becomes %0A.
    out += HEX[c >> 4];
    out += HEX[c & 0xF];
  }
  return out;
}

std::string unescape_saved_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const int high = text[i] == '%' && i + 2 < text.size() ? hex_digit_value(text[i + 1]) : -1;
    const int low = high >= 0 ? hex_digit_value(text[i + 2]) : -1;
    if (low < 0) {
      out += text[i];
      continue;
    }
    out += static_cast<char>(high * 16 + low);
    // With the loop's own step this passes the whole escape, so a decoded '%' is not read again:
    // %2541 gives %41.
    i += 2;
  }
  return out;
}
