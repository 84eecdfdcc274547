// The dungeon masters' password of a run folder made from the repository: the bundled
// setting is empty, and the server makes a password of its own for its folder at its first
// start, written into its server.cfg (then readable by its owner only), never logged, and
// kept from then on. A password the bundled settings once held opens nothing, and the
// password an operator set himself is kept.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "tests/common/temp_dir.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

constexpr const char* PUBLISHED_WORD = "demo-dm-3f7Qa9Lw";

// The value of the run folder's last dm_passwd line (the one the server reads); nothing
// without one.
std::optional<std::string> dm_passwd_of(const ServerHarness& server) {
  std::istringstream lines(slurp(server.path("server.cfg")));
  std::optional<std::string> value;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("dm_passwd=", 0) == 0) value = line.substr(10);
  return value;
}

bool owners_only(const std::string& path) {
  const auto mode = std::filesystem::status(path).permissions();
  return (mode & (std::filesystem::perms::group_all | std::filesystem::perms::others_all)) ==
         std::filesystem::perms::none;
}

bool is_made_word(const std::string& word) {
  return word.size() == 32 && word.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Whether a new character who logs in with the word as his dungeon-master password enters
// the game as a dungeon master (the second field of "INIT").
bool makes_dungeon_master(const ServerHarness& server, const std::string& character, const std::string& word) {
  LoginWords words = LoginWords::creating("tester1", "tester1-pw", character, 0, 0, 0x200, 'M');
  words.dm_password = word;
  TestClient client;
  const std::string reply = client.log_in(server.port(), words);
  EXPECT_EQ("C0", reply) << server.log();
  StartOfGame start;
  if (reply != "C0" || !client.read_start_of_game(start)) return false;
  std::istringstream init(start.init);
  std::string head, slot, dm;
  init >> head >> slot >> dm;
  return dm == "1";
}

// Two run folders made from the repository: each server makes a password of its own at its
// first start, neither logged, and keeps it at its next start.
TEST(RunFolderPassword, EachRunFolderMakesItsOwnAtItsFirstStartAndKeepsIt) {
  ServerHarness first, second;
  ASSERT_TRUE(first.start_listening()) << first.log();
  ASSERT_TRUE(second.start_listening()) << second.log();
  const std::optional<std::string> word = dm_passwd_of(first), other = dm_passwd_of(second);
  ASSERT_TRUE(word && other);
  EXPECT_TRUE(is_made_word(*word)) << *word;
  EXPECT_TRUE(is_made_word(*other)) << *other;
  EXPECT_NE(*word, *other);
  for (const ServerHarness* server : {&first, &second}) {
    EXPECT_TRUE(owners_only(server->path("server.cfg")));
    EXPECT_EQ(1, server->count_in_log("Made the dungeon masters' password at random")) << server->log();
    EXPECT_EQ(1, server->count_in_log("it is dm_passwd in server.cfg, readable by its owner only"));
  }
  EXPECT_TRUE(makes_dungeon_master(first, "Anna", *word));
  EXPECT_FALSE(makes_dungeon_master(first, "Bert", *other));
  EXPECT_FALSE(makes_dungeon_master(first, "Cy", PUBLISHED_WORD));

  std::string logs = first.log() + slurp(first.path("console.txt")) + second.log() + slurp(second.path("console.txt"));
  ASSERT_TRUE(first.stop(SIGTERM).has_value());
  first.remove_file("sv_log.txt");
  ASSERT_TRUE(first.start_listening()) << first.log();
  EXPECT_EQ(word, dm_passwd_of(first)) << "kept at the next start";
  EXPECT_EQ(0, first.count_in_log("Made the dungeon masters' password")) << first.log();
  EXPECT_TRUE(makes_dungeon_master(first, "Dan", *word));
  logs += first.log() + slurp(first.path("console.txt"));
  EXPECT_EQ(std::string::npos, logs.find(*word));
  EXPECT_EQ(std::string::npos, logs.find(*other));
}

// A run folder that still holds the password the bundled settings once published gets one
// of its own in its place; the published word makes no dungeon master.
TEST(RunFolderPassword, ThePublishedPasswordIsReplacedAndOpensNothing) {
  ServerHarness server;
  server.set_setting("dm_passwd", PUBLISHED_WORD);
  ASSERT_TRUE(server.start_listening()) << server.log();
  const std::optional<std::string> word = dm_passwd_of(server);
  ASSERT_TRUE(word);
  EXPECT_TRUE(is_made_word(*word)) << *word;
  EXPECT_TRUE(owners_only(server.path("server.cfg")));
  EXPECT_EQ(1, server.count_in_log("in place of one published with the game")) << server.log();
  EXPECT_FALSE(makes_dungeon_master(server, "Anna", PUBLISHED_WORD));
  EXPECT_TRUE(makes_dungeon_master(server, "Bert", *word));
}

// The password an operator set himself is kept as he wrote it, the file made its owner's.
TEST(RunFolderPassword, AnOperatorsOwnPasswordIsKept) {
  ServerHarness server;
  const std::string own = "operators-own-word";
  server.set_setting("dm_passwd", own);
  ASSERT_TRUE(server.start_listening()) << server.log();
  EXPECT_EQ(std::optional<std::string>(own), dm_passwd_of(server));
  EXPECT_TRUE(owners_only(server.path("server.cfg")));
  EXPECT_EQ(0, server.count_in_log("Made the dungeon masters' password"));
  EXPECT_TRUE(makes_dungeon_master(server, "Anna", own));
  EXPECT_EQ(std::string::npos, server.log().find(own));
}

}  // namespace
