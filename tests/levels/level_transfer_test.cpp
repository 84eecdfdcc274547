#include "world/levels/level_transfer.h"

#include <gtest/gtest.h>

#include <climits>

#include "common/net/socket.h"
#include "tests/levels/level_fixture.h"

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
