/*
 * Tests how a client obtains a level: first the text functions and the decision on a request by
 * themselves, then send_map() over a loopback connection. The served tests share the global net,
 * with slot 0 as the server's end and client_ as the other. serve() forks, so that the child
 * answers as the server while the test process reads the announcement, the file and the view, in
 * that order. child_exit() comes last and tells whether the child saw the closing "**".
 */
#include "world/levels/level_transfer.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "common/encoding.h"
#include "common/net/socket.h"
#include "common/net/transfer.h"
#include "platform/clock.h"
#include "platform/sockets.h"
#include "tests/levels/level_fixture.h"
#include "tests/levels/smap_fixture.h"

// The program's network object, which each program's start-up builds; the level transfer
// sends through it.
Socket net(1);

namespace {

class LevelTransfer : public LevelTest {};

TEST_F(LevelTransfer, LevelLines) {
  EXPECT_EQ("K 1 5 300 1 1 1 1 0", level_transfer_line(5, 300, 1, 0));
  EXPECT_EQ("K 0 5 300 17 9 ffffffff 0 1", level_check_line(5, 300, 17, 9, 0xffffffffu, 0, 1));
  EXPECT_EQ("K 0 0 0 0 0 1a2b 0 0", level_check_line(0, 0, 0, 0, 0x1a2b, 0, 0));
  EXPECT_EQ("K 0 -1 -1 1 1 1", level_closed_line());
}

// The L must be the first character and in upper case; blanks before the number and text after it
// are accepted. A number too large for an int is held at INT_MAX rather than refused.
TEST_F(LevelTransfer, Requests) {
  const struct {
    const char* line;
    bool ok;
    int level;
  } cases[] = {{"L 5", true, 5},     {"L5", true, 5},          {"L   -3", true, -3}, {"L 7 extra", true, 7},
               {"L", false, 0},      {"L x", false, 0},        {"l 5", false, 0},    {"", false, 0},
               {" L 5", false, 0},   {"L 99999999999", true, INT_MAX}};
  for (const auto& c : cases) {
    int level = 0;
    EXPECT_EQ(c.ok, read_level_request(c.line, level)) << c.line;
    if (c.ok) {
      EXPECT_EQ(c.level, level) << c.line;
    }
  }
}

// A loaded level is sent when its number equals the player's own, entered or not. Level 0 has a
// second meaning: asked for by a player on level 7 who has not entered yet, it gives reset_player,
// but once he has entered it is refused like any other foreign level. A level that is not loaded
// is refused in each case.
TEST_F(LevelTransfer, OnlyThePlayersOwnLevelIsServed) {
  using R = LevelRequest;
  const struct {
    int requested;
    bool loaded, entered;
    int player_level;
    R expected;
  } cases[] = {
      {4, true, true, 4, R::send_file},   {4, true, false, 4, R::send_file},
      {5, true, true, 4, R::refused},     {4, false, true, 4, R::refused},
      {0, true, false, 7, R::reset_player}, {0, false, false, 7, R::refused},
      {0, true, true, 7, R::refused},     {0, true, true, 0, R::send_file},
      {-1, true, true, -1, R::send_file},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, judge_level_request(c.requested, c.loaded, c.entered, c.player_level))
        << c.requested << " loaded " << c.loaded << " entered " << c.entered << " on " << c.player_level;
}

TEST_F(LevelTransfer, RequestsBeforeThePlayerIsInTheGameAreRefused) {
  EXPECT_EQ(1, send_map(0, "L 0"));
  EXPECT_EQ(1, send_map(4, "L 3"));
  EXPECT_EQ(1, send_map(-1, "L 3"));
  EXPECT_EQ(1, send_map(99, "nonsense"));
  const std::string text = log();
  EXPECT_NE(std::string::npos, text.find("level request for 0 from slot 0 refused")) << text;
  EXPECT_NE(std::string::npos, text.find("level request from slot 99 refused: no level number")) << text;
}

}  // namespace

// The level transfer on a real connection: the server's network object listens, a client
// is connected to slot 0 and player Alice there stands on level 7, whose file is saved in
// the working folder.
namespace {

class LevelTransferServed : public SMapTest {
 protected:
  void SetUp() override {
    SMapTest::SetUp();
    // Port 0 lets the system choose a free port, which listening_port() then gives to the client.
    ASSERT_EQ(0, net.sckListen(0, MAX_PLAYERS));
    ASSERT_EQ(0, client_.skcConnect("127.0.0.1", net.listening_port()));
    // The connection may take a moment to show up on the listening socket, and getconnection()
    // below must find it there.
    platform::wait_readable(net.listen_sock, 2000);
    std::string ip;
    ASSERT_EQ(0, net.getconnection(0, ip));
    levels[7] = open_level(30, 20, 7);
    map_ = levels[7].get();
    map_->name = "Cellar";
    ASSERT_EQ(0, map_->save_map());
    ASSERT_TRUE(std::filesystem::create_directories("cmaps"));
    alice_ = &place_player(*map_, 0, 4, 5);
    alice_->in_use = alice_->entered = true;
    alice_->name = "Alice";
  }
  void TearDown() override {
    // net is global and outlives the fixture, so slot 0 and the listening socket are released here
    // for the next test to start afresh.
    net.close_connection(0);
    platform::close_socket(net.listen_sock);
    net.listen_sock = -1;
    SMapTest::TearDown();
  }

