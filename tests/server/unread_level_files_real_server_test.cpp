// A level's file that lies there but cannot be read, on the real drelsv, as a failing disk
// fails it: the Old Well's item file is not written over by its saves, its unloading or
// the stop while its chest spawner puts a chest down, and once the disk reads it again
// its piles join what was put down meanwhile; its feature file refuses the edits of staff
// and players until it is read, and loses none of its features; the random caves, whose
// saved map cannot be read, stay closed instead of being made anew, and the next entry
// finds them as they were; caves whose saved map is damaged are made anew, their files
// kept beside.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/server/armed_fault.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

// A namespace of its own: the file shares its batch with others that name their levels and
// helpers alike.
namespace unread_files {
namespace {

constexpr int TOWN = 1, WELL = 2, CAVES = 10;
constexpr const char* WELL_ITEMS = "smaps/lvl002.itm";
constexpr const char* WELL_FEATURES = "smaps/lvl002.fea";
constexpr const char* CLOSED_LEVEL = "K 0 -1 -1 1 1 1";
constexpr const char* CANNOT_CHANGE =
    "M The features of this level cannot be changed at the moment; they are not read yet.";

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The lines a look at (x, y) brought, up to the answer to a position question sent after it.
std::string look(TestClient& client, int level, int x, int y) {
  client.send("s " + std::to_string(x) + " " + std::to_string(y) + " 0");
  client.send("^ i");
  std::string seen;
  std::string line;
  while (client.receive(line) && line.rfind("L " + std::to_string(level) + " ", 0) != 0)
    if (line.rfind("M ", 0) == 0) seen += line + "\n";
  return seen;
}

// Where the player stands on the level, by the position question's answer; false when it
// did not come.
bool position(TestClient& client, int level, int& x, int& y) {
  client.send("^ i");
  const std::string line = client.line_starting("L " + std::to_string(level) + " ");
  if (line.empty()) return false;
  std::istringstream in(line.substr(2));
  int n = 0;
  return static_cast<bool>(in >> n >> x >> y);
}

// A staff member's teleport to (x, y) of another level, arriving as his client follows.
std::string teleport(TestClient& client, int level, int x, int y) {
  const std::string where = std::to_string(level) + " " + std::to_string(x) + " " + std::to_string(y);
  client.send("T /tele " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(level));
  if (client.line_starting("L " + where).empty()) return "";
  client.send("^ f " + where);
  return client.line_starting("K 0 ");
}

// The level's feature file: its lines of features and spawners (the writer leaves the
// comments out).
std::vector<std::string> feature_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("T ", 0) == 0 || line.rfind("spawner ", 0) == 0) lines.push_back(line);
  return lines;
}

// Dora, a dungeon master, on the well's stairs down to the random caves of the server, which
// it starts; null when it did not start.
std::unique_ptr<TestClient> dora_on_the_stairs_down(ServerHarness& server) {
  spit(server.path("sdat/dms.txt"), "tester1\n");
  if (!server.start_listening()) return nullptr;
  return enter_on_level(server, "Dora", 1, WELL, 34, 16);
}

// Her way down the stairs: the caves' entry line.
std::string go_down(TestClient& dora) {
  dora.send("^ k " + std::to_string(WELL));
  return dora.line_starting("K 0 ");
}

// Every read of the file fails, as a failing disk fails it, until the disk is mended.
class FailingReads {
 public:
  FailingReads(ServerHarness& server, const std::string& path) : server_(server) {
    server.set_environment("DREL_CRASH_AT", "level read " + path + ":1+:EIO");
    server.set_environment("DREL_CRASH_ARMED", server.path(FAULT_ARMED_FILE));
    spit(server.path(FAULT_ARMED_FILE), "");
  }
  void mend() { server_.remove_file(FAULT_ARMED_FILE); }

 private:
  ServerHarness& server_;
};

