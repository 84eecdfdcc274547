/*
 * Splits a line into blank-separated fields and converts them one at a time. A conversion takes
 * its field through next() and ends in ok(), which counts it, or in fail(), which sets failed_.
 * Since next() refuses to go on once failed_ is set, calls can be chained freely: after the first
 * bad or missing field the later ones do nothing and leave their outputs as they were.
 */
#include "common/field_scanner.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

bool is_scan_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int clamp_to_int(long long v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

FieldScanner& FieldScanner::hex(int& out) {
  std::string_view f;
  if (!next(f)) return *this;
  // strtoull accepts a sign and would turn "-1" into all ones, so a sign is refused first. f[0]
  // exists because next() never yields an empty field.
  if (f[0] == '-' || f[0] == '+') return fail();
  std::string s(f);
  char* end = nullptr;
  unsigned long long v = std::strtoull(s.c_str(), &end, 16);
  if (end == s.c_str() || *end != 0) return fail();
  if (v > UINT32_MAX) range_error_ = true;
  out = static_cast<int>(static_cast<uint32_t>(v));
  return ok();
}

FieldScanner& FieldScanner::dec(int& out) {
  std::string_view f;
  if (!next(f)) return *this;
  return whole_dec(f, out) ? ok() : fail();
}

FieldScanner& FieldScanner::flt(float& out) {
  std::string_view f;
  if (!next(f)) return *this;
  std::string s(f);
  char* end = nullptr;
  float v = std::strtof(s.c_str(), &end);
  if (end == s.c_str() || *end != 0) return fail();
  out = v;
  return ok();
}

FieldScanner& FieldScanner::letter(char& out) {
  std::string_view f;
  if (!next(f)) return *this;
  if (f.size() != 1) return fail();
  out = f[0];
  return ok();
}

FieldScanner& FieldScanner::text(std::string& out, size_t max_len) {
  std::string_view f;
  if (!next(f)) return *this;
  out.assign(f.substr(0, max_len));
  return ok();
}

// "2d6" stores 2 and 6 and counts two conversions. A bare "5" still stores the count and adds one
// conversion before failing for want of a 'd'.
FieldScanner& FieldScanner::dice(int& count, int& sides) {
  std::string_view f;
  if (!next(f)) return *this;
  size_t d = f.find('d');
  if (!whole_dec(f.substr(0, d), count)) return fail();
  ++converted_;
  if (d == std::string_view::npos) return fail();
  return whole_dec(f.substr(d + 1), sides) ? ok() : fail();
}

bool FieldScanner::whole_dec(std::string_view field, int& out) {
  std::string s(field);
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (end == s.c_str() || *end != 0) return false;
  out = clamp_to_int(v);
  // 3000000000 is stored as 2147483647, which differs from v; that difference is how the clamp is
  // noticed.
  if (out != v) range_error_ = true;
  return true;
}

bool FieldScanner::next(std::string_view& field) {
  if (failed_) return false;
  size_t start = 0;
  while (start < rest_.size() && is_scan_space(rest_[start])) ++start;
  size_t end = start;
  while (end < rest_.size() && !is_scan_space(rest_[end])) ++end;
  if (start == end) {
    failed_ = true;
    return false;
  }
  field = rest_.substr(start, end - start);
  rest_.remove_prefix(end);
  return true;
}

FieldScanner& FieldScanner::ok() {
  ++converted_;
  return *this;
}

FieldScanner& FieldScanner::fail() {
  failed_ = true;
  return *this;
}
