#include "common/config.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "common/log.h"
#include "common/strings.h"
#include "platform/atomic_file.h"
#include "platform/textfile.h"

Config server_config("server.cfg");
Config common_config("dat/common.cfg");
Config vars("etc/vars.txt");
Config client_config("client.cfg");

Config::Config(std::string name) : file_name(std::move(name)) {}

int Config::load() {
  key_count = 0;
  FILE* f = std::fopen(file_name.c_str(), "rb");
  if (!f) {
    // Logged, not only printed: a program started without a console must still tell why
    // it stopped.
    writelog("configfile %s not found!", file_name.c_str());
    return 1;
  }
  entries.clear();
  std::string line;
  while (platform::read_text_line(f, line)) {
    std::string t = trim2(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') continue;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    entries.insert_or_assign(t.substr(0, eq), t.substr(eq + 1));
    ++key_count;
  }
  std::fclose(f);
  return 0;
}

int Config::save() {
  std::vector<const Entries::value_type*> sorted;
  sorted.reserve(entries.size());
  for (const auto& e : entries) sorted.push_back(&e);
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
  platform::AtomicFile out(file_name);
  bool ok = out.ok();
  for (size_t i = 0; ok && i < sorted.size(); ++i)
    ok = std::fprintf(out.get(), "%s=%s\n", sorted[i]->first.c_str(), sorted[i]->second.c_str()) >= 0;
  if (!ok || !out.commit()) {
    writelog("config: cannot save %s", file_name.c_str());
    return 1;
  }
  return 0;
}

const std::string* Config::find(std::string_view key) const {
  auto it = entries.find(key);
  return it == entries.end() ? nullptr : &it->second;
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

int Config::set(std::string_view key, std::string_view value) {
  auto it = entries.find(key);
  if (it == entries.end())
    entries.emplace(std::string(key), std::string(value));
  else
    it->second.assign(value);
  return 0;
}

int Config::set(std::string_view key, int value) { return set(key, std::string_view(std::to_string(value))); }

void Config::erase(std::string_view key) {
  auto it = entries.find(key);
  if (it != entries.end()) entries.erase(it);
}

std::string Config::get_keys_like(std::string_view prefix) const {
  std::vector<std::string_view> keys;
  for (const auto& e : entries)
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
  FILE* in = std::fopen(file_name.c_str(), "rb");
  if (!in) return;
  platform::AtomicFile out(file_name);
  if (!out.ok()) {
    std::fclose(in);
    writelog("config: cannot rewrite %s", file_name.c_str());
    return;
  }
  std::string line;
  bool ok = true;
  while (ok && platform::read_text_line(in, line)) {
    std::string_view field(line);
    field = field.substr(0, field.find('='));
    int rc = field == key ? std::fprintf(out.get(), "%.*s=%.*s\n", int(key.size()), key.data(),
                                         int(value.size()), value.data())
                          : std::fprintf(out.get(), "%s\n", line.c_str());
    ok = rc >= 0;
  }
  ok = ok && !std::ferror(in);
  std::fclose(in);
  if (!ok || !out.commit()) writelog("config: cannot rewrite %s", file_name.c_str());
}
