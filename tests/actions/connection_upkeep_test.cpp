// What the per-player timer does for the connections, on clocks the test sets: a
// connection that does not enter the game is let go in its sixth second, a silent client
// loses its player after 45 seconds, a link-dead player leaves when his grace time is
// over, and a lagging player is logged at whole hundreds of tenths from 200 on.
#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "actions/connection_upkeep.h"
#include "actions/player_timer.h"
#include "common/id_pool.h"
#include "platform/directory.h"
#include "services/game_clock.h"
#include "services/server_state.h"
#include "tests/server/connected_players.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int count_lines_holding(const std::string& text, const std::string& part) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (contains(line, part)) ++n;
  return n;
}

class PlayerTimer : public ConnectedPlayers {
 protected:
  void SetUp() override {
    ConnectedPlayers::SetUp();
    platform::make_directories(dir.file("splayers"));
    curr_s = 100;
    curr_tenths = 1000;
    timer_last_second = curr_s;
    timer_last_tenth = curr_tenths;
  }

  // The timer's call in the first pass of each of the next n seconds.
  void seconds(int n) {
    for (int i = 0; i < n; ++i) {
      ++curr_s;
      curr_tenths += 10;
      plyr_timer();
    }
  }
  // The timer's call in n passes, each a tenth after the last, within one second.
  void tenths(int n) {
    for (int i = 0; i < n; ++i) {
      ++curr_tenths;
      plyr_timer();
    }
  }
  // A connection accepted into the slot that has not entered the game.
  void connect_only(int slot) {
    clients[slot] = connect_to_slot(net, slot);
    player_ids.mark_used(slot);
    player_table[slot].reset();
  }
  std::string log() const { return slurp(log_file_name); }
  static bool saved(const std::string& name) { return platform::file_exists("splayers/" + name + ".plr"); }
};

TEST_F(PlayerTimer, AConnectionThatDoesNotEnterIsLetGoInItsSixthSecond) {
  connect_only(2);
  Player& anna = join(0, "Anna", 1, 5, 5);
  seconds(5);
  EXPECT_FALSE(player_ids.is_free(2));
  EXPECT_EQ(5, player_table[2].online_seconds);
  seconds(1);
  EXPECT_TRUE(player_ids.is_free(2));
  EXPECT_TRUE(contains(log(), "UNKNOWN (id=2) quit/removed. 1 player(s) online.")) << log();
  std::string line;
  EXPECT_FALSE(clients[2]->receive(line, 2000));
  EXPECT_TRUE(clients[2]->closed());
  // A player in the game is not touched, and nobody was told of the other.
  EXPECT_TRUE(anna.in_use);
  EXPECT_EQ(6, anna.online_seconds);
  EXPECT_EQ(std::deque<std::string>{}, lines(0));
}

// The client says nothing for 45 seconds: the player is removed, saved and announced, and
// the rest of that second leaves the slot alone. A line from the client starts the count
// again.
TEST_F(PlayerTimer, AClientSilentForFortyFiveSecondsLosesItsPlayer) {
  Player& anna = join(0, "Anna", 1, 5, 5);
  Player& bert = join(1, "Bert", 1, 6, 5);
  seconds(30);
  bert.idle_count = 0;  // what any line of his client does
  seconds(14);
  EXPECT_TRUE(anna.in_use);
  EXPECT_EQ(44, anna.idle_count);
  EXPECT_EQ(44, anna.move_timer);
  EXPECT_FALSE(saved("Anna"));
  seconds(1);
  EXPECT_FALSE(anna.in_use);
  EXPECT_TRUE(player_ids.is_free(0));
  EXPECT_TRUE(saved("Anna"));
  EXPECT_EQ(1, count_lines_holding(log(), "Removing disconnected player with id=0."));
  EXPECT_TRUE(contains(log(), "Anna (id=0, ip=")) << log();
  EXPECT_EQ(std::deque<std::string>{"M \x18" "Anna has left the game."}, lines(1));
  seconds(29);
  EXPECT_TRUE(bert.in_use) << "his count began again";
  EXPECT_EQ(44, bert.idle_count);
  seconds(1);
  EXPECT_FALSE(bert.in_use);
  EXPECT_EQ(1, count_lines_holding(log(), "Removing disconnected player with id=1."));
}

