// A character deleted at his own request ("/delete DELETE") in the real drelsv: his link
// to his account and his file reach the disk in one save, so that a server killed at any
// step leaves him whole (he logs in) or gone whole (his name can be made again), never a
// file without its link. A deletion that cannot be done now is refused, said in the log
// and told to him, and he stays whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>

#include "social/commands_character.h"
#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

// A namespace of its own: the file shares its batch with others that name their town and
// their helpers alike.
namespace character_deletion {
namespace {

namespace fs = std::filesystem;

constexpr int TOWN = 1;
constexpr const char* CANNOT_SAVE = "M The game cannot save at the moment; it keeps trying.";

// Whether the client hears the line before its connection ends.
bool hears(TestClient& client, const std::string& wanted) {
  std::string line;
  while (client.receive(line))
    if (line == wanted) return true;
  return false;
}

// Edna (tester1), made and gone again: her file and her link are on disk.
class CharacterDeletion : public ::testing::Test {
 protected:
  void SetUp() override {
    server.remove_spawners(TOWN);
    ASSERT_TRUE(server.start_listening()) << server.log();
    ASSERT_TRUE(make_away_character(server, "Edna", "tester1"));
  }

  bool has_file() const { return fs::exists(server.path("splayers/Edna.plr")); }
  bool has_link() const {
    const std::string accounts = "\n" + slurp(server.path("etc/accounts.txt"));
    return accounts.find("\ntester1:Edna\n") != std::string::npos;
  }

  // The server started again on what the last one left, with the crash point or fault
  // given (none when empty).
  void restart(const std::string& crash_at) {
    server.set_environment("DREL_CRASH_AT", crash_at);
    server.remove_file("sv_log.txt");
    ASSERT_TRUE(server.start_listening()) << server.log();
  }

  // She asks to be deleted, and her client leaves on the server's word as the game's
  // client does (unless the server is gone before it speaks).
  void delete_edna(TestClient& edna) {
    edna.send("T /delete DELETE");
    if (hears(edna, "Q")) edna.send("q");
  }

  ServerHarness server;
};

// The server kills itself after each step of the save in turn, from the first write after
// her request until her deletion has been passed whole. Each start after a kill finds her
// on disk with her link, and she logs in, or finds neither (she is put back as she was
// made for the next step); at the end her name can be made again.
TEST_F(CharacterDeletion, AServerKilledAtAnyStepLeavesHerWholeOrGoneWhole) {
  ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();
  const std::string file = server.path("splayers/Edna.plr"), accounts = server.path("etc/accounts.txt");
  const std::string made = slurp(file), links = slurp(accounts);
  int whole = 0, gone = 0;
  for (int step = 1;; ++step) {
    ASSERT_LT(step, 40) << "the deletion never ended";
    // The start finishes or drops what the kill after the step before left.
    restart("save:" + std::to_string(step));
    if (step > 1) {
      EXPECT_EQ(has_file(), has_link()) << "killed after save step " << step - 1;
      if (has_file()) {
        ++whole;
      } else {
        ++gone;
        server.stop(SIGKILL);
        spit(file, made);
        spit(accounts, links);
        restart("save:" + std::to_string(step));
      }
    }
    std::unique_ptr<TestClient> edna = enter_again(server, "Edna", "tester1");
    ASSERT_TRUE(edna) << "step " << step;
    delete_edna(*edna);
    // Her leave's line comes once her file's removal is on disk.
    const bool passed = server.wait_for_log("quit/removed");
    edna.reset();
    server.stop(SIGKILL);
    if (passed) break;
  }
  restart("");
  EXPECT_FALSE(has_file());
  EXPECT_FALSE(has_link());
  EXPECT_TRUE(enter_new(server, "Edna", "tester1")) << server.log();
  EXPECT_GT(whole, 0);
  EXPECT_GT(gone, 0);
}

// With the accounts file unreadable (a folder in its place) her request is refused: she is
// told, the log says why, and she plays on; once the file is back she leaves with her
// file and her link, and comes back.
TEST_F(CharacterDeletion, AnUnreadableAccountsFileRefusesItAndKeepsHer) {
  std::unique_ptr<TestClient> edna = enter_again(server, "Edna", "tester1");
  ASSERT_TRUE(edna);
  const std::string accounts = server.path("etc/accounts.txt"), kept = accounts + ".kept";
  fs::rename(accounts, kept);
  fs::create_directory(accounts);
  edna->send("T /delete DELETE");
  edna->send("^ i");
  const std::deque<std::string> lines = edna->receive_until("L 1 7 7");
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), std::string("M ") + DELETION_REFUSED_TEXT))
      << ::testing::PrintToString(lines) << server.log();
  EXPECT_EQ(0, std::count(lines.begin(), lines.end(), "Q")) << ::testing::PrintToString(lines);
  EXPECT_EQ(1, server.count_in_log("cannot unlink Edna from tester1: ")) << server.log();
  EXPECT_EQ(1, server.count_in_log("accounts.txt cannot be read (Is a directory)")) << server.log();

  fs::remove(accounts);
  fs::rename(kept, accounts);
  edna->send("q");
  ASSERT_TRUE(server.wait_for_log("Edna (id=")) << server.log();
  EXPECT_TRUE(has_file());
  EXPECT_TRUE(has_link());
  EXPECT_TRUE(enter_again(server, "Edna", "tester1")) << server.log();
}

// The save that would take her link and her file away fails once (the accounts file's new
// content cannot be written): she is told the game cannot save, the log says why, and a
// server killed then leaves her whole.
TEST_F(CharacterDeletion, ASaveThatCannotWriteTheAccountsFileLeavesHerWhole) {
  ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();
  restart("temporary write:1:EIO");
  std::unique_ptr<TestClient> edna = enter_again(server, "Edna", "tester1");
  ASSERT_TRUE(edna);
  edna->send("T /delete DELETE");
  EXPECT_TRUE(hears(*edna, CANNOT_SAVE)) << server.log();
  EXPECT_EQ(1, server.count_in_log("cannot save: write of etc/accounts.txt failed (Input/output error)"))
      << server.log();
  edna.reset();
  server.stop(SIGKILL);

  restart("");
  EXPECT_TRUE(has_file());
  EXPECT_TRUE(has_link());
  EXPECT_TRUE(enter_again(server, "Edna", "tester1")) << server.log();
}

}  // namespace
}  // namespace character_deletion
