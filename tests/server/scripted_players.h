#pragma once
// Players of a test on the real server, whose own script (in the copy's scripts folder)
// places them and prepares what they meet: each logs in, says he is ready, and every line
// he sends is followed by an emote whose echo marks the end of what that line brought.
// What the script must tell the test it writes into the variables file, read by var().
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

using Lines = std::deque<std::string>;

inline bool starts_with(const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; }

// The first line that begins with `head`; null when none does.
inline const std::string* find_line(const Lines& lines, const std::string& head) {
  for (const std::string& l : lines)
    if (starts_with(l, head)) return &l;
  return nullptr;
}

class ScriptedPlayers {
 public:
  explicit ScriptedPlayers(ServerHarness& server) : server_(server) {}

  // Logs the player in with the words, ready for play.
  TestClient& enter(const std::string& name, const LoginWords& words) {
    clients_[name] = std::make_unique<TestClient>();
    TestClient& c = *clients_[name];
    EXPECT_EQ("C0", c.log_in(server_.port(), words)) << server_.log();
    StartOfGame start;
    EXPECT_TRUE(c.read_start_of_game(start)) << server_.log();
    c.send("+");
    exchange(name, "");
    return c;
  }
  void forget(const std::string& name) { clients_.erase(name); }
  TestClient& client(const std::string& name) { return *clients_[name]; }

  // Sends the line (none when empty), then the mark; the lines in between.
  Lines exchange(const std::string& name, const std::string& line) {
    TestClient& c = *clients_[name];
    if (!line.empty()) c.send(line);
    const std::string mark = "mark" + std::to_string(++marks_);
    c.send("E " + mark);
    return c.receive_until("M \x17" + name + " " + mark);
  }
  // What the player received meanwhile, up to a fresh mark.
  Lines received(const std::string& name) { return exchange(name, ""); }

  // A number the test's script wrote into the variables file; -1 when the key is missing.
  int var(const std::string& key) const {
    std::istringstream in(slurp(server_.path("etc/vars.txt")));
    for (std::string line; std::getline(in, line);)
      if (starts_with(line, key + "=")) return std::stoi(line.substr(key.size() + 1));
    return -1;
  }

 private:
  ServerHarness& server_;
  std::map<std::string, std::unique_ptr<TestClient>> clients_;
  int marks_ = 0;
};
