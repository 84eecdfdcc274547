/*
 * Hashes the first identifying text it can obtain, trying the machine-id file before the host
 * name.
 */
#include "platform/machine_id.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

namespace platform {

std::string machine_id_from(std::string_view identity) {
  uint32_t h = 2166136261u;
  for (unsigned char c : identity) {
    // The XOR comes before the multiplication, which wraps modulo 2^32; another order would give
    // machines different numbers.
    h ^= c;
    h *= 16777619u;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(h));
  return text;
}

std::string machine_id() {
  std::ifstream in("/etc/machine-id");
  std::string line;
  if (in && std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) return machine_id_from(line);
  }
  char host[256] = "";
  // The last byte stays zero from the initializer, so the name is terminated even when it is cut.
  if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') return machine_id_from(host);
  return "unknown";
}

}  // namespace platform
