#pragma once
// The dungeon master's commands through the real drelsv: one server per test program
// suite, with the dungeon masters Dora (testdm) and Mila (testdm2) and the players Anna
// (tester1) and Bert (tester2), all on the Proving Yard (level 4). Each test speaks its
// lines and reads the replies they brought. A command names a player by his slot: a test
// writes "{Anna}" for hers, whichever it is, and "{free}" for a slot nobody holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "tests/social/talk.h"

namespace staff {

using talk::Lines;

constexpr int YARD = 4;
// Where each stands at the start: far enough apart that no one hears the others' marks.
struct Placement {
  const char* name;
  const char* account;
  int x, y;
};
inline constexpr Placement PLACES[] = {
    {"Dora", "testdm", 10, 6}, {"Anna", "tester1", 3, 9}, {"Bert", "tester2", 18, 3}, {"Mila", "testdm2", 3, 1}};

// Appended to the bundled players.lua: the spawn word names each creature it made to the
// test hook ("mmsetid <id>"), which keeps it on its square (a spawned creature roams).
inline constexpr const char* STILL_SPAWNS_HOOK = R"lua(
local bundled_test_lua = test_lua
function test_lua(id, text)
  bundled_test_lua(id, text)
  local made = string.match(text, "^mmsetid (%d+)$")
  local m = made and get_monster_ptr(tonumber(made))
  if m then m.immobile = true end
end
)lua";

inline bool starts_with(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }
// The first line that begins with the head; "" when none.
inline std::string first_starting(const Lines& lines, const std::string& head) {
  for (const std::string& l : lines)
    if (starts_with(l, head)) return l;
  return "";
}

class DmCommands : public ::testing::Test {
 protected:
  // `settings` are written to the server's configuration before it starts.
  static void SetUpTestSuite() { start_yard(false); }
  // With strict settings a death is for ever (permanent_death: the character is removed
  // from the game) and no criminal time is configured (griefer_crim_time absent).
  static void start_yard(bool strict) {
    server_ = new ServerHarness();
    spit(server_->path("sdat/gms.txt"), "");
    spit(server_->path("sdat/dms.txt"), "testdm\ntestdm2\n");
    const std::string passwd = server_->path("etc/passwd.txt");
    spit(passwd, slurp(passwd) + "a second dungeon master of the tests:testdm2:testdm2-pw\n");
    // What the dungeon master spawns stays where he puts it: the yard's creatures and the
    // squares the tests aim at keep still however long the other tests take.
    const std::string hooks = server_->path("scripts/players.lua");
    spit(hooks, slurp(hooks) + STILL_SPAWNS_HOOK);
    server_->set_setting("permanent_death", strict ? "1" : "0");
    if (strict) server_->remove_setting("griefer_crim_time");
    server_->remove_spawners();
    ASSERT_TRUE(server_->start_listening()) << server_->log();
    clients_ = new std::map<std::string, std::unique_ptr<TestClient>>();
    for (const Placement& p : PLACES) {
      auto client = enter_account_on_level(*server_, p.name, p.account, YARD, p.x, p.y);
      ASSERT_TRUE(client) << server_->log();
      client->send("+");
      (*clients_)[p.name] = std::move(client);
    }
    for (const Placement& p : PLACES) talk::heard(*clients_->at(p.name), p.name);
  }
  static void TearDownTestSuite() {
    delete clients_;
    clients_ = nullptr;
    delete server_;
    server_ = nullptr;
  }

