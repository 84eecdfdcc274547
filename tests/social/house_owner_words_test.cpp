// An owner's words for what stands in his house, through the real drelsv: Keeper (tester5)
// and his cottage in the Proving Yard (level 4) as the world bundles it: his merchant on the
// market spot, his chest and alms box, the blank sign north of the cottage, its east door
// with his house lock and the cellar below (level 9) whose east half is his house too.
// Anna (tester1, holding a pet transfer deed) is another player and Dora (testdm) the staff.
// The copy of the world gains a merchant of Hild (a player with a file, away) and one of an
// owner who has no player file, and a staff script that sets a creature's treasure field.
// Dora moves herself and sends the players where each case needs them; a player faces a
// square with the facing line and steps with the move line.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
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

constexpr int YARD = 4;  // the cottage's cellar below it is level 9
constexpr int NORTH = 1, EAST = 3, SOUTH = 5;
// The pet transfer deed with its no-drop bit, as a line of the player file.
constexpr const char* PET_DEED_LINE = "ITEM=10000504 1\n";
// Keeper's wolf, loyal (50), left a few squares west of the cottage.
constexpr const char* KEEPERS_PET =
    "21 14 4\n211 0\nWolfie\n14 14 10 10 10 0 0\n0 0 750 8 8 1 6\ng 900 0 1 300 50 0 1 0\n\nsp=\n";
// What the alms box held, put down on its square with no owner when it is removed.
constexpr const char* ALMS_ON_THE_FLOOR = "ITEM 00000100 40 23 18 \n";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
bool has(const Lines& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

class HouseOwnerWords : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ServerHarness;
    spit(server_->path("sdat/dms.txt"), "testdm\n");
    const std::string merchants = server_->path("etc/plyrmerchs.txt");
    spit(merchants, slurp(merchants) + "PMERCH 21d 5 15 4 Hild name=Hild's_stall inv=177x2@5:\n" +
                        "PMERCH 21d 9 15 4 Nobody name=Lost_stall inv=177x2@5:\n");
    // The staff's "lua" line sets the treasure field of the creature on a square: no file
    // makes a container that is not movable.
    const std::string scripts = server_->path("scripts/players.lua");
    spit(scripts, slurp(scripts) +
                      "function test_lua(id, text)\n"
                      "  local x, y, z, t = string.match(text, '^(%d+) (%d+) (%d+) (%d+)$')\n"
                      "  local s = x and get_sent_ptr_xyz(tonumber(x), tonumber(y), tonumber(z))\n"
                      "  local m = s and get_monster_ptr(s.id)\n"
                      "  if m then m.treasure = tonumber(t) send_message(id, 'treasure ' .. t) end\n"
                      "end\n");
    server_->remove_spawners();
    server_->remove_spawners(YARD);
    ASSERT_TRUE(server_->start_listening()) << server_->log();
    // Hild, the stall's owner and tester2's character, has a player file and is away.
    spit(server_->path("etc/accounts.txt"), slurp(server_->path("etc/accounts.txt")) + "tester2:Hild\n");
    ASSERT_TRUE(make_away_character(*server_, "Hild", "tester2")) << server_->log();
    enter("Keeper", "tester5", 26, 16);
    enter("Anna", "tester1", 28, 16, [](std::string& text) { text += PET_DEED_LINE; });
    enter("Dora", "testdm", 10, 6);
    ASSERT_TRUE(server_->wait_for_log("Dora has joined the game (id=2")) << server_->log();
    go("Dora", 10, 6);
  }
  // The shutdown's save writes the level's piles and the owned merchants' file.
  static void TearDownTestSuite() {
    if (server_ && server_->running()) {
      EXPECT_EQ(0, server_->stop(SIGTERM)) << server_->log();
      if (containers_moved_) {
        const std::string piles = slurp(server_->path("smaps/lvl004.itm"));
        EXPECT_TRUE(contains(piles, ALMS_ON_THE_FLOOR)) << piles;
        const std::string owned = slurp(server_->path("etc/plyrmerchs.txt"));
        EXPECT_TRUE(contains(owned, "CHEST 5b7 5 2 9 tester5")) << owned;
        EXPECT_FALSE(contains(owned, "DONATIONS")) << owned;
      }
    }
    for (auto& c : clients_) delete c.second;
    clients_.clear();
    delete server_;
    server_ = nullptr;
  }
  static void enter(const std::string& name, const std::string& account, int x, int y,
                    const std::function<void(std::string&)>& edit = {}) {
    auto client = enter_account_on_level(*server_, name, account, YARD, x, y, edit);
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
  static void go(const std::string& name, int x, int y) {
    const std::string xy = std::to_string(x) + " " + std::to_string(y);
    say("Dora", name == "Dora" ? "/tele " + xy : "/send " + std::string(name == "Keeper" ? "0 " : "1 ") + xy);
    talk::heard(*clients_.at(name), name);
  }
  static void face(const std::string& name, int direction) {
    talk::say(*clients_.at(name), name, "r " + std::to_string(direction));
  }
  // One step on the yard: "taken", or "locked" when the door's lock held him back (any
  // other refusal is answered by the square he is held on).
  static std::string step(const std::string& name, int from_x, int from_y, int to_x, int to_y) {
    const std::string line = "m " + std::to_string(to_x) + " " + std::to_string(to_y) + " " + std::to_string(YARD) +
                             " " + std::to_string(from_x) + " " + std::to_string(from_y) + " 1";
    const Lines got = talk::say(*clients_.at(name), name, line);
    if (has(got, "M Locked!")) return "locked";
    for (const std::string& l : got)
      if (l.rfind("m 0 ", 0) == 0 || l.rfind("m -1 ", 0) == 0) return l;
    return "taken";
  }

  static inline ServerHarness* server_ = nullptr;
  static inline std::map<std::string, TestClient*> clients_;
  static inline bool containers_moved_ = false;
};

