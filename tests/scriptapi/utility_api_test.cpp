// The game clock, dice, distances, the log and the data folders' paths through the script
// interface, each against the program's own answer.
#include <gtest/gtest.h>

#include <string>

#include "common/log.h"
#include "common/utils.h"
#include "platform/random.h"
#include "tests/common/log_capture.h"
#include "tests/scriptapi/script_api_fixture.h"

namespace {

class UtilityApi : public ScriptApi {};

TEST_F(UtilityApi, TheGameClockAsScriptsReadIt) {
  const struct {
    int world_time;
    const char* expected;  // get_hour, get_min, shops_open, is_midnight
  } cases[] = {
      {0, "0,0,false,true"},      {4, "0,4,false,true"},     {5, "0,5,false,false"},
      {359, "5,59,false,false"},  {360, "6,0,true,false"},   {1439, "23,59,true,false"},
  };
  for (const auto& c : cases) {
    world_time = c.world_time;
    EXPECT_EQ(c.expected, eval("get_hour(), get_min(), shops_open(), is_midnight()")) << c.world_time;
  }
}

TEST_F(UtilityApi, DiceDrawFromTheGamesRandomStream) {
  EXPECT_EQ("0,0,0,0", eval("xdy(3, 0), xdy(0, 6), int_rand(1), int_rand(-5)"));
  platform::seed_random(1234);
  const std::string drawn = eval("xdy(3, 6), int_rand(1000), xdy(2.9, 6.9)");
  platform::seed_random(1234);
  const int a = xdy(3, 6);
  const int b = int_rand(1000);
  const int c = xdy(2, 6);  // numbers are truncated toward zero
  EXPECT_EQ(std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c), drawn);
  EXPECT_TRUE(a >= 3 && a <= 18) << a;
}

TEST_F(UtilityApi, DistanceIsAStraightLineInSinglePrecision) {
  EXPECT_EQ("5,0", eval("distance(0, 0, 3, 4), distance(7, 7, 7, 7)"));
  // sqrt(10) rounded to single precision, not the double the script could compute itself.
  EXPECT_EQ("3.1622776985168", eval("string.format('%.13f', distance(1, 2, 4, 3))"));
  EXPECT_TRUE(has(eval("distance(1, 2, 3)"), "error in function 'distance'."));
}

TEST_F(UtilityApi, LogLinesAndDataPaths) {
  LogCapture log;
  EXPECT_EQ("", run("writelog2('100% sure, %s %d')"));
  EXPECT_TRUE(log.has(": 100% sure, %s %d\n")) << log.text();

  server_dir_suffix = "";
  EXPECT_EQ("etc/houses.txt", eval("get_server_dir_path('etc', 'houses.txt')"));
  server_dir_suffix = "_two";
  EXPECT_EQ("etc_two/houses.txt", eval("get_server_dir_path('etc', 'houses.txt')"));
  EXPECT_EQ(get_server_dir_path("sdat", "npcs.txt"), eval("get_server_dir_path('sdat', 'npcs.txt')"));
}

}  // namespace
