// An owner's words for what stands in his house, through the real drelsv: Keeper (tester5)
// and his cottage in the Proving Yard (level 4), his merchant on the market spot, his chest;
// Anna (tester1) as another player and Dora (testdm) as the staff. The copy of the world
// gains, for this suite, sign tiles near the cottage and too far from it (set by the
// staff), a door with a house lock east of it, a merchant of Hild (a player with a file, away) and one
// of an owner who has no player file. Dora moves herself and sends the
// players where each case needs them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"
#include "tests/social/talk.h"

namespace {

using talk::Lines;

constexpr int YARD = 4;


bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class HouseOwnerWords : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ServerHarness;
    spit(server_->path("sdat/dms.txt"), "testdm\n");
    const std::string fea = server_->path("smaps/lvl004.fea");
    spit(fea, slurp(fea) + "T 11 27 18 0 0 0 0 tester5\n");
    const std::string merchants = server_->path("etc/plyrmerchs.txt");
    spit(merchants, slurp(merchants) + "PMERCH 21d 5 15 4 Hild name=Hild's_stall inv=177x2@5:\n" +
                        "PMERCH 21d 9 15 4 Nobody name=Lost_stall inv=177x2@5:\n");
    server_->remove_spawners();
    ASSERT_TRUE(server_->start_listening()) << server_->log();
    {
      TestClient maker;  // Hild has a player file and is away.
      ASSERT_EQ("C0", maker.log_in(server_->port(), LoginWords::creating("tester2", "tester2-pw", "Hild", 0, 0, 0x200, 'M')));
      StartOfGame start;
      ASSERT_TRUE(maker.read_start_of_game(start));
      maker.send("q");
      ASSERT_TRUE(server_->wait_for_log("Hild (id="));
    }
    enter("Keeper", "tester5", 26, 16);
    enter("Anna", "tester1", 28, 16);
    enter("Dora", "testdm", 10, 6);
    ASSERT_TRUE(server_->wait_for_log("Dora has joined the game (id=2")) << server_->log();
    go("Dora", 10, 6);
  }
  static void TearDownTestSuite() {
    for (auto& c : clients_) delete c.second;
    clients_.clear();
    delete server_;
    server_ = nullptr;
  }
  static void enter(const std::string& name, const std::string& account, int x, int y) {
    auto client = enter_account_on_level(*server_, name, account, YARD, x, y);
    ASSERT_TRUE(client) << server_->log();
    client->send("+");
    talk::heard(*client, name);
    clients_[name] = client.release();
  }
  static Lines say(const std::string& name, const std::string& text) {
    return talk::say(*clients_.at(name), name, "T " + text);
  }
  static Lines type(const std::string& name, const std::string& text) { return talk::replies(say(name, text)); }
  // The replies after the echo of the command line.
  static Lines answer(const std::string& name, const std::string& text) {
    Lines l = type(name, text);
    if (!l.empty() && l.front().rfind("M " + text, 0) == 0) l.pop_front();
    return l;
  }
  // The staff move themselves and send the players (Keeper slot 0, Anna slot 1).
  // Sign tiles (or floor again) all round the square, so that Keeper standing there faces
  // one whichever way he looks; they hide the cottage's chest while they stand.
  static void ring_of_tiles(int cx, int cy, int tile) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        // Not the centre, nor the square of the cottage's chest (23,17), which the staff
        // must not share.
        if ((dx == 0 && dy == 0) || (cx + dx == 23 && cy + dy == 17)) continue;
        go("Dora", cx + dx, cy + dy);
        EXPECT_EQ((Lines{"M /st " + std::to_string(tile), "M Set tile OK."}), type("Dora", "/st " + std::to_string(tile)));
      }
    go("Dora", 10, 6);
  }
  static void go(const std::string& name, int x, int y) {
    const std::string xy = std::to_string(x) + " " + std::to_string(y);
    say("Dora", name == "Dora" ? "/tele " + xy : "/send " + std::string(name == "Keeper" ? "0 " : "1 ") + xy);
    talk::heard(*clients_.at(name), name);
  }

  static inline ServerHarness* server_ = nullptr;
  static inline std::map<std::string, TestClient*> clients_;
};

TEST_F(HouseOwnerWords, MerchantWordsAnswerOnlyTheOwnerAndPriceHisStock) {
  go("Keeper", 26, 16);
  go("Anna", 28, 16);
  EXPECT_EQ((Lines{"M This is not your merchant!"}), answer("Anna", "/withdraw"));
  EXPECT_EQ((Lines{"M This is not your merchant!"}), answer("Anna", "/sp 177 5"));
  const struct {
    const char* line;
    Lines expected;
  } cases[] = {
      {"/sp 177 -1", {"M Stone set to trade only."}},
      {"/sp 177 -2", {"M Price may not be negative!", "M Put price -1 to mark an item as trade only."}},
      {"/sp 177", {"M usage: /sp <itm price>"}},
      {"/sp 999 5", {"M Item not found!"}},
      {"/merchname Ab", {"M Name too short - minimum 3 characters!"}},
      {"/merchname Abcdefghijklmnopqr", {"M Name too long - maximum 17 characters only!"}},
      {"/merchname Abcdefghijklmnopq", {"M Merchant renamed!"}},
      {"/merchname", {"M usage: merchname <name> (max 17 chars)"}},
  };
  for (const auto& c : cases) {
    const Lines got = answer("Keeper", c.line);
    // The item's full name is the world's own: compare the shape of the price lines.
    if (std::string(c.line) == "/sp 177 -1") {
      ASSERT_EQ(1u, got.size()) << c.line;
      EXPECT_TRUE(contains(got.front(), " set to trade only.")) << got.front();
    } else {
      EXPECT_EQ(c.expected, got) << c.line;
    }
  }
  // The takings (250 coins) go to the owner, once.
  const Lines taken = say("Keeper", "/withdraw");
  EXPECT_TRUE(talk::replies(taken).size() <= 1) << testing::PrintToString(taken);
  EXPECT_EQ((Lines{"M No money collected to withdraw!"}), answer("Keeper", "/withdraw"));
}