TEST_F(HouseOwnerWords, MerchantWordsAnswerOnlyTheOwnerAndPriceHisStock) {
  go("Keeper", 26, 16);
  go("Anna", 28, 16);
  EXPECT_EQ((Lines{"M This is not your merchant!"}), answer("Anna", "/withdraw"));
  EXPECT_EQ((Lines{"M This is not your merchant!"}), answer("Anna", "/sp 177 5"));
  EXPECT_EQ((Lines{"M This is not your merchant!"}), answer("Anna", "/rearrange"));
  const struct {
    const char* line;
    Lines expected;
  } cases[] = {
      {"/sp 177 -1", {"M Stone set to trade only."}},
      {"/sp 177 -2", {"M Price may not be negative!", "M Put price -1 to mark an item as trade only."}},
      {"/sp 177", {"M usage: /sp <itm price>"}},
      {"/sp 999 5", {"M Item not found!"}},
      {"/setprice", {"M usage: /setprice <price>"}},
      {"/setprice -3", {"M Price may not be negative!", "M Put price -1 to mark an item as trade only."}},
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
  // "setprice" prices the last item put on sale (the stall's 175), whatever is meant.
  const Lines priced = answer("Keeper", "/setprice 30");
  ASSERT_EQ(1u, priced.size()) << testing::PrintToString(priced);
  EXPECT_EQ(0u, priced.front().find("M Price of ")) << priced.front();
  EXPECT_TRUE(contains(priced.front(), " set to 30.")) << priced.front();
  // The takings (250 coins) go to the owner, once.
  const Lines taken = say("Keeper", "/withdraw");
  EXPECT_TRUE(talk::replies(taken).size() <= 1) << testing::PrintToString(taken);
  EXPECT_EQ((Lines{"M No money collected to withdraw!"}), answer("Keeper", "/withdraw"));
  // The owner's stock opens for him to reorder: the listing's last field is 1.
  bool opened = false;
  for (const std::string& l : say("Keeper", "/sort"))
    opened = opened || (l.rfind("U ", 0) == 0 && l.size() > 2 && l.compare(l.size() - 2, 2, " 1") == 0);
  EXPECT_TRUE(opened);
  go("Keeper", 26, 16);  // away from the stall, which he has open
}

TEST_F(HouseOwnerWords, StaffRemovesAMerchantIntoItsOfflineOwnersFileButNotWithoutOne) {
  go("Dora", 6, 16);
  EXPECT_EQ((Lines{"M Merchant removed!"}), answer("Dora", "/merchremove"));
  // The stall's stock, two of 177, is in her bank.
  const std::string hild = server_->file_once_holding("splayers/Hild.plr", "ITEM=40000177 2\n");
  EXPECT_TRUE(contains(hild, "ITEM=40000177 2\n")) << hild;
  go("Dora", 10, 16);
  EXPECT_EQ((Lines{}), answer("Dora", "/merchremove"));
  EXPECT_TRUE(server_->wait_for_log("merchremove: merchant Lost")) << server_->log();
  // It is still there, with its stock.
  EXPECT_EQ((Lines{}), answer("Dora", "/merchremove"));
  go("Dora", 10, 6);
}

// The chest moves within the cottage and down into the cellar; a creature that is no movable
// container is refused; the alms box is removed and leaves its coins on its square.
TEST_F(HouseOwnerWords, ContainersMoveOntoHouseSquaresAlsoInTheCellarAndAreRemoved) {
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
      {"/movecontainer 1 1 9", {"M Either invalid destination, or target square is not empty or not yours!"}},
      {"/chestname Larder", {"M Container renamed!"}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, answer("Keeper", c.line)) << c.line;
  go("Anna", 22, 18);
  EXPECT_EQ((Lines{"M This is not your container!"}), answer("Anna", "/removecontainer"));
  go("Anna", 28, 16);
  EXPECT_EQ((Lines{"M Container moved!"}), answer("Keeper", "/movecontainer 24 18"));

  go("Keeper", 25, 17);  // beside the chest's new square
  EXPECT_FALSE(type("Dora", "/lua 24 18 4 3").empty());
  EXPECT_EQ((Lines{"M Not a container!"}), answer("Keeper", "/removecontainer"));
  EXPECT_EQ((Lines{"M Not a container!"}), answer("Keeper", "/movecontainer 5 2 9"));
  EXPECT_FALSE(type("Dora", "/lua 24 18 4 80").empty());
  EXPECT_EQ((Lines{"M Container moved!"}), answer("Keeper", "/movecontainer 5 2 9"));
  EXPECT_EQ((Lines{"M No container here! You must stand below the container you want to move."}),
            answer("Keeper", "/movecontainer 24 18"));

  go("Keeper", 26, 16);  // beside the merchant only
  EXPECT_EQ((Lines{"M Not a container!"}), answer("Keeper", "/removecontainer"));
  go("Keeper", 24, 17);  // beside the alms box only
  EXPECT_EQ((Lines{"M Container removed!"}), answer("Keeper", "/removecontainer"));
  EXPECT_EQ((Lines{"M No container there!"}), answer("Keeper", "/removecontainer"));
  containers_moved_ = true;
  go("Keeper", 26, 16);
}

TEST_F(HouseOwnerWords, TheOwnersSignBesideTheCottage) {
  go("Keeper", 23, 15);
  face("Keeper", SOUTH);  // the blank sign north of the cottage
  EXPECT_EQ((Lines{"M Usage: sign <sign text>",
                   "M You must be standing next to your sign and facing it in order for this command to work!"}),
            answer("Keeper", "/sign"));
  EXPECT_EQ((Lines{"M Sign set to [Keeper's cottage]."}), answer("Keeper", "/sign Keeper's cottage"));
  const std::string fea = server_->file_once_holding("smaps/lvl004.fea", "Keeper's_cottage");
  EXPECT_TRUE(contains(fea, "T 1 23 16 0 0 0 0 Keeper's_cottage")) << fea;
  go("Keeper", 7, 2);
  face("Keeper", EAST);  // the yard's welcome sign, far from the cottage
  EXPECT_EQ((Lines{"M That sign is not close enough to your house to be considered yours!"}),
            answer("Keeper", "/sign Mine"));
  go("Keeper", 5, 9);
  face("Keeper", NORTH);
  EXPECT_EQ((Lines{"M Not a sign!"}), answer("Keeper", "/sign Mine"));
  go("Keeper", 26, 16);
}

// The cottage's east door (27,18) is locked as the world loads it.
TEST_F(HouseOwnerWords, TheOwnerSwitchesTheLockOfHisDoorAndOthersMayNot) {
  const std::string usage =
      "M Usage: setlock [1/0]  ie: setlock 1 to make your house lock work, or setlock 0 to disable it!";
  const std::string not_yours =
      "M Either this is not your lock, or you don't have the correct lock type! Contact an admin for further "
      "assistance!";
  go("Keeper", 26, 18);
  go("Anna", 28, 18);
  EXPECT_EQ("locked", step("Keeper", 26, 18, 27, 18));
  EXPECT_EQ((Lines{not_yours}), answer("Keeper", "/setlock 1")) << "off the door";
  // The staff switch any house lock.
  go("Dora", 27, 18);
  EXPECT_EQ((Lines{"M Lock disabled"}), answer("Dora", "/setlock 0"));
  EXPECT_EQ((Lines{"M Lock enabled"}), answer("Dora", "/setlock 1"));
  EXPECT_EQ((Lines{"M Lock disabled"}), answer("Dora", "/setlock 0"));
  go("Dora", 10, 6);
  // Switched off, the door lets anybody in; only its owner switches it.
  EXPECT_EQ("taken", step("Anna", 28, 18, 27, 18));
  EXPECT_EQ((Lines{not_yours}), answer("Anna", "/setlock 1"));
  EXPECT_EQ("taken", step("Anna", 27, 18, 28, 18));
  EXPECT_EQ("taken", step("Keeper", 26, 18, 27, 18));
  EXPECT_EQ((Lines{usage}), answer("Keeper", "/setlock 2"));
  EXPECT_EQ((Lines{"M Lock enabled"}), answer("Keeper", "/setlock 1"));
  EXPECT_EQ((Lines{"M Lock disabled"}), answer("Keeper", "/setlock 0"));
  EXPECT_EQ("taken", step("Keeper", 27, 18, 26, 18));
  EXPECT_EQ("taken", step("Keeper", 26, 18, 27, 18)) << "switched off by its owner";
  EXPECT_EQ((Lines{"M Lock enabled"}), answer("Keeper", "/setlock 1"));
  EXPECT_EQ("taken", step("Keeper", 27, 18, 26, 18));
  EXPECT_EQ("locked", step("Keeper", 26, 18, 27, 18)) << "switched on by its owner";
  EXPECT_EQ("locked", step("Anna", 28, 18, 27, 18));
  // A door whose lock is not a house lock is not switched, even by the staff.
  go("Dora", 26, 12);
  EXPECT_EQ((Lines{not_yours}), answer("Dora", "/setlock 1"));
  go("Dora", 10, 6);
  go("Keeper", 26, 16);
  go("Anna", 28, 16);
}

// Keeper's wolf comes out when he orders it; Anna has no pet and holds a deed.
TEST_F(HouseOwnerWords, APetIsRenamedAndTransferredWithTheDeed) {
  EXPECT_EQ((Lines{"M usage: petname new-name"}), answer("Anna", "/petname"));
  EXPECT_EQ((Lines{"M You don't have a pet to rename!"}), answer("Anna", "/petname Rex"));
  EXPECT_EQ((Lines{"M usage: transferpet player-name"}), answer("Anna", "/transferpet"));
  EXPECT_EQ((Lines{"M You don't have a pet to transfer!"}), answer("Anna", "/pettransfer Keeper"));

  std::filesystem::create_directories(server_->path("pets"));
  spit(server_->path("pets/Keeper.txt"), KEEPERS_PET);
  say("Keeper", "stay");
  const talk::Step steps[] = {
      {"/petname Abcdefghijklmnopqr", {"M Name too long - maximum 17 characters only!"}},
      {"/petname Big Wolf", {"M Pet names must be alphanumeric characters only!"}},
      {"/petname Fang", {"M Pet name set to \"Fang\"."}},
      {"/pettransfer Keeper", {"M Recipient Keeper not found or not connected!"}},
      {"/pettransfer Nobody", {"M Recipient Nobody not found or not connected!"}},
      {"/pettransfer Anna", {"M Pet transferred!"}},
      {"/pettransfer Anna", {"M You don't have a pet to transfer!"}},
  };
  for (const auto& s : steps) EXPECT_EQ(s.expected, answer("Keeper", s.text)) << s.text;
  EXPECT_TRUE(has(talk::replies(talk::heard(*clients_.at("Anna"), "Anna")),
                  "M Keeper's pet \"Fang\" has been transferred to you. Be sure to look after it!"));
  // Only the new owner's pet file is left, the loyalty lowered to 10. The files are
  // written behind the loop: the test waits for them, and a save point writing Anna's
  // again meanwhile (its temporary beside it) is no file of the folder's.
  EXPECT_TRUE(server_->wait_for_file_gone("pets/Keeper.txt"));
  const std::string anna = server_->file_once_holding("pets/Anna.txt", "\nFang\n");
  std::vector<std::string> files;
  for (const auto& f : std::filesystem::directory_iterator(server_->path("pets")))
    if (f.path().filename().string().find(".tmp") == std::string::npos) files.push_back(f.path().filename().string());
  EXPECT_EQ(std::vector<std::string>{"Anna.txt"}, files);
  std::vector<std::string> lines;
  std::istringstream in(anna);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_GE(lines.size(), 6u) << anna;
  EXPECT_EQ("Fang", lines[2]);
  // state, bond, experience, level, hunger, loyalty, ...
  std::istringstream sixth(lines[5]);
  std::string field[6];
  for (std::string& f : field) sixth >> f;
  EXPECT_EQ("10", field[5]) << lines[5];
  // Passing it on needs a deed in the recipient's hands, and Keeper has none.
  EXPECT_EQ((Lines{"M Keeper must have a pet transfer deed in their possession before the transfer may proceed!"}),
            answer("Anna", "/pettransfer Keeper"));
}

}  // namespace