  // The server's side in a child process: the request, then the answers to the client's
  // "*" (one queued message) and "**" (all that remain), as the packet handler gives them.
  void serve(const std::string& request) {
    // The child works on copies of net, the level and the player. What send_map() changes there is
    // not seen by the test process, so a test of those changes has to call send_map() directly.
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ != 0) return;
    const int rc = send_map(0, request);
    // The limit of ten seconds ends the child even if the client never sends its "**", so
    // child_exit() does not wait for ever.
    const int64_t until = platform::now_ms() + 10000;
    std::string in;
    while (rc == 0 && platform::now_ms() < until) {
      const int r = net.get_message(0, in);
      if (r == -1) {
        platform::wait_readable(net.sock[0], 5);
        continue;
      }
      if (r < 0) break;
      if (r == 1 && in == "**") {
        while (net.send_next_queued(0)) {
        }
        // _exit() leaves without running the exit handlers and static destructors that the child
        // inherited from the test program.
        _exit(0);
      }
      if (r == 1 && !in.empty() && in[0] == '*') net.send_next_queued(0);
    }
    // Exit code 2 means that send_map() refused the request, 1 that it was accepted but no "**"
    // arrived.
    _exit(rc == 0 ? 1 : 2);
  }
  // Gives -1 when the child was ended by a signal or could not be waited for, which differs from
  // the child's own codes 0, 1 and 2.
  int child_exit() {
    int status = -1;
    waitpid(child_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string receive() {
    std::string line;
    EXPECT_GE(client_.sckRecv(0, line, true), 0);
    return line;
  }

  Socket client_{0};
  SMap* map_ = nullptr;
  Player* alice_ = nullptr;
  pid_t child_ = -1;
};

TEST_F(LevelTransferServed, TheLevelFileAndAFullViewFollowTheAnnouncement) {
  serve("L 7");
  EXPECT_EQ("K 1 7 7 1 1 1 0 0", receive());
  EXPECT_EQ(0, recv_file(client_));
  EXPECT_EQ(file_crc32(map_->get_filename()), file_crc32("cmaps/lvl007.map"));
  EXPECT_EQ(slurp(map_->get_filename()), slurp("cmaps/lvl007.map"));
  const std::string view = receive();
  // Coordinates and level travel as single characters offset by 33: x 4 becomes '%', y 5 becomes
  // '&' and level 7 becomes '('.
  EXPECT_EQ(std::string("F0\x1eR ") + char(33 + 4) + ' ' + char(33 + 5) + ' ' + char(33 + 7), view);
  EXPECT_EQ(0, child_exit());
}

TEST_F(LevelTransferServed, EnteringResetsTheNamesAndCountsTheTransferAsLag) {
  alice_->known_names = {150, 151};
  alice_->lag_count = 0;
  // Called in this process, without serve(), because the checks below read the player that
  // send_map() changed.
  EXPECT_EQ(0, send_map(0, "L 7"));
  EXPECT_TRUE(alice_->known_names.empty());
  EXPECT_EQ(100, alice_->lag_count);
  EXPECT_TRUE(alice_->is_lagged());
}

TEST_F(LevelTransferServed, AnotherLevelIsRefusedAndNothingIsSent) {
  levels[8] = open_level(10, 10, 8);
  EXPECT_EQ(1, send_map(0, "L 8"));
  EXPECT_EQ(1, send_map(0, "L 9"));  // not loaded
  alice_->in_use = false;
  EXPECT_EQ(1, send_map(0, "L 7"));
  alice_->in_use = true;
  // The stream keeps its order, so receiving "mark" first shows that the three refusals put
  // nothing on the connection.
  net.sckSend(0, "mark");
  EXPECT_EQ("mark", receive());
  EXPECT_NE(std::string::npos, log_text().find("level request for 8 from slot 0 refused: the player is on level 7"));
}

TEST_F(LevelTransferServed, ARandomOrScriptEditedLevelIsAnnouncedSo) {
  map_->lua_edited_this_map = true;
  serve("L 7");
  // Only the second number from the end differs from the announcement of an unedited level: 1 in
  // place of 0.
  EXPECT_EQ("K 1 7 7 1 1 1 1 0", receive());
  EXPECT_EQ(0, recv_file(client_));
  receive();
  EXPECT_EQ(0, child_exit());
}

}  // namespace
