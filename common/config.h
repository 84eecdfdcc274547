#pragma once
// Settings held in memory from a key=value text file. Values are kept as text and the
// typed getters convert on every call, so a setting changed at run time takes effect at
// its next use. Lookups take string_view keys and never build a string.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class Config {
 public:
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Entries = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

  explicit Config(std::string file_name = "");

  void set_file_name(std::string name) { file_name = std::move(name); }
  const std::string& get_file_name() const { return file_name; }

  // Reads the file: 0 when read, 1 when it cannot be opened (the entries then stay).
  int load();
  // Rewrites the whole file from memory, sorted by key. 0 when written; on failure the
  // file is left as it was, the failure is logged and 1 returned.
  int save();

  std::string get(std::string_view key) const;  // "" when absent
  // The stored value without copying; nullptr when absent. Valid until the next change.
  const std::string* find(std::string_view key) const;
  int get_int(std::string_view key) const;         // decimal; 0 when absent or no number
  uint32_t get_hex(std::string_view key) const;    // hexadecimal without prefix; 0 likewise
  float get_float(std::string_view key) const;     // decimal with fraction; 0 likewise
  bool is_true(std::string_view key) const { return get_int(key) != 0; }
  bool has_key(std::string_view key) const { return find(key) != nullptr; }

  // 0, or 1 (and a log line) for a key or value that would not come back as itself from
  // save and load: one holding a line break or NUL, a key holding '=' or beginning with a
  // blank or tab.
  int set(std::string_view key, std::string_view value);
  int set(std::string_view key, const char* value) { return set(key, std::string_view(value)); }
  int set(std::string_view key, const std::string& value) { return set(key, std::string_view(value)); }
  int set(std::string_view key, int value);
  void erase(std::string_view key);
  // get_int(key) + n (or - n), held within the int range.
  int inc(std::string_view key, int n = 1);
  int dec(std::string_view key, int n = 1);

  void clear();  // forgets every entry
  const Entries& entries() const { return entries_; }

  // A number that changes whenever the entries change (load, set, erase, clear) and that a
  // copy or an assignment gets afresh: a value worked out from the settings may be kept for
  // as long as the number stands. The entries are changed only through these calls, so
  // such a value cannot outlive the setting it came from.
  uint64_t change_stamp() const { return stamp_.value; }

  // Every key that begins with `prefix`, in key order, joined with "::".
  std::string get_keys_like(std::string_view prefix) const;

  // Rewrites the lines of the file itself whose key is `key`, keeping comments and order;
  // adds nothing when no line matches. An entry in memory of that key takes the value too
  // (a later save of the whole must not put the old one back). What set
  // refuses is refused here too (with a log line), leaving the file as it was.
  void set_key_in_file(std::string_view key, std::string_view value);
  // Sets the key in memory and in the file the same way, adding its line at the end of the
  // file when none holds it, and keeps a private file the owner's only. False (with a log
  // line) when refused or when the file could not be rewritten; the file is then as it was.
  bool store_in_file(std::string_view key, std::string_view value);

  // Saved readable by the owner only (the client's settings may hold its passwords).
  bool private_file = false;
  int key_count = 0;  // setting lines accepted by the last load
  std::string file_name;

 private:
  bool rewrite_key_lines(std::string_view key, std::string_view value, bool add_missing);

  Entries entries_;
  struct ChangeStamp {
    ChangeStamp() : value(next()) {}
    ChangeStamp(const ChangeStamp&) : value(next()) {}
    ChangeStamp& operator=(const ChangeStamp&) {
      value = next();
      return *this;
    }
    static uint64_t next();
    uint64_t value;
  };
  ChangeStamp stamp_;
};

extern Config server_config;  // server: "server.cfg" or the file named on the command line
extern Config common_config;  // both: "dat/common.cfg"
extern Config vars;           // server: the scripts' persistent variables ("etc/vars.txt")
extern Config client_config;  // client: "client.cfg"
