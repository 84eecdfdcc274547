#include "common/config.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "common/log.h"
#include "common/net/loggable.h"
#include "common/strings.h"
#include "platform/atomic_file.h"
#include "platform/textfile.h"

Config server_config("server.cfg");
Config common_config("dat/common.cfg");
Config vars("etc/vars.txt");
Config client_config("client.cfg");

Config::Config(std::string name) : file_name(std::move(name)) {}

uint64_t Config::ChangeStamp::next() {
  // Atomic: a configuration may be copied on another thread (a test's peer, a writer).
  static std::atomic<uint64_t> last{0};
  return ++last;
}

void Config::clear() {
  entries_.clear();
  stamp_.value = ChangeStamp::next();
}

int Config::load() {
  key_count = 0;
  // Read whole before the entries are touched: a path that opens but cannot be read (a
  // folder) is no configuration, and must not empty the one in memory.
  std::optional<std::vector<std::string>> lines = platform::read_text_lines(file_name);
  if (!lines) {
    // Logged, not only printed: a program started without a console must still tell why
    // it stopped.
    writelog("configfile %s not found!", file_name.c_str());
    return 1;
  }
  entries_.clear();
  stamp_.value = ChangeStamp::next();
  for (const std::string& line : *lines) {
    std::string t = trim2(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    entries_.insert_or_assign(t.substr(0, eq), t.substr(eq + 1));
    ++key_count;
  }
  return 0;
}

int Config::save() {
  std::vector<const Entries::value_type*> sorted;
  sorted.reserve(entries_.size());
  for (const auto& e : entries_) sorted.push_back(&e);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
  platform::AtomicFile out(file_name, false, private_file);
  bool ok = out.ok();
  // Written byte for byte: a NUL read from a file stays part of its key or value.
  for (size_t i = 0; ok && i < sorted.size(); ++i) {
    std::string line = sorted[i]->first + "=" + sorted[i]->second + "\n";
    ok = std::fwrite(line.data(), 1, line.size(), out.get()) == line.size();
  }
  if (!ok || !out.commit()) {
    writelog("config: cannot save %s", file_name.c_str());
    return 1;
  }
  return 0;
}

const std::string* Config::find(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

std::string Config::get(std::string_view key) const {
  const std::string* v = find(key);
  return v ? *v : std::string();
}

int Config::get_int(std::string_view key) const {
  const std::string* v = find(key);
  if (!v) return 0;
  long n = std::strtol(v->c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(n, INT_MIN, INT_MAX));
}

uint32_t Config::get_hex(std::string_view key) const {
  const std::string* v = find(key);
  return v ? parse_hex(*v) : 0;
}

float Config::get_float(std::string_view key) const {
  const std::string* v = find(key);
  return v ? std::strtof(v->c_str(), nullptr) : 0.0f;
}

namespace {

// Whether a key and value come back as themselves from save and load. A line break or NUL
// would start another line of the file (so player text kept in `vars` could add or replace
// any setting), an '=' in the key would move the split, and leading white space in the key
// would be trimmed away, making it another key.
bool survives_save_and_load(std::string_view key, std::string_view value) {
  constexpr std::string_view breaks("\n\r\0", 3);
  if (key.find_first_of(breaks) != std::string_view::npos) return false;
  if (value.find_first_of(breaks) != std::string_view::npos) return false;
  if (key.find('=') != std::string_view::npos) return false;
  return key.empty() || (key[0] != ' ' && key[0] != '\t');
}

int saturate(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

int Config::set(std::string_view key, std::string_view value) {
  if (!survives_save_and_load(key, value)) {
    writelog("config: refused to set [%s] in %s: a line break, NUL or misplaced '=' or blank",
             loggable(key).c_str(), file_name.c_str());
    return 1;
  }
  auto it = entries_.find(key);
  if (it == entries_.end())
    entries_.emplace(std::string(key), std::string(value));
  else
    it->second.assign(value);
  stamp_.value = ChangeStamp::next();
  return 0;
}

int Config::set(std::string_view key, int value) { return set(key, std::string_view(std::to_string(value))); }

int Config::inc(std::string_view key, int n) { return set(key, saturate(int64_t{get_int(key)} + n)); }

int Config::dec(std::string_view key, int n) { return set(key, saturate(int64_t{get_int(key)} - n)); }

void Config::erase(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  entries_.erase(it);
  stamp_.value = ChangeStamp::next();
}

std::string Config::get_keys_like(std::string_view prefix) const {
  std::vector<std::string_view> keys;
  for (const auto& e : entries_)
    if (std::string_view(e.first).substr(0, prefix.size()) == prefix) keys.push_back(e.first);
  std::sort(keys.begin(), keys.end());
  std::string out;
  for (std::string_view k : keys) {
    if (!out.empty()) out += "::";
    out += k;
  }
  return out;
}

void Config::set_key_in_file(std::string_view key, std::string_view value) {
  // The value held is the file's too: a later save of the whole configuration (the world's
  // save points write the scripts' variables) must not put the old value back.
  if (rewrite_key_lines(key, value, false) && has_key(key)) set(key, value);
}

bool Config::store_in_file(std::string_view key, std::string_view value) {
  if (!rewrite_key_lines(key, value, true)) return false;
  set(key, value);
  return true;
}

bool Config::rewrite_key_lines(std::string_view key, std::string_view value, bool add_missing) {
  // The same text is written straight into the file, with the same danger.
  if (!survives_save_and_load(key, value)) {
    writelog("config: refused to set [%s] in the file %s: a line break, NUL or misplaced '=' or blank",
             loggable(key).c_str(), file_name.c_str());
    return false;
  }
  FILE* in = std::fopen(file_name.c_str(), "rb");
  if (!in) return false;
  platform::AtomicFile out(file_name, false, private_file);
  if (!out.ok()) {
    std::fclose(in);
    writelog("config: cannot rewrite %s", file_name.c_str());
    return false;
  }
  std::string line;
  bool ok = true, found = false;
  while (ok && platform::read_text_line(in, line)) {
    std::string_view field(line);
    field = field.substr(0, field.find('='));
    found = found || field == key;
    int rc = field == key ? std::fprintf(out.get(), "%.*s=%.*s\n", int(key.size()), key.data(),
                                         int(value.size()), value.data())
                          : std::fprintf(out.get(), "%s\n", line.c_str());
    ok = rc >= 0;
  }
  ok = ok && !std::ferror(in);
  std::fclose(in);
  if (ok && add_missing && !found)
    ok = std::fprintf(out.get(), "%.*s=%.*s\n", int(key.size()), key.data(), int(value.size()), value.data()) >= 0;
  if (!ok || !out.commit()) {
    writelog("config: cannot rewrite %s", file_name.c_str());
    return false;
  }
  return true;
}
