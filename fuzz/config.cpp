// Arbitrary configuration files and settings: the input is loaded as a file, every value
// read with every getter, then its first line's text is set (split at its first '=') as
// a script may set player text. After a save and a load, no setting may have appeared
// that was not set, and none may have changed beyond losing trailing white space.
#include <cctype>
#include <cstdint>
#include <string>

#include "common/config.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string without_trailing_space(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InTempFolder here;
  const std::string text(reinterpret_cast<const char*>(data), size);
  fuzz::write_file("fuzz.cfg", data, size);
  Config cfg("fuzz.cfg");
  if (cfg.load() != 0) std::abort();
  for (const auto& [key, value] : cfg.entries()) {
    (void)cfg.get_int(key);
    (void)cfg.get_hex(key);
    (void)cfg.get_float(key);
    cfg.inc(key, 2147483647);
    cfg.dec(key, 2147483647);
  }
  const std::string first = text.substr(0, text.find('\n', 1));
  const size_t eq = first.find('=');
  cfg.set(first.substr(0, eq), eq == std::string::npos ? std::string() : first.substr(eq + 1));
  (void)cfg.get_keys_like(first.substr(0, 2));
  if (cfg.save() != 0) std::abort();

  Config again("fuzz.cfg");
  if (again.load() != 0) std::abort();
  for (const auto& [key, value] : again.entries()) {
    const std::string* before = cfg.find(key);
    if (!before) std::abort();  // a setting appeared from nothing
    if (without_trailing_space(*before) != value) std::abort();  // a setting changed
  }
  return 0;
}
