// The client as a newcomer meets it in a run folder made from the repository, against the
// real drelsv: the run folder's client.cfg names the demo account and the password the
// build made for it there, so that the creation form opens filled in and a first
// character needs only his name, and "-s" logs in with the saved settings once they name
// a character.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/keys.h"
#include "common/config.h"
#include "tests/client/real_server_fixture.h"
#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

// A letter as the library reports its key: the scancode times 256 plus the character.
int newcomer_key(char c) { return (((c | 0x20) - 'a' + 1) << 8) | c; }
constexpr int NEWCOMER_ENTER = scan::ENTER << 8 | '\r';

int joins_logged(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class RunFolderLogin : public RealServer {
 protected:
  RunFolderLogin() {
    // client.cfg as the build wrote it into the run folder, pointed at the test's server.
    spit(server_.path("client.cfg"), slurp(std::string(DREL_RUN_DIR) + "/client.cfg"));
    point_at_port(server_.port());
    server_.port_changed = [this](int port) { point_at_port(port); };
  }

  // The character is in play as the client sees it.
  ScriptedInput::Condition when_playing(const std::string& name) {
    return [this, joined = when_server_logged(name + " has joined the game")]() mutable {
      const auto& said = display_.messages;
      return joined() &&
             std::any_of(said.begin(), said.end(), [](const std::string& m) { return m.rfind("Entering ", 0) == 0; });
    };
  }
};

// The menu's "Create New Character" opens on the demo account and its password: Enter
// passes both, the name is typed, Enter to the end makes him and enters the game.
TEST_F(RunFolderLogin, TheCreationFormOpensOnTheDemoAccountAndItsPassword) {
  const std::string word = server_.password_of("demo");
  ASSERT_FALSE(word.empty());
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  input_.key(newcomer_key('c'));
  input_.key(NEWCOMER_ENTER);  // the account, as the settings filled it in
  input_.key(NEWCOMER_ENTER);  // and its password
  for (char c : std::string("Nell")) input_.key(newcomer_key(c));
  for (int field = 0; field < 7; ++field) input_.key(NEWCOMER_ENTER);
  close_when(when_playing("Nell"));

  EXPECT_EQ(0, run_client(server_.dir(), {})) << display_.transcript();
  EXPECT_TRUE(contains(server_.log(), "Nell has joined the game (id=0 ip=127.0.0.0 ac=demo ")) << server_.log();
  EXPECT_EQ("demo", client_config.get("account"));
  EXPECT_EQ(word, client_config.get("passwd")) << "kept for the next login";
  EXPECT_EQ(std::string::npos, slurp(server_.path("cl_log.txt")).find(word));
}

// "-s" logs in at once with the account and the password the run folder's client.cfg
// names, once it names a character of the account.
TEST_F(RunFolderLogin, DashSLogsInWithTheRunFoldersSettings) {
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  TestClient maker;
  ASSERT_EQ("C0", maker.log_in(server_.port(),
                               LoginWords::creating("demo", server_.password_of("demo"), "Anna", 0, 0, 0x200, 'M')))
      << server_.log();
  StartOfGame start;
  ASSERT_TRUE(maker.read_start_of_game(start));
  maker.send("q");
  ASSERT_TRUE(server_.wait_for_log("quit/removed")) << server_.log();
  set_client_setting(server_.dir(), "name", "Anna");
  close_when(when_playing("Anna"));

  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << display_.transcript();
  EXPECT_TRUE(display_.said("Connected.")) << display_.transcript();
  EXPECT_EQ(2, joins_logged(server_.log(), "Anna has joined the game (id=0 ip=127.0.0.0 ac=demo ")) << server_.log();
}

}  // namespace
