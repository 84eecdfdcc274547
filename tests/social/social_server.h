#pragma once
// The real drelsv for the social tests, and its players.
//
// prepare_social_world makes a copy of the run folder ready: the staff lists of the tests
// (testgm a game master, testdm a dungeon master, and the super-user account when the test
// lists it), the super-user account itself in the password file, no spawners, and a
// player_script hook a test speaks to: "state" reports the player's dungeon-master flag,
// "gagme" gags him, "jailfor <seconds>" shortens his jail term, "probe" reports what the
// staff checks need (the look he wears, his stocks and jail counts, the pvp_level setting,
// an item's and a spell's name, his mana), and, where the test wants to see what reaches
// the hook, every other text is reported as it arrived.
//
// SocialPlayers are the players of one test on such a server: each a new character of his
// account entering through the shared entry (real_server_entry.h), ready for play, and
// speaking his lines through talk.h. SocialServer is a test with a server of its own and
// its players.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "tests/social/talk.h"

inline constexpr const char* SUPER_USER = "qorvanth";

struct SocialWorld {
  bool super_user_listed = true;   // on the dungeon-master list
  bool reports_every_text = true;  // "hook [<text>]" for every text the hook is given
};

// Appended to the bundled players.lua: the test's own words are answered here; every other
// text goes to the bundled hook (it answers "ping" and "help" and says a word is unknown).
inline std::string social_player_script(bool reports_every_text) {
  return std::string("\nlocal reports_every_text = ") + (reports_every_text ? "true" : "false") + R"(
local bundled_player_script = player_script
function player_script(id, text)
  if text == "state " then
    send_message(id, "dm=" .. tostring(get_player_ptr(id):is_dm()))
  elseif text == "gagme " then
    set_health(id, 27, 600)
  elseif string.match(text, '^jailfor %d+') then
    set_health(id, 26, tonumber(string.match(text, '^jailfor (%d+)')))
  elseif text == "probe " then
    local p = get_player_ptr(id)
    send_message(id, "look=" .. p.tmp_code .. " stocks=" .. p:get_health(28) .. " jailed=" .. p:get_health(26) ..
      " pvp_level=" .. server_config:get_int("pvp_level") .. " item=" .. wl:get_name(Item(1062)) ..
      " spell=" .. spells:get_spell_str(1) .. " mana=" .. p.mana)
  else
    bundled_player_script(id, text)
    if reports_every_text then
      send_message(id, "hook [" .. text .. "]")
    end
  end
end
)";
}

// A fresh copy of the bundled world made ready as the header says (not started).
inline void prepare_social_world(ServerHarness& server, const SocialWorld& world = {}) {
  spit(server.path("sdat/gms.txt"), "testgm\n");
  spit(server.path("sdat/dms.txt"),
       std::string("testdm\n") + (world.super_user_listed ? SUPER_USER + std::string("\n") : ""));
  const std::string passwd = server.path("etc/passwd.txt");
  spit(passwd, slurp(passwd) + "a test's super-user:" + SUPER_USER + ":" + SUPER_USER + "-pw\n");
  const std::string hooks = server.path("scripts/players.lua");
  spit(hooks, slurp(hooks) + social_player_script(world.reports_every_text));
  server.remove_spawners();
}

// The login of a dungeon master who logs on hidden.
inline void log_on_hidden(LoginWords& words) { words.hidden = 1; }
// The login from the machine of that id.
inline EditLogin from_machine(const std::string& id) {
  return [id](LoginWords& words) { words.machine_id = id; };
}

// The players of one test on a server.
class SocialPlayers {
 public:
  explicit SocialPlayers(ServerHarness& server) : harness_(server), removed_before_(removed()) {}

  // A new character of the account ready for play, everyone having heard of him (and he of
  // himself) before the test speaks; his slot, -1 when he could not enter.
  int enter(const std::string& character, const std::string& account, const EditLogin& words = {}) {
    StartOfGame start;
    const int slot = ready(character, enter_new(harness_, character, account, words, &start), start);
    for (auto& [name, other] : clients_) talk::heard(*other, name);
    return slot;
  }
  // The account's new character made, his file changed by `edit` (when given) and his square
  // set to (x, y) of the level, back in the game ready for play as enter() leaves him; his
  // slot, -1 when he could not enter.
  int enter_at(const std::string& character, const std::string& account, int level, int x, int y,
               const std::function<void(std::string&)>& edit = {}) {
    StartOfGame start;
    auto client = enter_account_on_level(harness_, character, account, level, x, y, edit, {}, &start);
    // Making him left the game once before he came back.
    ++removed_before_;
    const int slot = ready(character, std::move(client), start);
    for (auto& [name, other] : clients_) talk::heard(*other, name);
    return slot;
  }
  // The character back in the game after he left, ready for play, what he hears as he comes
  // back left for the test; his slot, -1 when he could not enter.
  int come_back(const std::string& character, const std::string& account) {
    StartOfGame start;
    return ready(character, enter_with(harness_, LoginWords::existing(account, account + "-pw", character), &start),
                 start);
  }
  TestClient& client(const std::string& character) { return *clients_.at(character); }
  // The player's client closes; the server removes him in its own time.
  void forget(const std::string& character) { clients_.erase(character); }

  // Every line the player's line brought him; only the replies (talk.h).
  talk::Lines lines(const std::string& character, const std::string& text) {
    return talk::say(client(character), character, "T " + text);
  }
  talk::Lines type(const std::string& character, const std::string& text) {
    return talk::replies(lines(character, text));
  }
  // Each line of the table from the player, with the replies it should bring.
  void expect_each(const std::string& character, const std::vector<talk::Step>& steps) {
    for (const talk::Step& s : steps) EXPECT_EQ(s.expected, type(character, s.text)) << s.text;
  }
  // The replies the player received since his last line.
  talk::Lines heard(const std::string& character) { return talk::replies(talk::heard(client(character), character)); }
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
    harness_.wait_for_log_count("quit/removed", removed_before_ + entered_);
  }

 private:
  int ready(const std::string& character, std::unique_ptr<TestClient> client, const StartOfGame& start) {
    if (!client) return -1;
    client->send("+");
    ++entered_;
    clients_[character] = std::move(client);
    // "INIT <slot> ..."
    return std::atoi(start.init.c_str() + 5);
  }
  int removed() const {
    const std::vector<std::string> lines = harness_.log_lines();
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [](const std::string& l) { return l.find("quit/removed") != std::string::npos; }));
  }

  ServerHarness& harness_;
  int removed_before_ = 0;
  int entered_ = 0;
  std::map<std::string, std::unique_ptr<TestClient>> clients_;
};

// The server of one test, made before the players who speak to it.
struct OwnServer {
  ServerHarness server_;
};

// A test with a social world of its own, started by start(), and its players.
class SocialServer : public ::testing::Test, protected OwnServer, protected SocialPlayers {
 protected:
  SocialServer() : SocialPlayers(server_) {}
  // The copy made ready; the server is started by start().
  void prepare(bool super_user_listed) { prepare_social_world(server_, {super_user_listed, true}); }
  void start(bool super_user_listed = true) {
    prepare(super_user_listed);
    ASSERT_TRUE(server_.start_listening()) << server_.log();
  }
};
