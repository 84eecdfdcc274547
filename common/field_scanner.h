#pragma once
// Reader of the older game data files whose lines are fixed sequences of blank-separated
// fields (the item files, the monster file). Each conversion takes one field and must use
// it whole; the first one that fails ends the scan, and the number of fields converted
// before it tells the loader whether the line counts.
#include <cstddef>
#include <string>
#include <string_view>

// Blank, tab, CR, LF, vertical tab and form feed separate fields.
bool is_scan_space(char c);
// The value clamped into the int range.
int clamp_to_int(long long v);

class FieldScanner {
 public:
  // Text fields of the item files hold at most this many characters; longer ones are cut.
  static constexpr size_t TEXT_FIELD_MAX = 51;

  explicit FieldScanner(std::string_view line) : rest_(line) {}

  int converted() const { return converted_; }
  bool failed() const { return failed_; }
  // True when a number was read whole but did not fit: a decimal beyond the int range
  // (stored clamped) or a hexadecimal beyond 32 bits (stored cut to its low 32 bits).
  bool range_error() const { return range_error_; }
  // What follows the fields read so far, from the blank after the last one.
  std::string_view rest() const { return rest_; }

  // Hexadecimal, no sign: a hexadecimal field is a bare bit pattern.
  FieldScanner& hex(int& out);
  FieldScanner& dec(int& out);
  FieldScanner& flt(float& out);
  // A field of exactly one character.
  FieldScanner& letter(char& out);
  FieldScanner& text(std::string& out, size_t max_len = TEXT_FIELD_MAX);
  // Damage dice written NdM: two conversions.
  FieldScanner& dice(int& count, int& sides);

 private:
  bool next(std::string_view& field);
  // Reads a whole field as a decimal int; false when it is not one.
  bool whole_dec(std::string_view field, int& out);
  FieldScanner& ok();
  FieldScanner& fail();

  std::string_view rest_;
  int converted_ = 0;
  bool failed_ = false;
  bool range_error_ = false;
};
