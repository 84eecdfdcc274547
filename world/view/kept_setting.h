#pragma once
// A hexadecimal setting that creature lines ask for: read from its configuration once, and
// again only after the configuration changed (its change stamp moved), so that a busy pass
// does not look the same key up for every line.
#include <cstdint>

#include "common/config.h"

class KeptHexSetting {
 public:
  KeptHexSetting(const Config& config, const char* key) : config_(config), key_(key) {}

  int get() {
    if (config_.change_stamp() != seen_stamp_) {
      value_ = static_cast<int>(config_.get_hex(key_));
      seen_stamp_ = config_.change_stamp();
    }
    return value_;
  }

 private:
  const Config& config_;
  const char* key_;
  uint64_t seen_stamp_ = 0;  // no configuration has stamp 0
  int value_ = 0;
};
