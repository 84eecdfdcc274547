// The client's request lines on the real server: moves and level changes, refused lines,
// the data-file synchronisation, the stat report's autoban and emotes, each seen from
// the test client's side and in the server's log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/net/transfer.h"
#include "common/strings.h"
#include "tests/common/temp_dir.h"
#include "tests/server/pulled_files.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/received_lines.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool has_line(const std::deque<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

TEST(PacketLines, TheReferenceChecksumIsTheStandardOne) { EXPECT_EQ(0xFC891918u, reference_crc("123456789")); }

// The lines that arrive up to the answer of the position question "^ i", which the
// server answers "L level x y": everything sent before it has been handled by then.
std::deque<std::string> lines_until_position(TestClient& client, const std::string& position) {
  client.send("^ i");
  return client.receive_until("L " + position);
}

// The first line that begins with `prefix`, passing over any other; "" when none came.
std::string first_line_starting(TestClient& client, const std::string& prefix) {
  std::string line;
  while (client.receive(line))
    if (line.rfind(prefix, 0) == 0) return line;
  return "";
}

class RealServer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start_listening()) << server.log(); }
  ServerHarness server;
};

TEST_F(RealServer, AStepIsTakenAndALongStepIsCorrected) {
  auto anna = enter_at(server, "Anna", 1, 20, 8);
  ASSERT_TRUE(anna);
  lines_until_position(*anna, "1 20 8");

  anna->send("m 21 8 1 20 8 7");
  std::deque<std::string> lines = lines_until_position(*anna, "1 21 8");
  // The view update of the step (a villager wandering into sight may come before it).
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return !l.empty() && (l[0] == 'G' || l[0] == 'F' || l[0] == 'R'); }))
      << ::testing::PrintToString(lines);

  // Two squares east at once is no step: the client is put back where the server has him,
  // facing east from the step before.
  anna->send("m 23 8 1 21 8 8");
  lines = lines_until_position(*anna, "1 21 8");
  EXPECT_TRUE(has_line(lines, "m -1 21 8 1 3")) << server.log();

  // A move for another level than his is dropped without a word.
  anna->send("m 22 8 2 21 8 9");
  lines = received::without_timed_state(lines_until_position(*anna, "1 21 8"));
  EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(RealServer, TheTownEdgeLeadsToTheExitLevelAndOnlyThere) {
  auto anna = enter_at(server, "Anna", 1, 21, 28);
  ASSERT_TRUE(anna);
  lines_until_position(*anna, "1 21 28");

  // A level the server never sent him to is refused, whatever square the line names.
  anna->send("^ f 2 10 10");
  std::deque<std::string> lines = received::without_timed_state(lines_until_position(*anna, "1 21 28"));
  EXPECT_TRUE(lines.empty()) << lines.front();
  EXPECT_TRUE(server.wait_for_log("level 2 was not where the server sent the player")) << server.log();

  // The south gate: the edge of the town.
  anna->send("m 21 29 1 21 28 1");
  lines = lines_until_position(*anna, "1 21 28");
  EXPECT_TRUE(has_line(lines, "M Leaving Riverford")) << server.log();
  EXPECT_TRUE(has_line(lines, "L 0")) << server.log();

  // The level he was sent to is granted: the level-change reply for level 0.
  anna->send("^ f 0");
  EXPECT_EQ(0u, first_line_starting(*anna, "K ").rfind("K 0 0 ", 0)) << server.log();
  anna->send("^ i");
  EXPECT_EQ(0u, first_line_starting(*anna, "L ").rfind("L 0 ", 0));
}

// The client forgets every creature's name at a level's line, at login too, where the map
// it keeps is the server's and nothing is transferred: the view after the line names the
// temple's people again, with the mark of the quest each offers.
TEST_F(RealServer, TheViewAfterALevelsLineNamesThePeopleInIt) {
  auto anna = enter_at(server, "Anna", 1, 7, 7);
  ASSERT_TRUE(anna);
  // As the client logs in: the inventory with the first view, the position, and its answer
  // to the position, which brings the level's line and the view after it.
  anna->send("i");
  lines_until_position(*anna, "1 7 7");
  anna->send("^ f 1 7 7");
  const std::deque<std::string> lines = lines_until_position(*anna, "1 7 7");
  const auto entry = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("K 0 1 1 ", 0) == 0; });
  ASSERT_NE(lines.end(), entry) << ::testing::PrintToString(lines);
  for (const char* shown : {"\tBrother Odo!\t", "\tSister Agna!\t"})
    EXPECT_TRUE(std::any_of(entry, lines.end(), [&](const std::string& l) { return l.rfind("i\t", 0) == 0 && contains(l, shown); }))
        << shown << " after the level's line: " << ::testing::PrintToString(lines);
}

