#pragma once
// The real drelsv for the slash-command tests, in its own copy of the run folder: the
// staff lists of the test (testgm a game master, testdm a dungeon master, and the
// super-user account when the test lists it), the super-user account itself in the
// password file, and a player_script hook that reports what reaches it. Players are made
// new for their accounts, enter ready for play and speak their lines through talk.h.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "tests/social/talk.h"

// Appended to the bundled players.lua: the test's own words "state" (reports the player's
// dungeon-master flag) and "gagme" (gags him); every other text goes to the bundled hook
// (it answers "ping", "help" and says a word is unknown) and is then reported as it arrived.
inline constexpr const char* REPORTING_PLAYER_SCRIPT = R"(
local bundled_player_script = player_script
function player_script(id, text)
  if text == "state " then
    send_message(id, "dm=" .. tostring(get_player_ptr(id):is_dm()))
  elseif text == "gagme " then
    set_health(id, 27, 600)
  else
    bundled_player_script(id, text)
    send_message(id, "hook [" .. text .. "]")
  end
end
)";

inline constexpr const char* SUPER_USER = "qorvanth";

class SocialServer : public ::testing::Test {
 protected:
  // The copy made ready as the header says; the server is started by start().
  void prepare(bool super_user_listed) {
    spit(server_.path("sdat/gms.txt"), "testgm\n");
    spit(server_.path("sdat/dms.txt"), std::string("testdm\n") + (super_user_listed ? SUPER_USER + std::string("\n") : ""));
    const std::string passwd = server_.path("etc/passwd.txt");
    spit(passwd, slurp(passwd) + "a test's super-user:" + SUPER_USER + ":" + SUPER_USER + "-pw\n");
    const std::string hooks = server_.path("scripts/players.lua");
    spit(hooks, slurp(hooks) + REPORTING_PLAYER_SCRIPT);
  }
  void start(bool super_user_listed = true) {
    prepare(super_user_listed);
    server_.remove_spawners();
    ASSERT_TRUE(server_.start_listening()) << server_.log();
  }

  // A new character of the account (password "<account>-pw"), ready for play.
  // A dungeon master may log on hidden.
  TestClient& enter(const std::string& character, const std::string& account, bool hidden = false) {
    auto client = std::make_unique<TestClient>();
    LoginWords login = LoginWords::creating(account, account + "-pw", character, 0, 0, 0x200, 'M');
    login.hidden = hidden ? 1 : 0;
    EXPECT_EQ("C0", client->log_in(server_.port(), login)) << server_.log();
    StartOfGame start;
    EXPECT_TRUE(client->read_start_of_game(start)) << server_.log();
    client->send("+");
    TestClient& ref = *client;
    clients_[character] = std::move(client);
    // Everyone has heard of him (and he of himself) before the test speaks.
    for (auto& [name, other] : clients_) talk::heard(*other, name);
    return ref;
  }

  // The chat line the player types ("T " and the text), and the replies it brought him.
  talk::Lines type(const std::string& character, const std::string& text) {
    return talk::replies(talk::say(*clients_.at(character), character, "T " + text));
  }
  // Each line of the table from the player, with the replies it should bring.
  void expect_each(const std::string& character, const std::vector<talk::Step>& steps) {
    for (const talk::Step& s : steps) EXPECT_EQ(s.expected, type(character, s.text)) << s.text;
  }
  // The replies the player received since his last line.
  talk::Lines heard(const std::string& character) {
    return talk::replies(talk::heard(*clients_.at(character), character));
  }

  ServerHarness server_;
  std::map<std::string, std::unique_ptr<TestClient>> clients_;
};