  static ServerHarness& server() { return *server_; }
  static std::string server_path(const std::string& relative) { return server_->path(relative); }
  static TestClient& client(const std::string& name) { return *clients_->at(name); }
  // Everything the line brought the player, state and view lines included.
  static Lines say(const std::string& name, const std::string& text, int timeout_ms = TestClient::DEFAULT_TIMEOUT_MS) {
    return send_raw(name, "T " + text, timeout_ms);
  }
  // A protocol line of the client itself (none when empty), and everything it brought: the
  // lines before the echo of an emote mark, whoever's name the echo carries (a possessed
  // creature speaks for the dungeon master).
  static Lines send_raw(const std::string& name, const std::string& line, int timeout_ms = TestClient::DEFAULT_TIMEOUT_MS) {
    static int marks = 0;
    TestClient& c = client(name);
    if (!line.empty()) c.send(with_slots(line));
    const std::string mark = " mark-s" + std::to_string(++marks);
    c.send("E" + mark);
    Lines lines;
    std::string l;
    // The server removes a player it has heard nothing from for a while: the others send
    // the real client's keep-alive ("+", which changes nothing) with each line and each
    // second it waits.
    keep_others_alive(name);
    for (int waited = 0; waited < timeout_ms;) {
      if (!c.receive(l, KEEP_ALIVE_MS)) {
        if (c.closed()) break;
        waited += KEEP_ALIVE_MS;
        keep_others_alive(name);
        continue;
      }
      waited = 0;
      if (starts_with(l, "M \x17") && l.size() >= mark.size() && l.compare(l.size() - mark.size(), mark.size(), mark) == 0)
        break;
      lines.push_back(l);
    }
    return lines;
  }
  static constexpr int KEEP_ALIVE_MS = 1000;
  static void keep_others_alive(const std::string& name) {
    for (auto& [other, c] : *clients_)
      if (other != name) c->send("+");
  }
  // Only the replies ("M", "W", "d" lines) the line brought.
  static Lines type(const std::string& name, const std::string& text, int timeout_ms = TestClient::DEFAULT_TIMEOUT_MS) {
    return talk::replies(say(name, text, timeout_ms));
  }
  static Lines heard(const std::string& name) { return send_raw(name, ""); }
  static void expect_each(const std::string& name, const std::vector<talk::Step>& steps) {
    for (const talk::Step& s : steps) EXPECT_EQ(s.expected, type(name, s.text)) << s.text;
  }
  // The echo of a typed command line.
  static std::string echo(const std::string& text) {
    return "M " + with_slots(text) + (text.find(' ') == std::string::npos ? " " : "");
  }
  // The slot the player last joined the game in, as the server's log says; -1 when none.
  static int slot_of(const std::string& name) {
    const std::string joined = ": " + name + " has joined the game (id=";
    const std::string log = server_->log();
    int slot = -1;
    for (size_t at = log.find(joined); at != std::string::npos; at = log.find(joined, at + 1))
      slot = std::atoi(log.c_str() + at + joined.size());
    return slot;
  }
  // The text with each "{Name}" of a player replaced by his slot and "{free}" by a slot no
  // player of the suite holds.
  static std::string with_slots(std::string text) {
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open)) {
      const size_t close = text.find('}', open);
      if (close == std::string::npos) break;
      const std::string name = text.substr(open + 1, close - open - 1);
      const std::string slot = std::to_string(name == "free" ? free_slot() : slot_of(name));
      text.replace(open, close - open + 1, slot);
      open += slot.size();
    }
    return text;
  }
  static int free_slot() {
    for (int slot = 0;; ++slot)
      if (std::none_of(std::begin(PLACES), std::end(PLACES), [&](const Placement& p) { return slot_of(p.name) == slot; }))
        return slot;
  }
  // The id of the creature a "spawned" reply names; -1 when the lines hold none.
  static int spawned_id(const Lines& lines) {
    for (const std::string& l : lines) {
      const size_t at = l.rfind("] id=");
      if (starts_with(l, "M spawned [") && at != std::string::npos) return std::stoi(l.substr(at + 5));
    }
    return -1;
  }
  // The ids of every creature the "spawned" replies name.
  static std::vector<int> spawned_ids(const Lines& lines) {
    std::vector<int> ids;
    for (const std::string& l : lines)
      if (const int id = spawned_id(Lines{l}); id >= 0) ids.push_back(id);
    return ids;
  }
  // The dungeon master Dora on a square of another level, her client acknowledging the
  // server's "L" line as the game's client does; false when the server sent no level change.
  static bool dora_to_level(int x, int y, int level) {
    const std::string change = first_starting(
        say("Dora", "/tele " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(level)), "L ");
    if (change.empty()) return false;
    send_raw("Dora", "^ f" + change.substr(1));
    return true;
  }
  // The creatures taken out of the yard again: the next monster pass ends each.
  static void remove_creatures(const std::vector<int>& ids) {
    if (ids.empty()) return;
    for (int id : ids) client("Dora").send("T /kill " + std::to_string(id));
    heard("Dora");
    const std::string last = std::to_string(ids.back());
    for (int poll = 0; poll < 300; ++poll)
      if (type("Dora", "/send " + last + " 28 8").back() == "M mob " + last + " not found!") return;
    ADD_FAILURE() << "creature " << last << " is still there";
  }
  // The player sent to the square of his own level, as the server moves players.
  static void place(const std::string& name, int x, int y) {
    type("Dora", "/send {" + name + "} " + std::to_string(x) + " " + std::to_string(y));
    heard(name);
  }

  static inline ServerHarness* server_ = nullptr;
  static inline std::map<std::string, std::unique_ptr<TestClient>>* clients_ = nullptr;
};

}  // namespace staff