// The line of a level that cannot be entered makes the client forget the names too: the
// view after it names the temple's people again.
TEST(PacketLinesOfAClosedLevel, TheViewAfterItNamesThePeopleAgain) {
  ServerHarness server;
  // A square of the temple that leads to a level without a file.
  spit(server.path("smaps/lvl001.fea"), slurp(server.path("smaps/lvl001.fea")) + "T 13 8 7 250 0 5 5\n");
  ASSERT_TRUE(server.start_listening()) << server.log();
  auto anna = enter_at(server, "Anna", 1, 8, 7);
  ASSERT_TRUE(anna);
  anna->send("i");
  lines_until_position(*anna, "1 8 7");
  anna->send("^ k 1");
  const std::deque<std::string> lines = lines_until_position(*anna, "1 8 7");
  const auto closed = std::find(lines.begin(), lines.end(), "K 0 -1 -1 1 1 1");
  ASSERT_NE(lines.end(), closed) << ::testing::PrintToString(lines) << server.log();
  EXPECT_TRUE(std::any_of(closed, lines.end(), [](const std::string& l) {
    return l.rfind("i\t", 0) == 0 && contains(l, "\tBrother Odo!\t");
  })) << ::testing::PrintToString(lines);
}

TEST_F(RealServer, RefusedAndUnexpectedLinesAreLogged) {
  auto anna = enter_at(server, "Anna", 1, 20, 8);
  ASSERT_TRUE(anna);
  const struct {
    std::string line;
    std::string logged;
  } cases[] = {
      {std::string(1001, 'T'), "packet too long on id 0 (len=1001)"},
      {"A hello", "Unexpected msg from player Anna id=0: A hello"},
      {"} brace", "Unexpected msg from player Anna id=0: } brace"},
  };
  for (const auto& c : cases) {
    anna->send(c.line);
    EXPECT_TRUE(server.wait_for_log(c.logged)) << c.logged;
  }
  // Exactly 1000 characters is a line like any other: an emote of 998 letters, which the
  // player hears himself.
  anna->send("E " + std::string(998, 'a'));
  EXPECT_TRUE(has_line(lines_until_position(*anna, "1 20 8"), "M \x17" "Anna " + std::string(998, 'a')));
}

// The checksums of the server's copies of the shared data files, as a "Y" line lists them.
std::vector<uint32_t> server_checksums(const ServerHarness& server) {
  std::vector<uint32_t> sums;
  for (int i = 0; i < NUM_SHARED_DATA_FILES; ++i) sums.push_back(reference_crc(slurp(server.path(shared_data_files[i]))));
  return sums;
}

std::string checksum_line(const std::vector<uint32_t>& sums) {
  std::string line = "Y ";
  for (size_t i = 0; i < sums.size(); ++i) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", sums[i]);
    line += (i ? ":" : "") + std::string(hex);
  }
  return line;
}

TEST_F(RealServer, DataFilesThatDifferAreSentUntilTheClientsCopyMatches) {
  auto anna = enter_at(server, "Anna", 1, 20, 8);
  ASSERT_TRUE(anna);
  std::vector<uint32_t> sums = server_checksums(server);
  anna->send(checksum_line(sums));
  std::deque<std::string> lines = lines_until_position(*anna, "1 20 8");
  EXPECT_TRUE(has_line(lines, "Z")) << "every copy is right";
  EXPECT_FALSE(contains(server.log(), "Sent file"));
  std::string line;

  for (bool all_at_once : {false, true}) {
    SCOPED_TRACE(all_at_once ? "**" : "*");
    std::vector<uint32_t> wrong = sums;
    wrong[3] ^= 1;
    anna->send(checksum_line(wrong));
    EXPECT_EQ("Y 3", first_line_starting(*anna, "Y "));
    ASSERT_TRUE(anna->receive(line));
    char crc_text[16];
    std::snprintf(crc_text, sizeof crc_text, "%x", sums[3]);
    EXPECT_EQ(std::string("FILE dat/weapons.txt ") + crc_text + " 1", line);
    const std::string copy = pull_file(*anna, all_at_once);
    EXPECT_EQ(sums[3], reference_crc(copy));
    EXPECT_EQ(slurp(server.path("dat/weapons.txt")), copy);
    // What the server said after queuing the file waited behind its chunks.
    anna->send("**");
    EXPECT_EQ("M Received file dat/weapons.txt", first_line_starting(*anna, "M "));
    EXPECT_EQ("Z", first_line_starting(*anna, "Z"));
  }

  // A third listing of the same file is not served again: the answer is "Z" alone.
  std::vector<uint32_t> wrong = sums;
  wrong[3] ^= 1;
  anna->send(checksum_line(wrong));
  lines = lines_until_position(*anna, "1 20 8");
  EXPECT_TRUE(has_line(lines, "Z"));
  EXPECT_FALSE(has_line(lines, "Y 3"));
}

