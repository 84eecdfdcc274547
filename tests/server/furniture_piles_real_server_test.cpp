// Gold an item file keeps under a table of the inn in Riverford (the level file's furniture
// at 36,14), on the real drelsv: a player finds it in the table's pick list; once the level's
// piles are saved and the server has stopped, the item file still holds it, and after a
// restart she finds it there again.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <string>

#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

// A namespace of its own: the file shares its batch with others that name their helpers alike.
namespace furniture_piles {
namespace {

constexpr const char* TOWN_ITEMS = "smaps/lvl001.itm";
constexpr const char* UNDER_TABLE = "ITEM 00000100 25 36 14 ";
constexpr const char* GOLD_ALONE = "u:100 25 0\n";  // the table is no choice

bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The choices of the table's pick list, up to the answer to a position question sent after.
std::string table_choices(TestClient& client) {
  client.send("g 36 14 1 1");
  client.send("^ i");
  std::string seen, line;
  while (client.receive(line) && line.rfind("L 1 ", 0) != 0)
    if (line.rfind("u:", 0) == 0) seen += line + "\n";
  return seen;
}

TEST(FurniturePiles, GoldUnderATableOutlivesTheSaveAndARestart) {
  ServerHarness server;
  server.set_environment("DREL_REPORT_WRITES", "1");
  server.remove_spawners(1);
  spit(server.path(TOWN_ITEMS), slurp(server.path(TOWN_ITEMS)) + UNDER_TABLE + "\n");
  const std::string level_file = slurp(server.path("smaps/lvl001.map"));
  ASSERT_TRUE(server.start_listening()) << server.log();
  auto tabby = enter_at(server, "Tabby", 2, 35, 14, [](std::string& text) {
    text = std::regex_replace(text, std::regex("\nITEM=00000100 [0-9]+\n"), "\nITEM=00000100 10\n");
  });
  EXPECT_EQ(GOLD_ALONE, table_choices(*tabby)) << server.log();
  // A coin at her feet: the town's piles change, and her leave's save point writes them.
  const std::string written = "written behind the loop: " + std::string(TOWN_ITEMS);
  const int writes = server.count_in_log(written);
  tabby->send("d 35 14 100 1");
  ASSERT_NE("", tabby->line_holding("dropped.")) << server.log();
  tabby->send("q");
  ASSERT_TRUE(server.wait_for_log_count(written, writes + 1)) << server.log();
  EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
  const std::string saved = slurp(server.path(TOWN_ITEMS));
  EXPECT_TRUE(holds(saved, UNDER_TABLE)) << saved;
  // The table is the level file's alone, as it was.
  EXPECT_FALSE(holds(saved, "ITEM 0000010e 1 36 14 ")) << saved;
  EXPECT_EQ(level_file, slurp(server.path("smaps/lvl001.map")));

  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  tabby = enter_again(server, "Tabby", "tester2");
  EXPECT_EQ(GOLD_ALONE, table_choices(*tabby)) << server.log();
}

// Dora, a dungeon master, takes the inn's table, which the level file keeps: once her leave's
// save point has written the town, the level file holds the table no more, and after a
// restart the square is bare and her pack holds the one table she took.
TEST(FurniturePiles, ATableTakenFromTheLevelStaysTakenAfterARestart) {
  ServerHarness server;
  server.set_environment("DREL_REPORT_WRITES", "1");
  server.remove_spawners(1);
  spit(server.path("sdat/dms.txt"), "tester1\n");
  const std::string level_file = slurp(server.path("smaps/lvl001.map"));
  ASSERT_TRUE(server.start_listening()) << server.log();
  auto dora = enter_at(server, "Dora", 1, 35, 14);
  dora->send("g 36 14 1 0");
  ASSERT_NE("", dora->line_starting("I 10e 1 ")) << "the table in her pack: " << server.log();
  const std::string written = "written behind the loop: smaps/lvl001.map";
  const int writes = server.count_in_log(written);
  dora->send("q");
  ASSERT_TRUE(server.wait_for_log_count(written, writes + 1)) << server.log();
  EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
  EXPECT_NE(level_file, slurp(server.path("smaps/lvl001.map"))) << "the table is gone from the level file";
  const std::string tables = "ITEM=0000010e 1\n";
  EXPECT_TRUE(holds(slurp(server.path("splayers/Dora.plr")), tables));

  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  dora = enter_again(server, "Dora", "tester1");
  dora->send("g 36 14 1 0");
  EXPECT_NE("", dora->line_holding("Nothing there!")) << server.log();
  dora->send("q");
  ASSERT_TRUE(server.wait_for_log("Dora (id=")) << server.log();
  EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
  const std::string file = slurp(server.path("splayers/Dora.plr"));
  EXPECT_TRUE(holds(file, tables)) << file;
}

}  // namespace
}  // namespace furniture_piles
