// Paid experience bonuses read from the bonus table once a minute: the announcements the
// players get, the multiplier in force and the minutes counted off in the database.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "services/database/happy_hour.h"
#include "tests/database/database_fixture.h"

namespace {

using Lines = std::deque<std::string>;

const std::string HAPPY_HOUR_COLOUR(1, 28);

class HappyHour : public DatabaseTest {
 protected:
  void add_bonus(const std::string& value, const std::string& owner, int minutes, const std::string& server = SERVER_ID,
                 const std::string& type = "xp") {
    ASSERT_TRUE(test_mariadb().exec("insert into bonus (bonusValue, bonusOwner, bonusMinutesLeft, bonusServer, "
                                    "bonusType) values ('" + value + "', '" + owner + "', " + std::to_string(minutes) +
                                    ", '" + server + "', '" + type + "')"))
        << test_mariadb().error();
  }
  std::string minutes_left(const std::string& owner) {
    return test_mariadb().value("select bonusMinutesLeft from bonus where bonusOwner='" + owner + "'");
  }
  static Lines message(const std::string& text) { return Lines{"M " + HAPPY_HOUR_COLOUR + text}; }
};

TEST_F(HappyHour, TwoMinutesOfDoubleExperienceBeginRunOutAndEndWithTheSponsorsName) {
  join_account(0, "Alice", "alice");
  join_account(1, "Bob", "bob", false);  // in the game, still loading: told all the same
  add_bonus("2", "Tester", 2);
  add_bonus("3", "Elsewhere", 5, "T2");         // another server's
  add_bonus("4", "Goldsmith", 5, SERVER_ID, "gold");  // not experience

  update_happy_hour();
  EXPECT_TRUE(settle());
  const Lines begun = message("XP Happy hour has begun (2.0x xp) ... brought to you by Tester!");
  EXPECT_EQ(begun, lines(0));
  EXPECT_EQ(begun, lines(1));
  EXPECT_FLOAT_EQ(2.0f, happy_hour_multiplier);
  EXPECT_EQ("Tester", happy_hour_sponsor);
  EXPECT_EQ("1", minutes_left("Tester"));
  EXPECT_EQ(1, log_count("PAID XP BONUS: val=2.000000 timeleft=2, owner=Tester"));

  update_happy_hour();
  EXPECT_TRUE(settle());
  EXPECT_EQ(Lines{}, lines(0)) << "the same bonus goes on without a word";
  EXPECT_FLOAT_EQ(2.0f, happy_hour_multiplier);
  EXPECT_EQ("0", minutes_left("Tester"));
  EXPECT_EQ(1, log_count("PAID XP BONUS: val=2.000000 timeleft=1, owner=Tester"));

  update_happy_hour();
  EXPECT_TRUE(settle());
  const Lines ended = message("XP Happy hour has ended! Thank you Tester!");
  EXPECT_EQ(ended, lines(0));
  EXPECT_EQ(ended, lines(1));
  EXPECT_FLOAT_EQ(1.0f, happy_hour_multiplier);
  EXPECT_EQ("", happy_hour_sponsor);

  update_happy_hour();
  EXPECT_TRUE(settle());
  EXPECT_EQ(Lines{}, lines(0));
  EXPECT_EQ("5", minutes_left("Elsewhere"));
  EXPECT_EQ("5", minutes_left("Goldsmith"));
}

TEST_F(HappyHour, BonusesOfOneServerRunOneAfterTheOtherInRowOrder) {
  join_account(0, "Alice", "alice");
  add_bonus("1.5", "First", 1);
  add_bonus("2", "Second", 1);
  update_happy_hour();
  EXPECT_TRUE(settle());
  EXPECT_EQ(message("XP Happy hour has begun (1.5x xp) ... brought to you by First!"), lines(0));
  update_happy_hour();
  EXPECT_TRUE(settle());
  EXPECT_EQ(message("XP Happy hour has begun (2.0x xp) ... brought to you by Second!"), lines(0));
  update_happy_hour();
  EXPECT_TRUE(settle());
  EXPECT_EQ(message("XP Happy hour has ended! Thank you Second!"), lines(0));
}

// Experience is multiplied by the value: one that is no multiplier, or one that would make
// the experience sums overflow, runs no happy hour but still uses up its minutes, so that
// the bonuses after it are not held up.
TEST_F(HappyHour, AValueThatIsNoUsableMultiplierIsRefusedAndCountedDown) {
  join_account(0, "Alice", "alice");
  for (const char* value : {"0", "-2", "1e9", "nan", "inf", "lots", ""}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(test_mariadb().empty_tables());
    add_bonus(value, "Odd", 2);
    update_happy_hour();
    EXPECT_TRUE(settle());
    EXPECT_EQ(Lines{}, lines(0));
    EXPECT_FLOAT_EQ(1.0f, happy_hour_multiplier);
    EXPECT_EQ("1", minutes_left("Odd"));
  }
  EXPECT_EQ(7, log_count("PAID XP BONUS refused"));
}

// Without the database the minutes cannot be counted off: the happy hour stops rather than
// running on unpaid, and goes on when the database is back.
TEST_F(HappyHour, ALostConnectionEndsTheHappyHourUntilItIsBack) {
  join_account(0, "Alice", "alice");
  add_bonus("2", "Tester", 3);
  update_happy_hour();
  EXPECT_TRUE(settle());
  EXPECT_EQ(message("XP Happy hour has begun (2.0x xp) ... brought to you by Tester!"), lines(0));

  close_database();
  update_happy_hour();
  EXPECT_TRUE(settle());
  EXPECT_EQ(message("XP Happy hour has ended! Thank you Tester!"), lines(0));
  EXPECT_FLOAT_EQ(1.0f, happy_hour_multiplier);
  EXPECT_EQ("2", minutes_left("Tester"));

  connect_database();
  ASSERT_TRUE(wait_connected()) << log();
  update_happy_hour();
  EXPECT_TRUE(settle());
  EXPECT_EQ(message("XP Happy hour has begun (2.0x xp) ... brought to you by Tester!"), lines(0));
  EXPECT_EQ("1", minutes_left("Tester"));
}

TEST_F(HappyHour, AServerIdHoldingAQuoteFindsItsOwnBonusesOnly) {
  join_account(0, "Alice", "alice");
  server_config.set("server_id", "O'Neil");
  add_bonus("2", "Quoted", 2, "O\\'Neil");
  add_bonus("3", "Other", 2, "O");
  update_happy_hour();
  EXPECT_TRUE(settle());
  EXPECT_EQ(message("XP Happy hour has begun (2.0x xp) ... brought to you by Quoted!"), lines(0));
  EXPECT_EQ("1", minutes_left("Quoted"));
  EXPECT_EQ("2", minutes_left("Other"));
}

}  // namespace