TEST_F(RealServer, TheLevelFileIsSentForHisOwnLevelOnly) {
  auto anna = enter_at(server, "Anna", 1, 20, 8);
  ASSERT_TRUE(anna);
  anna->send("+");
  lines_until_position(*anna, "1 20 8");

  // His own level: the transfer line (the town's load hook ran, so the level counts as
  // changed by its script), the file, then the picture of his square.
  anna->send("L 1");
  EXPECT_EQ("K 1 1 1 1 1 1 1 0", first_line_starting(*anna, "K "));
  const std::string level_file = slurp(server.path("smaps/lvl001.map"));
  char header[64];
  std::snprintf(header, sizeof header, "FILE cmaps/lvl001.map %x ", reference_crc(level_file));
  EXPECT_EQ(0u, first_line_starting(*anna, "FILE ").rfind(header, 0));
  EXPECT_EQ(level_file, pull_file(*anna, true));

  // Another loaded level is not his to have: the client is out of step and is let go.
  anna->send("L 0");
  std::string line;
  while (anna->receive(line, 3000)) {
  }
  EXPECT_TRUE(anna->closed());
  EXPECT_TRUE(server.wait_for_log("level request for 0 from slot 0 refused: the player is on level 1")) << server.log();
}

TEST_F(RealServer, FiveStatReportsOutOfReachBanThePlayer) {
  auto anna = enter_at(server, "Anna", 1, 20, 8);
  ASSERT_TRUE(anna);
  // A new warrior's stats are far below a hundred each.
  for (int i = 0; i < 5; ++i) anna->send("x 100 100 100 0 0 0 1");
  EXPECT_TRUE(server.wait_for_log("Anna has been banned by THE AUTOBANNER!")) << server.log();
  int hack_lines = 0;
  for (const std::string& l : server.log_lines())
    if (l.rfind("HACK: Anna has wrong stats! str:100(", 0) == 0) ++hack_lines;
  EXPECT_EQ(5, hack_lines);
  const std::string bans = slurp(server.path("sdat/banned.txt"));
  EXPECT_TRUE(contains(bans, "\ttester1\t")) << bans;
  EXPECT_TRUE(contains(bans, "\tautobanned: offense count 5")) << bans;
  std::string line;
  while (anna->receive(line, 3000)) {
  }
  EXPECT_TRUE(anna->closed());
}

TEST_F(RealServer, AnEmoteReachesFiveSquaresAndNoFurther) {
  auto anna = enter_at(server, "Anna", 1, 14, 8);
  auto near = enter_at(server, "Bert", 2, 19, 8);
  auto far = enter_at(server, "Cara", 3, 20, 8);
  ASSERT_TRUE(anna && near && far);
  lines_until_position(*near, "1 19 8");
  lines_until_position(*far, "1 20 8");
  anna->send("E waves");
  // Control bytes of his own do not reach the others.
  anna->send("E nods\x12\x1f");
  const std::string waves = std::string("M \x17") + "Anna waves";
  const std::string nods = std::string("M \x17") + "Anna nods";
  lines_until_position(*anna, "1 14 8");
  std::deque<std::string> heard = lines_until_position(*near, "1 19 8");
  EXPECT_TRUE(has_line(heard, waves));
  EXPECT_TRUE(has_line(heard, nods));
  heard = lines_until_position(*far, "1 20 8");
  EXPECT_FALSE(has_line(heard, waves));
}

}  // namespace