// The well's item file cannot be read when a dungeon master loads the level; its chest
// spawner puts a chest down with nobody there. Neither the minute's save points, nor an
// unload, nor the stop write over the file: the level stays loaded, the stop says what it
// could not save. After a restart the well's piles are there.
TEST(UnreadLevelFiles, AnItemFileThatCannotBeReadOutlivesSavesUnloadsAndTheStop) {
  ServerHarness server;
  ClockShiftControl clock{server};
  server.set_environment("DREL_REPORT_WRITES", "1");
  server.set_setting("stop_save_seconds", "1");
  spit(server.path("sdat/dms.txt"), "tester1\n");
  // The chest spawner at work every minute, and no creature about.
  server.remove_spawners(WELL);
  spit(server.path(WELL_FEATURES), slurp(server.path(WELL_FEATURES)) + "spawner 10 22 2 3 1 1 0 0\n");
  const std::string items = slurp(server.path(WELL_ITEMS));
  ASSERT_TRUE(holds(items, "ITEM 00000175 1 3 6 ")) << items;
  FailingReads disk(server, WELL_ITEMS);
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> dora = enter_at(server, "Dora", 1, 20, 8);
  dora->send("T /loadmap " + std::to_string(WELL));
  ASSERT_NE("", dora->line_starting("M load map; rc=0")) << server.log();
  EXPECT_EQ(1, server.count_in_log("level 2: cannot read smaps/lvl002.itm (Input/output error)")) << server.log();

  // Two minutes: the chest comes, and a save point after it.
  const std::string held_back = "level 2: smaps/lvl002.itm not written";
  const std::string written = "written behind the loop: smaps/lvl002.itm";
  ASSERT_TRUE(clock.advance(60000));
  ASSERT_TRUE(clock.advance(60000));
  const std::string saved = server.file_once(
      "sv_log.txt", [&](const std::string& log) { return holds(log, held_back) || holds(log, written); });
  EXPECT_TRUE(holds(saved, held_back)) << saved;
  EXPECT_EQ(items, slurp(server.path(WELL_ITEMS)));
  dora->send("T /unloadmap " + std::to_string(WELL));
  EXPECT_NE("", dora->line_starting("M unload map; rc=6")) << server.log();

  dora.reset();
  EXPECT_EQ(1, server.stop(SIGTERM)) << server.log();
  EXPECT_TRUE(holds(server.log(), "not saved: smaps/lvl002.itm")) << server.log();
  EXPECT_EQ(items, slurp(server.path(WELL_ITEMS)));

  disk.mend();
  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> rue = enter_on_level(server, "Rue", 3, WELL, 4, 6);
  EXPECT_TRUE(holds(look(*rue, WELL, 3, 6), "shovel")) << server.log();
}

// Dora, a dungeon master, stands in the well while its item file cannot be read and puts
// down gold where the file has scrap iron. Once the disk reads it again, the file's piles
// join hers: her gold on top of the scrap iron, the shovel where it lay, and all of it is
// saved.
TEST(UnreadLevelFiles, OnceReadTheFilesPilesJoinWhatWasPutDownMeanwhile) {
  ServerHarness server;
  ClockShiftControl clock{server};
  server.set_environment("DREL_REPORT_WRITES", "1");
  spit(server.path("sdat/dms.txt"), "tester1\n");
  server.remove_spawners(WELL);
  FailingReads disk(server, WELL_ITEMS);
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> dora = enter_on_level(server, "Dora", 1, WELL, 23, 7);
  ASSERT_TRUE(server.wait_for_log("level 2: cannot read smaps/lvl002.itm (Input/output error)")) << server.log();
  dora->send("d 24 7 100 40");
  ASSERT_NE("", dora->line_holding("(x40) dropped.")) << server.log();
  const std::string before = look(*dora, WELL, 24, 7);
  EXPECT_FALSE(holds(before, "scrap")) << before;

  disk.mend();
  ASSERT_TRUE(clock.advance(5000));
  ASSERT_TRUE(server.wait_for_log("level 2: the piles of smaps/lvl002.itm joined those of the game")) << server.log();
  const std::string joined = look(*dora, WELL, 24, 7);
  const size_t gold = joined.find("gold"), scrap = joined.find("scrap");
  EXPECT_TRUE(gold != std::string::npos && scrap != std::string::npos && gold < scrap) << joined;

  dora->send("q");
  EXPECT_EQ("ITEM 00000175 1 3 6 \nITEM 00000100 40 24 7 \nITEM 00000113 2 24 7 \n",
            server.file_once_holding(WELL_ITEMS, "ITEM 00000100"))
      << server.log();
}

