// Arbitrary player files through the reader. Nothing may crash or trip a sanitizer, the
// reader answers 0 or 2, and whatever it accepts the writer writes back in a form that
// reads into the same character again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/log.h"
#include "common/program.h"
#include "world/creatures/player.h"
#include "world/creatures/player_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    program_kind = PROGRAM_SERVER;
    log_file_name = "/dev/null";
    return true;
  }();
  (void)ready;
  Player p;
  const int rc = read_player_file_text(p, std::string_view(reinterpret_cast<const char*>(data), size));
  if (rc != 0 && rc != 2) std::abort();
  if (rc != 0) return 0;
  const std::string text = player_file_text(p, nullptr);
  Player again;
  if (read_player_file_text(again, text) != 0) std::abort();
  if (player_file_text(again, nullptr) != text) std::abort();
  return 0;
}
