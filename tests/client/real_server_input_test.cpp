// The player's keys through the real drelsv: steps that the server carries out and
// answers, a wall the client refuses itself, the resync from far off, and the statistics
// report the server checks. What the client sends is read from its trace; what the server
// answers is shown by the dungeon master's packet dump.
//
// The client enters the level and follows the view and position lines by itself.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/dispatch_state.h"
#include "client/input.h"
#include "client/input_state.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/start_flags.h"
#include "common/utils.h"
#include "tests/client/real_server_fixture.h"

namespace {

class RealServerInput : public RealServer {
 protected:
  RealServerInput() {
    set_client_setting(server_.dir(), "trace", "1");
    set_client_setting(server_.dir(), "trace_password", "kvox");
    // The packet dump is a dungeon master's: he must still be stopped by walls.
    set_client_setting(server_.dir(), "block_dm", "1");
  }

  // Once the client has entered the level and the server has told where Anna stands: her
  // cell, and the packet dump on (a dungeon master's) so that the test sees the answers.
  void enter_the_game() {
    start_x_ = me.x;
    start_y_ = me.y;
    me.dm = true;
    dispatch.packet_dump = true;
  }

  std::string trace() const { return slurp(server_.path("trace/drel.txt")); }
  ScriptedInput::Condition when_sent(const std::string& line_start) {
    return [this, line_start, polls = 0]() mutable {
      return ++polls % 50 == 0 && contains(trace(), "string=[" + line_start);
    };
  }
  // View and position lines ('F', 'G', 'R'; a view line may close with the position)
  // from the server shown by the dump since the test last asked.
  int view_lines_since(size_t& seen) const {
    int n = 0;
    for (; seen < display_.messages.size(); ++seen) {
      std::string m = display_.messages[seen];
      if (!m.empty() && m[0] == '*') m.erase(0, 1);
      n += m.size() > 1 && (m[0] == 'F' || m[0] == 'G' || m[0] == 'R') && (m[1] == ' ' || std::isdigit(m[1]));
    }
    return n;
  }
  // Holds a key until the client has stepped (its move gate closes), lets it go at once,
  // so that a busy machine does not turn one step into two, then waits until the client
  // has sent a line beginning so.
  void step(int scancode, const std::string& sent_start) {
    input_.action([this, scancode] { input_.hold(scancode); }, [] { return client.gates.move_ready; });
    input_.action([this, scancode] { input_.release(scancode); }, [] { return !client.gates.move_ready; });
    input_.action([] {}, when_sent(sent_start));
  }

