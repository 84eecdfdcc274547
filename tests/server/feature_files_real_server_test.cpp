// A level's feature file on the real drelsv: a change of the features (a dungeon master's
// edit, a player's house lock, the first entry into a random level) is answered while the
// save's thread is held up by a slow disk, and the file is written behind the loop; a write
// that fails stays waiting until the next save point lands it, and outlives a restart. A
// level's file that cannot be read is logged with the cause.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

#include "tests/common/temp_dir.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/held_saves.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

// A namespace of its own: the file shares its batch with others that name their levels and
// helpers alike.
namespace feature_files {
namespace {

constexpr int TOWN = 1, WELL = 2, YARD = 4;
// The house lock on the door of tester5's cottage in the Proving Yard, switched on (its
// dest_x 0, as the world has it) and off.
constexpr int DOOR_X = 27, DOOR_Y = 18;
constexpr const char* LOCK_ON = "T 11 27 18 1 0 0 0 tester5";
constexpr const char* LOCK_OFF = "T 11 27 18 1 0 1 0 tester5";
// What a player who goes to a level that cannot be entered is told.
constexpr const char* CLOSED_LEVEL = "K 0 -1 -1 1 1 1";

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A step from (x, y) to (to_x, to_y) of the level.
void step(TestClient& client, int level, int x, int y, int to_x, int to_y) {
  client.send("m " + std::to_string(to_x) + " " + std::to_string(to_y) + " " + std::to_string(level) + " " +
              std::to_string(x) + " " + std::to_string(y) + " 1");
}

// While the save's thread is held, a dungeon master's new sign, a player's switch of his
// house lock and a player's first way down into the random caves are answered all the same,
// and nothing of the level files is put in place on the loop; once the disk goes on, the
// feature files land with what was answered.
TEST(FeatureFiles, ChangesAreAnsweredWhileTheSaveIsHeldAndWrittenBehindTheLoop) {
  ServerHarness server;
  ClockShiftControl clock{server};
  HeldSaves saves{server};
  server.set_environment("DREL_REPORT_WRITES", "1");
  server.remove_spawners(YARD);
  spit(server.path("sdat/dms.txt"), "tester1\n");
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> dora = enter_at(server, "Dora", 1, 20, 8);  // on a bare square of the town
  std::unique_ptr<TestClient> keeper = enter_on_level(server, "Keeper", 5, YARD, DOOR_X, DOOR_Y);
  std::unique_ptr<TestClient> rue = enter_on_level(server, "Rue", 3, WELL, 34, 16);  // on the stairs to the caves
  ASSERT_TRUE(dora && keeper && rue);

  // The minute's save point reaches the disk and stays there.
  saves.hold();
  ASSERT_TRUE(clock.advance(60000));
  ASSERT_TRUE(saves.holding()) << server.log();
  const int on_the_loop = server.count_in_log("written on the loop: smaps/");

  dora->send("T /af 1");
  ASSERT_NE("", dora->line_starting("M feature sign added sucessfully")) << server.log();
  keeper->send("T /setlock 0");
  ASSERT_NE("", keeper->line_starting("M Lock disabled")) << server.log();
  rue->send("^ k " + std::to_string(WELL));
  const std::string caves = rue->line_starting("K 0 ");
  ASSERT_NE("", caves) << server.log();
  EXPECT_NE(CLOSED_LEVEL, caves);
  EXPECT_EQ(on_the_loop, server.count_in_log("written on the loop: smaps/")) << server.log();

  saves.release();
  for (const char* file : {"smaps/lvl001.fea", "smaps/lvl004.fea", "smaps/rlvl010.fea"})
    EXPECT_TRUE(server.wait_for_log(std::string("written behind the loop: ") + file)) << file << "\n" << server.log();
  EXPECT_TRUE(holds(server.file_once_holding("smaps/lvl001.fea", "T 1 20 8 "), "T 1 20 8 "));
  EXPECT_TRUE(holds(server.file_once_holding("smaps/lvl004.fea", LOCK_OFF), LOCK_OFF));
  EXPECT_TRUE(holds(server.file_once_holding("smaps/rlvl010.fea", "T 0 "), "T 0 ")) << "the caves' stairs";
}

// The write of the yard's feature file fails once (a full disk's ENOSPC): the owner who switched
// his lock on was told so, and the change waits until the next save point lands it. After
// a restart a stranger finds the door locked.
TEST(FeatureFiles, AWriteThatFailsLandsAtTheNextSavePointAndOutlivesARestart) {
  ServerHarness server;
  ClockShiftControl clock{server};
  server.remove_spawners(YARD);
  const std::string yard = server.path("smaps/lvl004.fea");
  std::string features = slurp(yard);
  const size_t lock = features.find(LOCK_ON);
  ASSERT_NE(std::string::npos, lock) << features;
  spit(yard, features.replace(lock, std::string(LOCK_OFF).size(), LOCK_OFF));
  server.set_environment("DREL_CRASH_AT", "temporary write smaps/lvl004.fea:1:ENOSPC");
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> keeper = enter_on_level(server, "Keeper", 5, YARD, DOOR_X, DOOR_Y);
  ASSERT_TRUE(keeper);

  keeper->send("T /setlock 1");
  ASSERT_NE("", keeper->line_starting("M Lock enabled")) << server.log();
  ASSERT_TRUE(server.wait_for_log("cannot save: write of smaps/lvl004.fea failed (No space left on device)"))
      << server.log();
  EXPECT_TRUE(holds(slurp(yard), LOCK_OFF)) << "the old file stays whole";
  ASSERT_TRUE(clock.advance(6000));
  ASSERT_TRUE(server.wait_for_log("the game saves again, after 1 failed attempts")) << server.log();
  EXPECT_TRUE(holds(slurp(yard), LOCK_ON)) << slurp(yard);

  keeper.reset();
  ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();
  server.set_environment("DREL_CRASH_AT", "");
  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> anna = enter_on_level(server, "Anna", 2, YARD, DOOR_X + 1, DOOR_Y);
  ASSERT_TRUE(anna);
  step(*anna, YARD, DOOR_X + 1, DOOR_Y, DOOR_X, DOOR_Y);
  EXPECT_NE("", anna->line_starting("M Locked!")) << server.log();
}

// The town's way down to the Old Well, when the well's level file cannot be read once (a
// failing disk): the log names the file and the cause, once, and the player is told the
// level is closed; the next try enters it.
TEST(LevelFiles, AnUnreadableLevelFileIsLoggedWithItsCause) {
  ServerHarness server;
  server.remove_spawners(TOWN);
  server.set_environment("DREL_CRASH_AT", "level read smaps/lvl002.map:1:EIO");
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> rue = enter_at(server, "Rue", 3, 20, 4);  // on the stairs down
  ASSERT_TRUE(rue);
  const auto go_down = [&] {
    rue->send("^ k " + std::to_string(TOWN));
    return rue->line_starting("K 0 ");
  };
  EXPECT_EQ(CLOSED_LEVEL, go_down()) << server.log();
  const std::string logged = "level 2: cannot read smaps/lvl002.map (Input/output error)";
  EXPECT_EQ(1, server.count_in_log(logged)) << server.log();

  const std::string well = go_down();
  EXPECT_NE("", well) << server.log();
  EXPECT_NE(CLOSED_LEVEL, well);
  EXPECT_EQ(1, server.count_in_log(logged)) << server.log();
}

}  // namespace
}  // namespace feature_files
