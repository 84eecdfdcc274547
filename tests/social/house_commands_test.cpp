// The dungeon master's house words through the real drelsv: Dora (testdm) sets and removes
// hooks on the Proving Yard (level 4), evicts tester5's cottage for Bert (tester2, offline,
// his player file on disk), the stall of Keeper's merchant in it included, and deletes a keg
// underfoot. One server for the suite; a keg stands
// on a square of the cottage and one on a bare square from the start.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "tests/social/talk.h"

namespace {

using talk::Lines;

constexpr int YARD = 4;
constexpr const char* COTTAGE_KEG = "tester5\t1\t25\t18\t4\t7\t50";
constexpr const char* FIELD_KEG = "tester5\t1\t3\t3\t4\t7\t50";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The different lines that begin with the head (a square's new tile may be sent twice).
int count_lines(const Lines& lines, const std::string& head) {
  std::set<std::string> seen;
  for (const std::string& l : lines)
    if (l.rfind(head, 0) == 0) seen.insert(l);
  return static_cast<int>(seen.size());
}

class HouseWords : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ServerHarness;
    spit(server_->path("sdat/dms.txt"), "testdm\n");
    spit(server_->path("etc/kegs.txt"), std::string(COTTAGE_KEG) + "\n" + FIELD_KEG + "\n");
    const std::string merchants = server_->path("etc/plyrmerchs.txt");
    spit(merchants, slurp(merchants) + "PMERCH 21d 26 17 4 Keeper name=Cottage_stall inv=175x2@25:\n");
    server_->remove_spawners();
    ASSERT_TRUE(server_->start_listening()) << server_->log();
    // Bert has a player file and is away.
    ASSERT_TRUE(make_away_character(*server_, "Bert", "tester2")) << server_->log();
    dora_ = enter_account_on_level(*server_, "Dora", "testdm", YARD, 24, 17).release();
    ASSERT_TRUE(dora_) << server_->log();
    dora_->send("+");
    talk::heard(*dora_, "Dora");
  }
  // The kegs are written at the save of the shutdown: the one of the evicted cottage and the
  // one deleted underfoot are gone.
  static void TearDownTestSuite() {
    if (server_ && server_->running()) {
      EXPECT_EQ(0, server_->stop(SIGTERM)) << server_->log();
      // Only where the evicting test ran (a shard may run the others alone).
      if (kegs_deleted_) {
        EXPECT_EQ("", slurp(server_->path("etc/kegs.txt")));
      }
    }
    delete dora_;
    dora_ = nullptr;
    delete server_;
    server_ = nullptr;
  }
  // Everything the line brought.
  static Lines say(const std::string& text) { return talk::say(*dora_, "Dora", "T " + text); }
  static Lines type(const std::string& text) { return talk::replies(say(text)); }
  static void tele(int x, int y) { say("/tele " + std::to_string(x) + " " + std::to_string(y)); }
  // The yard's feature file once it holds `text` (or no longer does): it is written behind
  // the loop, a moment after the answer.
  static std::string features_holding(const std::string& text) {
    return server_->file_once_holding("smaps/lvl004.fea", text);
  }
  static std::string features_without(const std::string& text) {
    return server_->file_once("smaps/lvl004.fea", [&text](const std::string& t) { return !contains(t, text); });
  }

  static inline ServerHarness* server_ = nullptr;
  static inline TestClient* dora_ = nullptr;
  static inline bool kegs_deleted_ = false;
};