// A player whose connection was lost in a fight waits out his grace time in the world;
// then he leaves, saved and announced, and no later step of that second touches him.
TEST_F(PlayerTimer, ALinkDeadPlayerLeavesWhenHisGraceIsOver) {
  Player& anna = join(0, "Anna", 1, 5, 5);
  join(1, "Bert", 1, 6, 5);
  anna.leaving = true;
  anna.cooloffs[CO_LINK_GRACE] = 10;
  anna.idle_count = 30;
  net.close_connection(0);
  seconds(10);
  EXPECT_TRUE(anna.in_use);
  EXPECT_EQ(0, anna.cooloffs[CO_LINK_GRACE]);
  seconds(1);
  EXPECT_FALSE(anna.in_use);
  EXPECT_TRUE(saved("Anna"));
  EXPECT_EQ(std::deque<std::string>{"M \x18" "Anna has left the game."}, lines(1));
  EXPECT_EQ(0, count_lines_holding(log(), "Removing disconnected player")) << "removed once, by his grace";
}

// The lag count grows by one for each call that finds a new tenth, whatever the clock did
// meanwhile; it is logged at 200, 300, ... tenths, not before.
TEST_F(PlayerTimer, LagIsLoggedAtWholeHundredsFromTwoHundred) {
  Player& anna = join(0, "Anna", 1, 5, 5);
  tenths(199);
  EXPECT_EQ(199, anna.lag_count);
  EXPECT_EQ(0, count_lines_holding(log(), "is lagged")) << log();
  tenths(1);
  EXPECT_EQ(1, count_lines_holding(log(), "player Anna id=0 is lagged t=200"));
  plyr_timer();  // the same tenth again
  EXPECT_EQ(200, anna.lag_count);
  curr_tenths += 50;  // a stalled loop: one tenth step all the same
  plyr_timer();
  EXPECT_EQ(201, anna.lag_count);
  tenths(99);
  EXPECT_EQ(1, count_lines_holding(log(), "player Anna id=0 is lagged t=300"));
  EXPECT_EQ(2, count_lines_holding(log(), "is lagged"));
}

TEST_F(PlayerTimer, AStalledLoopGivesOneSecondStep) {
  Player& anna = join(0, "Anna", 1, 5, 5);
  curr_s += 30;
  curr_tenths += 300;
  plyr_timer();
  plyr_timer();
  EXPECT_EQ(1, anna.idle_count);
  EXPECT_EQ(1, anna.online_seconds);
  EXPECT_EQ(1, anna.lag_count);
  EXPECT_EQ(curr_s, timer_last_second);
}

// The staff's countdown, second by second: announced at each ten seconds below 600 (after
// the second's decrement), then the server stops; no player step runs in that second.
TEST_F(PlayerTimer, TheShutdownCountdown) {
  const std::string stop = "M \x13" "Server shutting down now! Should be back up shortly.";
  auto in = [](const char* what, int n) {
    return "M \x13" "Server " + std::string(what) + " in " + std::to_string(n) + " seconds! Please log off!";
  };
  const struct {
    const char* name;
    int countdown;
    bool restart, nobody_in;
    int seconds;
    std::vector<std::string> said;  // to the player in the game
    bool stopped;
  } cases[] = {
      {"thirty", 30, false, false, 29, {in("shutdown", 20), in("shutdown", 10)}, false},
      {"thirty, to the end", 30, false, false, 30, {in("shutdown", 20), in("shutdown", 10), stop}, true},
      {"a restart", 30, true, false, 30, {in("restart", 20), in("restart", 10), stop}, true},
      {"zero stops on the next second", 0, false, false, 1, {stop}, true},
      {"none", -1, false, false, 100, {}, false},
      {"seven hundred is silent until 590", 700, false, false, 109, {}, false},
      {"seven hundred at 590", 700, false, false, 110, {in("shutdown", 590)}, false},
      {"nobody left to warn", 30, false, true, 1, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    quit_flag = 0;
    shutdown_countdown = c.countdown;
    restart_pending = c.restart;
    Player& anna = join(0, "Anna", 1, 5, 5);
    if (c.nobody_in) anna.in_use = false;
    for (int i = 0; i < c.seconds; ++i) {
      anna.idle_count = 0;  // her client speaks
      seconds(1);
    }
    EXPECT_EQ(c.stopped ? 1 : 0, quit_flag);
    std::vector<std::string> said;
    for (const std::string& l : lines(0))
      if (l.rfind("M ", 0) == 0) said.push_back(l);
    EXPECT_EQ(c.said, said);
    // No player step in the second the server stops: his second is not counted.
    if (!c.nobody_in) EXPECT_EQ(c.stopped ? c.seconds - 1 : c.seconds, anna.online_seconds);
  }
}

}  // namespace
