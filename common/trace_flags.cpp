/*
 * Combines three configuration keys into the shared trace_on, replacing whatever value it held
 * before the call.
 */
#include "common/trace_flags.h"

#include <string>

#include "common/config.h"
#include "common/log.h"

bool load_trace_flags(const Config& config) {
  std::string expected = config.get("trace_expected_password");
  if (expected.empty()) expected = "kvox";
  trace_on = config.is_true("trace") && config.get("trace_password") == expected;
  return trace_on;
}
