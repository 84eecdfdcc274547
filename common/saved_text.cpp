#include "common/saved_text.h"

namespace {

constexpr char HEX[] = "0123456789ABCDEF";

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool needs_escape(unsigned char c, std::string_view syntax) {
  return c < ' ' || c == 127 || c == '%' || syntax.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

bool has_control_byte(std::string_view text) {
  for (const char ch : text) {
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
    out += HEX[c >> 4];
    out += HEX[c & 0xF];
  }
  return out;
}

std::string unescape_saved_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const int high = text[i] == '%' && i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
    const int low = high >= 0 ? hex_digit(text[i + 2]) : -1;
    if (low < 0) {
      out += text[i];
      continue;
    }
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}
