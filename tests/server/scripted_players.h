#pragma once
// Players of the bundled town on the real server, with a script of the test's own: each
// character is made, placed on a square (his file changed as the test says) and ready;
// the test speaks his lines and reads what they brought, up to an emote of his whose echo
// marks the end. The script writes numbers for the test into the variables file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/received_lines.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace scripted {

using received::find_line;
using received::Lines;
using received::starts_with;
using received::words;

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
// The last full view line ("F" and a count) among the lines.
inline std::string last_view(const Lines& lines) {
  std::string view;
  for (const std::string& l : lines)
    if (l.size() > 1 && l[0] == 'F' && l[1] >= '0' && l[1] <= '9') view = l;
  return view;
}
// The base-222 text of a number, from its definition: digit d is the byte 33 + d.
inline std::string b222(int v) {
  if (v == -1) return std::string(1, '\x1f');
  std::string out;
  uint32_t m = v < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(v)) : static_cast<uint32_t>(v);
  do {
    out.insert(out.begin(), static_cast<char>(33 + m % 222));
    m /= 222;
  } while (m > 0);
  return v < 0 ? std::string(1, '\x1d') + out : out;
}
inline int count_starting(const Lines& lines, const std::string& head) {
  int n = 0;
  for (const std::string& l : lines) n += starts_with(l, head) ? 1 : 0;
  return n;
}

class ScriptedPlayers : public ::testing::Test {
 protected:
  // Before the start: the test's script, and the variables it writes (a script only
  // rewrites keys the file has).
  void use_script(const std::string& file, const std::string& text, std::initializer_list<const char*> keys) {
    spit(server_.path("scripts/" + file), text);
    std::string vars = slurp(server_.path("etc/vars.txt"));
    for (const char* key : keys) vars += std::string(key) + "=0\n";
    spit(server_.path("etc/vars.txt"), vars);
  }
  // The town's spawners are taken out unless kept: a villager that wanders onto the square
  // a character is placed on moves him beside it, and a test that reads where something
  // happened reads the wrong square.
  enum class TownSpawners { removed, kept };
  void start(TownSpawners spawners = TownSpawners::removed) {
    if (spawners == TownSpawners::removed) server_.remove_spawners(1);
    ASSERT_TRUE(server_.start_listening()) << server_.log();
  }

  // A character at (x, y) of the town, his file changed by `edit` before he comes back.
  TestClient& enter(const std::string& name, int account, int x, int y,
                    const std::function<void(std::string&)>& edit = {}) {
    clients_[name] = enter_at(server_, name, account, x, y, edit);
    TestClient& c = *clients_[name];
    c.send("+");
    exchange(name, "");
    return c;
  }
  // The player logs in with the words, ready for play.
  TestClient& enter_with(const std::string& name, const LoginWords& words) {
    clients_[name] = ::enter_with(server_, words);
    TestClient& c = *clients_[name];
    c.send("+");
    exchange(name, "");
    return c;
  }
  // A new character of the class, where the test's script places him, ready for play.
  TestClient& enter_new(const std::string& name, int cls, const std::string& account) {
    return enter_with(name, LoginWords::creating(account, account + "-pw", name, 0, cls, 0x200, 'M'));
  }
  // The line, then an emote whose echo marks the end of what the line brought.
  Lines exchange(const std::string& name, const std::string& line) {
    TestClient& c = *clients_[name];
    if (!line.empty()) c.send(line);
    const std::string mark = "mark" + std::to_string(++marks_);
    c.send("E " + mark);
    return c.receive_until("M \x17" + name + " " + mark);
  }
  // A number the test's script wrote into the variables file; -1 when none.
  int var(const std::string& key) {
    std::istringstream in(slurp(server_.path("etc/vars.txt")));
    for (std::string line; std::getline(in, line);)
      if (starts_with(line, key + "=")) return std::stoi(line.substr(key.size() + 1));
    return -1;
  }
  // The player quits; back when the server has removed him. Another player's removal may
  // come first (a client the test let go): the wait is for the line of his own slot, which
  // names him, or nobody when his character was deleted.
  void leave(const std::string& name) {
    const std::string slot = slot_of(name);
    const int before = removals_of_slot(slot);
    clients_[name]->send("q");
    for (int removals = server_.count_in_log(REMOVED); removals_of_slot(slot) == before; ++removals)
      if (!server_.wait_for_log_count(REMOVED, removals + 1)) break;
    EXPECT_EQ(before + 1, removals_of_slot(slot)) << name << " in slot " << slot << "\n" << server_.log();
    clients_.erase(name);
  }
  // The slot the player last joined the game in, as the server's log says ("" when none).
  std::string slot_of(const std::string& name) const {
    const std::string joined = ": " + name + " has joined the game (id=";
    std::istringstream in(server_.log());
    std::string slot;
    for (std::string line; std::getline(in, line);)
      if (const size_t at = line.find(joined); at != std::string::npos) {
        const size_t from = at + joined.size();
        slot = line.substr(from, line.find_first_not_of("0123456789", from) - from);
      }
    return slot;
  }
  // The server's lines saying it removed whoever was in the slot.
  int removals_of_slot(const std::string& slot) const {
    std::istringstream in(server_.log());
    int n = 0;
    for (std::string line; std::getline(in, line);)
      if (line.find(REMOVED) != std::string::npos &&
          (line.find("(id=" + slot + ",") != std::string::npos || line.find("(id=" + slot + ")") != std::string::npos))
        ++n;
    return n;
  }
  static constexpr const char* REMOVED = ") quit/removed.";
  std::string file_of(const std::string& name) { return server_.path("splayers/" + name + ".plr"); }

  ServerHarness server_;
  std::map<std::string, std::unique_ptr<TestClient>> clients_;
  int marks_ = 0;
};

}  // namespace scripted