  int start_x_ = -1, start_y_ = -1;
};

TEST_F(RealServerInput, StepsReachTheServerWallsStopTheClientAndFarOffItAsksWhereItStands) {
  ASSERT_TRUE(server_.start_listening()) << server_.log();
  create_anna();
  if (HasFatalFailure()) return;
  // Anna wakes on the temple's bind point (7, 7) of Riverford; the temple's south wall runs
  // along row 9 with its door at (7, 9).
  input_.action([this] { enter_the_game(); },
                [] { return in_game && level_ready && inventory_synced && input_state.server_x >= 0; });
  size_t seen = 0;
  int answers_to_first_step = 0;
  step(scan::PAD_6, "m 8 7 1 7 7 ");
  input_.action([] {}, [&, polls = 0]() mutable {
    if (++polls % 20 == 0) answers_to_first_step += view_lines_since(seen);
    return answers_to_first_step > 0;
  });
  step(scan::PAD_2, "m 8 8 1 8 7 ");
  // The server has answered the second step, and with it the first: no late answer to the
  // first turns him east again.
  input_.action([] {}, [] { return input_state.server_x == 8 && input_state.server_y == 8; });
  // Into the wall below, facing south already; then into the wall south-east. The server's
  // stats line carries its own idea of her facing: one sent before it heard the step south
  // and read after it turns her east again, and then the wall is met with a turn.
  int facing_at_wall = -1;
  input_.action(
      [&] {
        facing_at_wall = me.direction;
        input_.hold(scan::PAD_2);
      },
      [] { return client.gates.move_ready; });
  input_.action([this] { input_.release(scan::PAD_2); }, when_told("Blocked!"));
  step(scan::PAD_3, "r 4");
  // Far from the position the server confirmed last.
  input_.action(
      [] {
        input_state.server_x = 1;
        input_state.server_y = 1;
      },
      [] { return client.gates.move_ready; });
  input_.action([&] { seen = display_.messages.size(); });
  step(scan::PAD_4, "m 8 8 1 8 8]");
  int answers_to_resync = 0;
  input_.action([] { send_stats_report(); }, [&, polls = 0]() mutable {
    if (++polls % 20 == 0) answers_to_resync += view_lines_since(seen);
    return answers_to_resync > 0;
  });
  close_when(when_sent("x "));

  EXPECT_EQ(0, run_client(server_.dir(), {"-s"})) << display_.transcript();
  ASSERT_EQ(7, start_x_);
  ASSERT_EQ(7, start_y_);
  EXPECT_GT(answers_to_first_step, 0) << "the server's view and position answer the step";
  EXPECT_GT(answers_to_resync, 0) << "the server tells where the player stands";
  // The second departure (the first was when Anna was made) saves where she stands.
  const auto departures = [this] {
    const std::string log = server_.log();
    int n = 0;
    for (size_t at = log.find("quit/removed"); at != std::string::npos; at = log.find("quit/removed", at + 1)) ++n;
    return n;
  };
  for (int waited = 0; waited < 20000 && departures() < 2; waited += 20) platform::sleep_ms(20);
  ASSERT_EQ(2, departures()) << server_.log();

  const std::string sent = trace();
  size_t first = sent.find("string=[m 8 7 1 7 7 ");
  ASSERT_NE(std::string::npos, first);
  const int token = std::atoi(sent.c_str() + first + 20);
  EXPECT_GE(token, 1);
  EXPECT_LE(token, 98);
  // The server's answer to the first step carried its token and cleared it: the second
  // step goes out with a token of its own.
  const size_t second = sent.find("string=[m 8 8 1 8 7 ");
  ASSERT_NE(std::string::npos, second) << sent.substr(first, 4000);
  const int second_token = std::atoi(sent.c_str() + second + 20);
  EXPECT_GE(second_token, 1);
  EXPECT_LE(second_token, 98);
  EXPECT_FALSE(contains(sent, "string=[m 8 9 ")) << "a wall is no move";
  EXPECT_FALSE(contains(sent, "string=[m 9 9 "));
  EXPECT_EQ(facing_at_wall != DIR_SOUTH, contains(sent, "string=[r 5]"))
      << "a turn towards the wall only when not facing it already (facing " << facing_at_wall << ")";
  EXPECT_TRUE(contains(sent, "string=[m 8 8 1 8 8]"));
  // Once for each wall; a busy machine may let the script hold a key for one more try.
  EXPECT_GE(static_cast<int>(std::count(display_.messages.begin(), display_.messages.end(), "Blocked!")), 2);

  // The server moved Anna where the client last asked and kept her there (a key the script
  // let go late may have taken her one more step after the resync).
  int last_x = -1, last_y = -1;
  const size_t last = sent.rfind("string=[m ");
  ASSERT_NE(std::string::npos, last);
  ASSERT_EQ(2, std::sscanf(sent.c_str() + last + 10, "%d %d", &last_x, &last_y));
  EXPECT_EQ(8, last_y);
  Player saved;
  ASSERT_EQ(0, saved.load("Anna", server_.path("splayers")));
  EXPECT_EQ(last_x, saved.x);
  EXPECT_EQ(last_y, saved.y);
  // The statistics report matched the server's own figures.
  EXPECT_TRUE(contains(sent, "string=[x ")) << "the report went out";
  EXPECT_FALSE(contains(server_.log(), "HACK:")) << server_.log();
}

}  // namespace
