/*
 * Fills a buffer from getrandom and spells each byte as two hexadecimal digits; a failure part way
 * yields nothing rather than a shorter secret.
 */
#include "platform/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <vector>

namespace platform {

std::optional<std::string> random_hex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  size_t filled = 0;
  while (filled < bytes) {
    const ssize_t n = getrandom(raw.data() + filled, bytes - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    // getrandom may hand over fewer bytes than asked, so the loop goes on behind them.
    filled += static_cast<size_t>(n);
  }
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (unsigned char b : raw) {
    out += DIGITS[b >> 4];
    out += DIGITS[b & 0xf];
  }
  return out;
}

}  // namespace platform