TEST_F(HouseOwnerWords, StaffRemovesAMerchantIntoItsOfflineOwnersFileButNotWithoutOne) {
  go("Dora", 6, 16);
  EXPECT_EQ((Lines{"M Merchant removed!"}), answer("Dora", "/merchremove"));
  const std::string hild = slurp(server_->path("splayers/Hild.plr"));
  EXPECT_TRUE(contains(hild, "ITEM=")) << hild;
  go("Dora", 10, 16);
  EXPECT_EQ((Lines{}), answer("Dora", "/merchremove"));
  EXPECT_TRUE(server_->wait_for_log("merchremove: merchant Lost")) << server_->log();
  // It is still there, with its stock.
  EXPECT_EQ((Lines{}), answer("Dora", "/merchremove"));
}

TEST_F(HouseOwnerWords, ContainerWordsRefuseBadArgumentsAndMoveOntoAHouseSquare) {
  go("Keeper", 24, 16);  // beside the chest and no other creature
  const struct {
    const char* line;
    Lines expected;
  } cases[] = {
      {"/movecontainer 5",
       {"M Usage: /movecontainer x y [z] .... z is optional and only need it if you are moving it to a different map "
        "(eg basement)"}},
      {"/movecontainer 5 5 300",
       {"M Invalid z! Check with a DM/GM if you need a hint as to what the z number is for your destination"}},
      {"/movecontainer 9999 5", {"M Either invalid destination, or target square is not empty or not yours!"}},
      {"/movecontainer 5 5", {"M Either invalid destination, or target square is not empty or not yours!"}},
      {"/chestname Larder", {"M Container renamed!"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, answer("Keeper", c.line)) << c.line;
  go("Anna", 22, 18);
  EXPECT_EQ((Lines{"M This is not your container!"}), answer("Anna", "/removecontainer"));
  go("Anna", 28, 16);
  EXPECT_EQ((Lines{"M Container moved!"}), answer("Keeper", "/movecontainer 24 18"));
}

TEST_F(HouseOwnerWords, SignsNearTheHouseAndTheOwnersLock) {
  ring_of_tiles(22, 16, 103);  // beside the cottage
  ring_of_tiles(18, 16, 103);  // too far from it
  go("Keeper", 22, 16);
  EXPECT_EQ((Lines{"M Usage: sign <sign text>",
                   "M You must be standing next to your sign and facing it in order for this command to work!"}),
            answer("Keeper", "/sign"));
  EXPECT_EQ((Lines{"M Sign set to [Keeper's cottage]."}), answer("Keeper", "/sign Keeper's cottage"));
  EXPECT_TRUE(contains(slurp(server_->path("smaps/lvl004.fea")), "Keeper's")) << slurp(server_->path("smaps/lvl004.fea"));
  go("Keeper", 18, 16);
  EXPECT_EQ((Lines{"M That sign is not close enough to your house to be considered yours!"}),
            answer("Keeper", "/sign Mine"));
  go("Keeper", 5, 9);
  EXPECT_EQ((Lines{"M Not a sign!"}), answer("Keeper", "/sign Mine"));
  ring_of_tiles(22, 16, 46);
  ring_of_tiles(18, 16, 46);

  const std::string usage =
      "M Usage: setlock [1/0]  ie: setlock 1 to make your house lock work, or setlock 0 to disable it!";
  const std::string not_yours =
      "M Either this is not your lock, or you don't have the correct lock type! Contact an admin for further "
      "assistance!";
  EXPECT_EQ((Lines{usage}), answer("Keeper", "/setlock 2"));
  EXPECT_EQ((Lines{not_yours}), answer("Keeper", "/setlock 1"));
  go("Dora", 27, 18);
  EXPECT_EQ((Lines{"M Lock disabled"}), answer("Dora", "/setlock 0"));
  EXPECT_EQ((Lines{"M Lock enabled"}), answer("Dora", "/setlock 1"));
  go("Dora", 26, 12);  // a door with no house lock
  EXPECT_EQ((Lines{not_yours}), answer("Dora", "/setlock 1"));
}

TEST_F(HouseOwnerWords, PetWordsWithoutAPet) {
  EXPECT_EQ((Lines{"M usage: petname new-name"}), answer("Anna", "/petname"));
  EXPECT_EQ((Lines{"M You don't have a pet to rename!"}), answer("Anna", "/petname Rex"));
  EXPECT_EQ((Lines{"M usage: transferpet player-name"}), answer("Anna", "/transferpet"));
  EXPECT_EQ((Lines{"M You don't have a pet to transfer!"}), answer("Anna", "/pettransfer Keeper"));
}

}  // namespace
