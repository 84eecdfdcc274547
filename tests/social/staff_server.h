#pragma once
// One real drelsv shared by the tests of a suite, made ready for the staff commands: the
// staff lists (testgm a game master, testdm a dungeon master), a player_script hook that
// reports what the checks need ("probe": the look a player wears, a jail and stocks count,
// the pvp_level setting, an item's and a spell's name), and players made new for their
// accounts, each test with its own characters. Every test's players leave at its end, and
// the next test starts once the server has removed them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "tests/social/talk.h"

// Appended to the bundled players.lua: the bundled hook runs first; "probe" reports.
inline constexpr const char* PROBING_PLAYER_SCRIPT = R"(
local bundled_player_script = player_script
function player_script(id, text)
  bundled_player_script(id, text)
  if text == "probe " then
    local p = get_player_ptr(id)
    send_message(id, "look=" .. p.tmp_code .. " stocks=" .. p:get_health(28) .. " jailed=" .. p:get_health(26) ..
      " pvp_level=" .. server_config:get_int("pvp_level") .. " item=" .. wl:get_name(Item(1062)) ..
      " spell=" .. spells:get_spell_str(1))
  end
end
)";

// A fresh copy of the bundled world made ready as the header says (not started).
inline void prepare_staff_world(ServerHarness& server) {
  spit(server.path("sdat/gms.txt"), "testgm\n");
  spit(server.path("sdat/dms.txt"), "testdm\n");
  const std::string hooks = server.path("scripts/players.lua");
  spit(hooks, slurp(hooks) + PROBING_PLAYER_SCRIPT);
  server.remove_spawners();
}

// The players of one test on a server.
class StaffPlayers {
 public:
  explicit StaffPlayers(ServerHarness& server) : server_(server), removed_before_(removed()) {}

  // A new character of the account (password "<account>-pw") ready for play; his slot.
  int enter(const std::string& character, const std::string& account, const std::string& machine = "1A2B3C4D") {
    auto client = std::make_unique<TestClient>();
    LoginWords words = LoginWords::creating(account, account + "-pw", character, 0, 0, 0x200, 'M');
    words.machine_id = machine;
    EXPECT_EQ("C0", client->log_in(server_.port(), words)) << server_.log();
    StartOfGame start;
    EXPECT_TRUE(client->read_start_of_game(start)) << server_.log();
    client->send("+");
    ++entered_;
    clients_[character] = std::move(client);
    for (auto& [name, other] : clients_) talk::heard(*other, name);
    // "INIT <slot> ..."
    return std::atoi(start.init.c_str() + 5);
  }
  TestClient& client(const std::string& character) { return *clients_.at(character); }

  // Every line the player's line brought him; only the replies (talk.h).
  talk::Lines lines(const std::string& character, const std::string& text) {
    return talk::say(*clients_.at(character), character, "T " + text);
  }
  talk::Lines type(const std::string& character, const std::string& text) {
    return talk::replies(lines(character, text));
  }
  // A line typed and the replies it should bring; the text built by the test (slots).
  struct Step {
    std::string text;
    talk::Lines expected;
  };
  void expect_each(const std::string& character, const std::vector<Step>& steps) {
    for (const Step& s : steps) EXPECT_EQ(s.expected, type(character, s.text)) << s.text;
  }
  talk::Lines heard(const std::string& character) {
    return talk::replies(talk::heard(*clients_.at(character), character));
  }
  // What "probe" reports for the player.
  std::string probe(const std::string& character) {
    const talk::Lines got = type(character, "/probe");
    return got.size() == 2 ? got[1] : testing::PrintToString(got);
  }

  // The player was put out by the server: his connection ends.
  bool disconnected(const std::string& character) {
    TestClient& c = client(character);
    std::string line;
    while (c.receive(line)) {
    }
    return c.closed();
  }

  // Everyone leaves; back once the server has removed them all.
  void leave_all() {
    for (auto& entry : clients_) entry.second->close();
    clients_.clear();
    for (int tries = 0; tries < 500 && removed() < removed_before_ + entered_; ++tries) platform::sleep_ms(10);
  }

 private:
  int removed() const {
    const std::vector<std::string> lines = server_.log_lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("quit/removed") != std::string::npos;
    }));
  }

  ServerHarness& server_;
  int removed_before_ = 0;
  int entered_ = 0;
  std::map<std::string, std::unique_ptr<TestClient>> clients_;
};
