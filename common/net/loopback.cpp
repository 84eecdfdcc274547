/*
 * Tells loopback peers by their address text alone, parsing nothing.
 */
#include "common/net/loopback.h"

bool is_loopback_address(const std::string& address) {
  // Searching back from 0 can match only a prefix.
  return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}
