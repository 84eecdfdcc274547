// What one player's refused and suspect lines add to the log: his budget of lines a minute
// of the server's clock, then one line once the minute has ended saying how many were left
// out; the next minute starts with the whole budget.
#include <gtest/gtest.h>

#include <string>

#include "common/utils.h"
#include "services/player_log_budget.h"
#include "tests/common/log_capture.h"
#include "tests/saved_global.h"

namespace {

constexpr int SLOT = 3;
constexpr int64_t START = 1000;

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class PlayerLogBudget : public ::testing::Test {
 protected:
  PlayerLogBudget() {
    reset_player_log(SLOT);
    curr_s = START;
  }
  ~PlayerLogBudget() override { reset_player_log(SLOT); }

  SavedGlobal<int64_t> clock_{curr_s};
  LogCapture log_;
};

TEST_F(PlayerLogBudget, AMinuteKeepsItsBudgetAndTellsWhatItLeftOutOnceItHasEnded) {
  for (int i = 0; i < PLAYER_LOG_LINES_PER_MINUTE + 5; ++i) player_log(SLOT, "suspect line %d", i);
  EXPECT_EQ(PLAYER_LOG_LINES_PER_MINUTE, count_of(log_.text(), "suspect line"));
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS - 1;
  close_player_log_minutes();
  player_log_text(SLOT, "suspect line late");
  EXPECT_EQ(0, count_of(log_.text(), "left out")) << "the minute has not ended";
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS;
  close_player_log_minutes();
  EXPECT_EQ(1, count_of(log_.text(), "id=3: 6 refused or suspect request lines left out of the log this minute"))
      << log_.text();
  close_player_log_minutes();
  EXPECT_EQ(1, count_of(log_.text(), "left out")) << "told once";
  player_log_text(SLOT, "suspect line of the next minute");
  EXPECT_EQ(1, count_of(log_.text(), "suspect line of the next minute"));
}

// A minute within its budget ends without a word; a line that comes after the minute has
// ended closes it first.
TEST_F(PlayerLogBudget, AMinuteEndsWhenTheNextLineComesAfterIt) {
  for (int i = 0; i < PLAYER_LOG_LINES_PER_MINUTE; ++i) player_log(SLOT, "suspect line %d", i);
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS;
  close_player_log_minutes();
  EXPECT_EQ(0, count_of(log_.text(), "left out")) << "nothing was left out";
  curr_s = START;
  reset_player_log(SLOT);
  for (int i = 0; i < PLAYER_LOG_LINES_PER_MINUTE + 2; ++i) player_log(SLOT, "suspect line %d", i);
  curr_s = START + PLAYER_LOG_MINUTE_SECONDS;
  player_log_text(SLOT, "first of the next minute");
  const std::string text = log_.text();
  const size_t told = text.find("2 refused or suspect request lines left out");
  ASSERT_NE(std::string::npos, told) << text;
  EXPECT_LT(told, text.find("first of the next minute"));
}

}  // namespace