TEST_F(HouseWords, SethouseWritesHooksRetextsThemAndRemovesThemWithTheirRing) {
  tele(3, 2);
  EXPECT_EQ((Lines{"M /sh tester1 3 2", "M 6 hook(s) set/deleted."}), type("/sh tester1 3 2"));
  const std::string hooked = features_holding("T 25 3 2 0 0 0 0 tester1");
  EXPECT_TRUE(contains(hooked, "T 25 3 2 0 0 0 0 tester1")) << hooked;
  EXPECT_TRUE(contains(slurp(server_->path("etc/houses.txt")), "tester1\n"));
  // Over hooks already there only the text changes; no ring without a wall tile.
  const Lines again = say("/sh tester3 3 2");
  EXPECT_EQ((Lines{"M /sh tester3 3 2", "M 6 hook(s) set/deleted."}), talk::replies(again));
  EXPECT_EQ(0, count_lines(again, "N t "));
  // The file holding the new text is the one written after the second word.
  const std::string retexted = features_holding("T 25 5 3 0 0 0 0 tester3");
  EXPECT_TRUE(contains(retexted, "T 25 5 3 0 0 0 0 tester3")) << retexted;
  EXPECT_FALSE(contains(retexted, "tester1")) << retexted;
  // Removing: six squares and the 14 of their ring become floor 46.
  const Lines removed = say("/sh x 3 2");
  EXPECT_EQ((Lines{"M /sh x 3 2", "M Don't forget to manually edit house.txt file in etc to delete account!",
                   "M 6 hook(s) set/deleted."}),
            talk::replies(removed));
  EXPECT_EQ(20, count_lines(removed, "N t ")) << testing::PrintToString(removed);
  const std::string unhooked = features_without("tester3");
  EXPECT_FALSE(contains(unhooked, "tester3")) << unhooked;
}

TEST_F(HouseWords, SethouseCountsOnlySquaresOnTheLevelAndAnswersBadArgumentsWithItsUsage) {
  const std::string usage =
      "M usage: sethouse <account> <width> <height> [tile] [wall], stand in top left corner of house, use acct name=x "
      "to delete house";
  for (const std::string line : {"/sh", "/sh tester1", "/sh tester1 3", "/sh tester1 x 3"})
    EXPECT_EQ((Lines{"M " + line + (line == "/sh" ? " " : ""), usage}), type(line)) << line;
  // The yard is 30 squares wide: from x 28 a house of two billion columns has two.
  tele(28, 1);
  EXPECT_EQ((Lines{"M /sh tester1 2000000000 1", "M 2 hook(s) set/deleted."}), type("/sh tester1 2000000000 1"));
  const Lines removed = say("/sh x 2000000000 1");
  EXPECT_EQ("M 2 hook(s) set/deleted.", talk::replies(removed).back());
}

TEST_F(HouseWords, EvictSendsThePilesOfTheHouseToAnOfflinePlayerAndDeletesItsKeg) {
  for (const std::string bad : {"", "../x", "Bert x"}) {
    const std::string line = "/evict" + (bad.empty() ? "" : " " + bad);
    EXPECT_EQ((Lines{"M " + line + (bad.empty() ? " " : ""), "M Usage: evict <plyrname to send items too>",
                     "M This removes items in house you are standing in - act determined by tile stood on. does "
                     "20x20 square to east and south of where standing.",
                     "M Does not remove tile ownership: use /sh x"}),
              type(line))
        << line;
  }
  tele(20, 18);
  EXPECT_EQ((Lines{"M /evict Bert", "M house hook not found for where you are standing!"}), type("/evict Bert"));
  tele(24, 17);
  say("/drop 177 3");
  EXPECT_EQ((Lines{"M /evict Bert"}), type("/evict Bert"));
  // The other keg stays until the dungeon master deletes it from its own square.
  tele(3, 3);
  EXPECT_EQ((Lines{"M /deletekeg "}), type("/deletekeg"));
  kegs_deleted_ = true;
  // In his bank: the pile dropped in the cottage and the stall's stock (he starts with
  // three of 177 of his own, outside the bank).
  for (const char* banked : {"ITEM=40000177 3\n", "ITEM=40000175 2\n"}) {
    const std::string bert = server_->file_once_holding("splayers/Bert.plr", banked);
    EXPECT_TRUE(contains(bert, banked)) << bert;
  }
}

}  // namespace
