#pragma once
// A setting that a busy path asks for: read from its configuration once, and again only
// after the configuration changed (its change stamp moved: a set, an erase or a reload), so
// that a pass does not hash the key and parse its text at every call. Read on the thread
// that changes the configuration, as the configuration itself is.
#include <cstdint>
#include <string_view>

#include "common/config.h"

template <class T>
class KeptSetting {
 public:
  using Reader = T (Config::*)(std::string_view) const;

  KeptSetting(const Config& config, std::string_view key, Reader read) : config_(config), key_(key), read_(read) {}

  T get() {
    if (config_.change_stamp() != seen_stamp_) {
      value_ = (config_.*read_)(key_);
      seen_stamp_ = config_.change_stamp();
    }
    return value_;
  }

 private:
  const Config& config_;
  std::string_view key_;  // a literal or another text that outlives the setting
  Reader read_;
  uint64_t seen_stamp_ = 0;  // no configuration has stamp 0
  T value_{};
};

struct KeptIntSetting : KeptSetting<int> {
  KeptIntSetting(const Config& config, std::string_view key) : KeptSetting(config, key, &Config::get_int) {}
};

struct KeptFloatSetting : KeptSetting<float> {
  KeptFloatSetting(const Config& config, std::string_view key) : KeptSetting(config, key, &Config::get_float) {}
};

// A hexadecimal setting (a shape or a code) as the int the callers hold such codes in.
class KeptHexSetting {
 public:
  KeptHexSetting(const Config& config, std::string_view key) : kept_(config, key, &Config::get_hex) {}
  int get() { return static_cast<int>(kept_.get()); }

 private:
  KeptSetting<uint32_t> kept_;
};