// The well's feature file, with a player's house lock and a sign added, cannot be read
// when the level loads: a dungeon master's new sign and the lock's owner's switch are
// refused with a word, and the file keeps every line. Once it is read, both are answered
// and the file holds every feature and the new sign.
TEST(UnreadLevelFiles, AFeatureFileThatCannotBeReadRefusesEditsAndKeepsEveryFeature) {
  ServerHarness server;
  ClockShiftControl clock{server};
  spit(server.path("sdat/dms.txt"), "tester1\n");
  server.remove_spawners(WELL);
  spit(server.path(WELL_FEATURES),
       slurp(server.path(WELL_FEATURES)) + "T 11 22 7 1 0 0 0 tester5\nT 1 5 12 0 0 0 0 Mind_the_water\n");
  const std::string features = slurp(server.path(WELL_FEATURES));
  FailingReads disk(server, WELL_FEATURES);
  ASSERT_TRUE(server.start_listening()) << server.log();
  std::unique_ptr<TestClient> dora = enter_on_level(server, "Dora", 1, WELL, 20, 12);
  std::unique_ptr<TestClient> keeper = enter_on_level(server, "Keeper", 5, WELL, 22, 7);

  dora->send("T /addsign Fresh paint");
  EXPECT_NE("", dora->line_starting(CANNOT_CHANGE)) << server.log();
  keeper->send("T /setlock 0");
  EXPECT_NE("", keeper->line_starting(CANNOT_CHANGE)) << server.log();
  EXPECT_EQ(1, server.count_in_log("level 2: a feature edit of Dora refused")) << server.log();
  EXPECT_EQ(1, server.count_in_log("level 2: a feature edit of Keeper refused")) << server.log();
  EXPECT_EQ(features, slurp(server.path(WELL_FEATURES)));

  disk.mend();
  ASSERT_TRUE(clock.advance(5000));
  ASSERT_TRUE(server.wait_for_log("level 2: its features are back in the game")) << server.log();
  dora->send("T /addsign Fresh paint");
  EXPECT_NE("", dora->line_starting("M sign added successfully")) << server.log();
  keeper->send("T /setlock 0");
  EXPECT_NE("", keeper->line_starting("M Lock disabled")) << server.log();
  const std::string saved = server.file_once_holding(WELL_FEATURES, "T 11 22 7 1 0 1 0 tester5");
  EXPECT_TRUE(holds(saved, "T 1 20 12 0 0 0 0 Fresh_paint")) << saved;
  // The writer ends a line without a text with the blank before it.
  for (const std::string& line : feature_lines(features))
    if (line != "T 11 22 7 1 0 0 0 tester5")
      EXPECT_TRUE(holds(saved, line + "\n") || holds(saved, line + " \n")) << line << "\n" << saved;
}

// Dora goes down into the random caves (made on her first way down), leaves 30 gold
// where she arrives and a sign a step away, and the caves are unloaded. Their saved map
// cannot be read once when she goes down again: the way is closed and the log says why.
// The next way down finds them as they were, and no file of the caves was written anew.
TEST(UnreadLevelFiles, ARandomLevelWhoseMapCannotBeReadStaysAsItWas) {
  ServerHarness server;
  server.set_environment("DREL_REPORT_WRITES", "1");
  server.set_environment("DREL_CRASH_AT", "level read smaps/rlvl010.map:1:EIO");
  server.set_environment("DREL_CRASH_ARMED", server.path(FAULT_ARMED_FILE));
  server.remove_file(FAULT_ARMED_FILE);
  std::unique_ptr<TestClient> dora = dora_on_the_stairs_down(server);
  ASSERT_TRUE(dora) << server.log();
  const std::string first = go_down(*dora);
  int x = 0, y = 0;
  ASSERT_TRUE(position(*dora, CAVES, x, y)) << first << "\n" << server.log();
  dora->send("d " + std::to_string(x) + " " + std::to_string(y) + " 100 30");
  ASSERT_NE("", dora->line_holding("(x30) dropped.")) << server.log();
  // A step off the stairs, wherever the caves let her.
  int sign_x = x, sign_y = y;
  for (int d = 0; d < 8 && sign_x == x && sign_y == y; ++d) {
    static constexpr int steps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    dora->send("m " + std::to_string(x + steps[d][0]) + " " + std::to_string(y + steps[d][1]) + " " +
               std::to_string(CAVES) + " " + std::to_string(x) + " " + std::to_string(y) + " 1");
    ASSERT_TRUE(position(*dora, CAVES, sign_x, sign_y));
  }
  ASSERT_FALSE(sign_x == x && sign_y == y) << "no step off the stairs";
  dora->send("T /addsign Treasure");
  ASSERT_NE("", dora->line_starting("M sign added successfully")) << server.log();
  ASSERT_TRUE(server.wait_for_log("written behind the loop: smaps/rlvl010.fea")) << server.log();
  ASSERT_NE("", teleport(*dora, WELL, 20, 12));
  dora->send("T /unloadmap " + std::to_string(CAVES));
  ASSERT_NE("", dora->line_starting("M unload map; rc=0")) << server.log();
  // The unload writes the gold last; the caves' first save may still land after the reply.
  const std::string gold_saved = "ITEM 00000100 30 ";
  ASSERT_TRUE(holds(server.file_once_holding("smaps/rlvl010.itm", gold_saved), gold_saved)) << server.log();
  std::vector<std::string> files;
  for (const char* file : {"smaps/rlvl010.map", "smaps/rlvl010.fea", "smaps/rlvl010.itm"})
    files.push_back(slurp(server.path(file)));

  arm_fault(server);
  ASSERT_NE("", teleport(*dora, WELL, 34, 16));
  EXPECT_EQ(CLOSED_LEVEL, go_down(*dora)) << server.log();
  EXPECT_EQ(1, server.count_in_log("level 10: cannot read smaps/rlvl010.map (Input/output error)")) << server.log();
  EXPECT_EQ(1, server.count_in_log("level 10 stays closed until smaps/rlvl010.map can be read")) << server.log();

  EXPECT_EQ(first, go_down(*dora)) << "the same caves, arrived at the same square: " << server.log();
  dora->send("T /tele " + std::to_string(sign_x) + " " + std::to_string(sign_y));
  int at_x = 0, at_y = 0;
  ASSERT_TRUE(position(*dora, CAVES, at_x, at_y));
  EXPECT_EQ(sign_x, at_x);
  EXPECT_EQ(sign_y, at_y);
  dora->send("T /feat");
  const std::string sign = dora->line_starting("M Feature=");
  EXPECT_TRUE(holds(sign, "txt=[Treasure]")) << sign << "\n" << server.log();
  const std::string gold = look(*dora, CAVES, x, y);
  EXPECT_TRUE(holds(gold, "30")) << gold << "\n" << server.log();

  // Her leave's save point lands whatever was handed to be written meanwhile: nothing of
  // the caves.
  const std::string her_file = "written behind the loop: splayers/Dora.plr";
  const int saves = server.count_in_log(her_file);
  dora->send("q");
  ASSERT_TRUE(server.wait_for_log_count(her_file, saves + 1)) << server.log();
  size_t i = 0;
  for (const char* file : {"smaps/rlvl010.map", "smaps/rlvl010.fea", "smaps/rlvl010.itm"})
    EXPECT_EQ(files[i++], slurp(server.path(file))) << file;
}

// Dora leaves 30 gold in the random caves, and they are unloaded; their saved map is then
// cut short, as a crash of the disk might leave it. Her next way down makes the caves anew,
// and the caves' map, item and feature files as they were lie beside the new ones, the log
// saying why once.
TEST(UnreadLevelFiles, ARandomLevelWhoseMapIsDamagedIsMadeAnewWithItsFilesKeptBeside) {
  ServerHarness server;
  server.set_environment("DREL_REPORT_WRITES", "1");
  std::unique_ptr<TestClient> dora = dora_on_the_stairs_down(server);
  ASSERT_TRUE(dora) << server.log();
  ASSERT_NE(CLOSED_LEVEL, go_down(*dora)) << server.log();
  int x = 0, y = 0;
  ASSERT_TRUE(position(*dora, CAVES, x, y)) << server.log();
  dora->send("d " + std::to_string(x) + " " + std::to_string(y) + " 100 30");
  ASSERT_NE("", dora->line_holding("(x30) dropped.")) << server.log();
  ASSERT_NE("", teleport(*dora, WELL, 20, 12));
  dora->send("T /unloadmap " + std::to_string(CAVES));
  ASSERT_NE("", dora->line_starting("M unload map; rc=0")) << server.log();
  // The unload writes the gold last; the caves' first save may still land after the reply.
  const std::string gold_saved = "ITEM 00000100 30 ";
  ASSERT_TRUE(holds(server.file_once_holding("smaps/rlvl010.itm", gold_saved), gold_saved)) << server.log();
  const char* files[] = {"smaps/rlvl010.map", "smaps/rlvl010.itm", "smaps/rlvl010.fea"};
  const std::string whole = slurp(server.path(files[0]));
  spit(server.path(files[0]), whole.substr(0, whole.size() / 2));
  std::vector<std::string> before;
  for (const char* file : files) before.push_back(slurp(server.path(file)));
  ASSERT_TRUE(holds(before[1], gold_saved)) << before[1];

  ASSERT_NE("", teleport(*dora, WELL, 34, 16));
  EXPECT_NE(CLOSED_LEVEL, go_down(*dora)) << server.log();
  EXPECT_EQ(1, server.count_in_log("level 10: smaps/rlvl010.map is damaged (")) << server.log();
  ASSERT_TRUE(server.wait_for_log("written behind the loop: smaps/rlvl010.map.damaged")) << server.log();
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(before[i], slurp(server.path(std::string(files[i]) + ".damaged"))) << files[i];
  EXPECT_NE(before[0], slurp(server.path(files[0]))) << "made anew";
}

}  // namespace
}  // namespace unread_files
