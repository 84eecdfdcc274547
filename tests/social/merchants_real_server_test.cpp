// Merchants as players meet them on the real drelsv: Marta's list in Riverford and the
// shop hours, the healer and the trainer, a magic shop's newest goods, Keeper's own
// merchant with its customers, tester5's chest in his cottage, a transaction for a merchant
// the player was not offered, and the owned merchants kept across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

constexpr int TOWN = 1, YARD = 4;

bool starts(const std::string& line, const std::string& head) { return line.rfind(head, 0) == 0; }

// A message of the merchant's, not the inventory resent for the client's checksums nor the
// notice of somebody joining or leaving (grey, colour 24).
bool said(const std::string& line) {
  return starts(line, "M ") && !starts(line, "M \x18") && line != "M Inventory sync complete." &&
         line != "M Receiving bank inventory ...";
}

// A player of the world on a square, his client past the start of the game.
struct Visitor {
  std::unique_ptr<TestClient> client;
  int level = TOWN, x = 0, y = 0;

  // The lines the requests brought, up to the answer to a position question sent after them.
  std::deque<std::string> ask(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) client->send(l);
    client->send("^ i");
    return client->receive_until("L " + std::to_string(level) + " " + std::to_string(x) + " " + std::to_string(y));
  }
  // Only the merchant's lines: "u:" entries, "U", "b", "B", "r" and messages.
  std::vector<std::string> trade(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : ask(lines))
      if (starts(l, "u:") || starts(l, "U ") || starts(l, "b ") || starts(l, "B ") || l == "r" || said(l))
        out.push_back(l);
    return out;
  }
};

// The merchant id of a "U", "b" or "B" line; -1 when the line is none of them.
int merchant_of(const std::string& line) {
  std::istringstream in(line);
  std::string head, kind;
  int id = -1;
  in >> head >> kind >> id;
  return id;
}

// "U g <id> 100 0 0" with the id blanked, so that tables can hold it.
std::string without_id(const std::string& line) {
  std::istringstream in(line);
  std::string head, kind, id, rest;
  in >> head >> kind >> id;
  std::getline(in, rest);
  return head + " " + kind + " #" + rest;
}

// The character is made new for the account, moved to the square (and his file changed by
// `edit`), and logged in again.
Visitor enter(ServerHarness& server, const std::string& account, const std::string& name, int level, int x, int y,
              const std::function<void(std::string&)>& edit = {}) {
  Visitor v;
  v.level = level;
  v.x = x;
  v.y = y;
  const std::string pw = account + "-pw";
  {
    TestClient maker;
    EXPECT_EQ("C0", maker.log_in(server.port(), LoginWords::creating(account, pw, name, 0, 0, 0x200, 'M')));
    StartOfGame start;
    EXPECT_TRUE(maker.read_start_of_game(start));
    maker.send("q");
    EXPECT_TRUE(server.wait_for_log(name + " (id="));
  }
  const std::string file = server.path("splayers/" + name + ".plr");
  std::string text = slurp(file);
  const size_t at = text.find("\nX=7\nY=7\nZ=1\n");
  EXPECT_NE(std::string::npos, at) << text;
  if (at == std::string::npos) return v;
  text.replace(at, 13, "\nX=" + std::to_string(x) + "\nY=" + std::to_string(y) + "\nZ=" + std::to_string(level) + "\n");
  if (edit) edit(text);
  spit(file, text);
  v.client = std::make_unique<TestClient>();
  EXPECT_EQ("C0", v.client->log_in(server.port(), LoginWords::existing(account, pw, name)));
  StartOfGame start;
  EXPECT_TRUE(v.client->read_start_of_game(start));
  v.ask({});
  return v;
}

// The player file with one field of a colon-separated list changed (SK= the raw skills,
// HEALTH= the statuses, PERKS= the perks).
std::function<void(std::string&)> with_field(const std::string& key, int index, const std::string& value) {
  return [=](std::string& text) {
    const size_t at = text.find("\n" + key);
    if (at == std::string::npos) return;
    const size_t from = at + 1 + key.size();
    const size_t end = text.find('\n', from);
    std::vector<std::string> parts;
    std::istringstream in(text.substr(from, end - from));
    for (std::string p; std::getline(in, p, ':');) parts.push_back(p);
    if (static_cast<int>(parts.size()) <= index) return;
    parts[static_cast<size_t>(index)] = value;
    std::string line;
    for (const std::string& p : parts) line += p + ":";
    text.replace(from, end - from, line);
  };
}

std::function<void(std::string&)> with_skill(int skill, const std::string& value) {
  return with_field("SK=", skill, value);
}

std::function<void(std::string&)> dead() {
  return [](std::string& text) {
    const size_t at = text.find("\nHPCUR=");
    const size_t end = text.find('\n', at + 1);
    if (at != std::string::npos) text.replace(at, end - at, "\nHPCUR=0");
  };
}

// Appended to the bundled players.lua, which hears the slash words no command knows:
// "/houses X Y" asks the two square questions about (X, Y), "/house list" the house
// list's (and adds an account twice).
constexpr const char* HOUSE_QUESTIONS = R"LUA(
local merchants_bundled_player_script = player_script
function player_script(id, text)
  merchants_bundled_player_script(id, text)
  local x, y = string.match(text, "^houses (%d+) (%d+)")
  if x then
    send_message(id, "houses " .. tostring(player_can_use_house_item(id, x, y)) .. " " ..
                     tostring(someone_elses_house(id, x, y)))
  elseif string.match(text, "^house list") then
    local listed, name = has_house("tester5")
    add_house_to_file("tester7")
    local again = add_house_to_file("tester7")
    send_message(id, "house list " .. tostring(listed) .. " " .. name .. " " .. tostring(has_house("TESTER5")) ..
                     " " .. tostring(has_house("tester7")) .. " " .. again)
  end
end
)LUA";

std::string magic_shop_line() {
  // Sixty tomes of forgetting, one for each skill number, priced by their place.
  std::string stock;
  for (int n = 1; n <= 60; ++n) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%s%x@%d", n > 1 ? ":" : "", 0x144 | (n << 20), n);
    stock += entry;
  }
  return "20\t22\t1\t21d\tTobin's trinkets\tZ\tn\tn\ty\t100\t" + stock + "\n";
}

class MerchantsOnTheRealServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new ServerHarness();
    clock_ = new ClockShiftControl(*server_);
    server_->remove_spawners(TOWN);
    server_->remove_spawners(YARD);
    // A pedlar beside Marta, and a magic shop of sixty entries.
    const std::string merchants = server_->path("sdat/merchants.txt");
    spit(merchants, slurp(merchants) + "4\t14\t1\t21d\tPenn the pedlar\tg\tn\tn\ty\t100\t177@7\n" + magic_shop_line());
    spit(server_->path("sdat/dms.txt"), "testdm\n");
    const std::string hooks = server_->path("scripts/players.lua");
    spit(hooks, slurp(hooks) + HOUSE_QUESTIONS);
    // The listed owner with blanks after his name, as a hand-edited file may have it.
    spit(server_->path("etc/houses.txt"), "tester5  \t\n");
    ASSERT_TRUE(server_->start_listening()) << server_->log();
  }
  static void TearDownTestSuite() {
    delete clock_;
    delete server_;
    clock_ = nullptr;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_ || !server_->running()) GTEST_SKIP() << "the server did not start";
  }

  Visitor enter(const std::string& account, const std::string& name, int level, int x, int y,
                const std::function<void(std::string&)>& edit = {}) {
    return ::enter(*server_, account, name, level, x, y, edit);
  }

  static ServerHarness* server_;
  static ClockShiftControl* clock_;
};

ServerHarness* MerchantsOnTheRealServer::server_ = nullptr;
ClockShiftControl* MerchantsOnTheRealServer::clock_ = nullptr;

TEST_F(MerchantsOnTheRealServer, MartasListAndOnlyTheMerchantOfferedTakesTheTransaction) {
  Visitor buyer = enter("tester1", "Bram", TOWN, 6, 15);
  const std::vector<std::string> list = buyer.trade({"b 0 0"});
  ASSERT_EQ(2u, list.size()) << ::testing::PrintToString(list);
  EXPECT_EQ("u:f0 -1 2u:177 -1 5u:175 -1 20u:11c -1 30u:139 -1 60", list[0]);
  EXPECT_EQ("U g # 100 0 0", without_id(list[1]));
  const int marta = merchant_of(list[1]);

  Visitor far = enter("tester2", "Farley", TOWN, 8, 15);
  EXPECT_EQ(std::vector<std::string>{"M There's no merchant here!"}, far.trade({"b 0 0"}));
  far.client.reset();

  // Beside the pedlar and two squares from Marta: the pedlar's list is the one offered, so
  // a bandage bought from Marta is refused and costs nothing.
  Visitor other = enter("tester3", "Pim", TOWN, 3, 13);
  const std::vector<std::string> pedlar = other.trade({"b 0 0"});
  ASSERT_EQ(2u, pedlar.size()) << ::testing::PrintToString(pedlar);
  EXPECT_EQ("u:177 -1 7", pedlar[0]);
  ASSERT_NE(marta, merchant_of(pedlar[1]));
  const std::deque<std::string> after = other.ask({"j 177 1 " + std::to_string(marta) + " 1 0 1"});
  EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const std::string& l) { return starts(l, "I 177"); }))
      << ::testing::PrintToString(after);
  EXPECT_TRUE(server_->wait_for_log("merchant " + std::to_string(marta) + " is not at hand")) << server_->log();
}

// What a player's state makes Marta say, on both sides of her list.
TEST_F(MerchantsOnTheRealServer, MartaRefusesByThePlayersState) {
  constexpr int LIVES_OFF_THE_LAND = 5, DISEASED = 9, CRIMINAL = 14, SICK = 24;
  struct Case {
    const char* name;
    std::function<void(std::string&)> edit;
    const char* buy;
    const char* sell;
  };
  const Case cases[] = {
      {"Forager", with_field("PERKS=", LIVES_OFF_THE_LAND, "y"), "M Not when living off the land!",
       "M Not when living off the land!"},
      {"Cutpurse", with_field("HEALTH=", CRIMINAL, "600"),
       "M Merchant: Begone vermin! I won't deal with the likes of you!",
       "M Merchant: Begone vermin! I won't deal with the likes of you!"},
      {"Sneezer", with_field("HEALTH=", DISEASED, "600"), "M Merchant: Don't bring thy disease near me!",
       "M Merchant: Don't bring thy disease near me!"},
      {"Pallid", with_field("HEALTH=", SICK, "600"),
       "M The Merchant refuses to deal with you whilst you have resurrection sickness!",
       "M The merchant refuses to deal with you whilst you have resurrection sickness!"},
  };
  int account = 0;
  for (const Case& c : cases) {
    Visitor v = enter("tester" + std::to_string(1 + account++ % 4), c.name, TOWN, 6, 15, c.edit);
    EXPECT_EQ(std::vector<std::string>{c.buy}, v.trade({"b 0 0"})) << c.name;
    EXPECT_EQ(std::vector<std::string>{c.sell}, v.trade({"B 0 0"})) << c.name;
  }
  // Without a fault, her terms; a trainer buys nothing.
  Visitor seller = enter("tester1", "Seller", TOWN, 6, 15);
  const std::vector<std::string> terms = seller.trade({"B 0 0"});
  ASSERT_EQ(1u, terms.size()) << ::testing::PrintToString(terms);
  EXPECT_EQ("B g # 100 0", without_id(terms[0]));
  seller.client.reset();
  Visitor pupil = enter("tester2", "Keen", TOWN, 6, 23);
  EXPECT_EQ(std::vector<std::string>{"M Trainers don't need to buy anything!"}, pupil.trade({"B 0 0"}));
}

TEST_F(MerchantsOnTheRealServer, HealerAndTrainer) {
  {
    Visitor ghost = enter("tester1", "Gale", TOWN, 10, 4, dead());
    const std::vector<std::string> got = ghost.trade({"b 0 0"});
    EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "r")) << ::testing::PrintToString(got);
    EXPECT_TRUE(std::none_of(got.begin(), got.end(), [](const std::string& l) { return starts(l, "u:") || starts(l, "U "); }))
        << ::testing::PrintToString(got);
  }
  {
    Visitor ghost = enter("tester2", "Wisp", TOWN, 6, 24, dead());
    EXPECT_EQ(std::vector<std::string>{"M You can only 'buy' a resurrection when you are dead. Consult your healer."},
              ghost.trade({"b 0 0"}));
  }
  // Old Hild teaches skill 1; her price grows with what the pupil knows of it.
  struct Case {
    const char* name;
    const char* raw;
    const char* entry;
  };
  for (const Case& c : {Case{"Novice", "0.70", "u:100140 1 250"}, Case{"Adept", "5.20", "u:100140 1 1500"}}) {
    Visitor pupil = enter("tester3", c.name, TOWN, 6, 23, with_skill(1, c.raw));
    const std::vector<std::string> got = pupil.trade({"b 0 0"});
    ASSERT_EQ(2u, got.size()) << c.name << ::testing::PrintToString(got);
    EXPECT_EQ(c.entry, got[0]) << c.name;
    EXPECT_EQ("U T # 100 0 0", without_id(got[1])) << c.name;
  }
}

TEST_F(MerchantsOnTheRealServer, AMagicShopListsItsNewestFiftyFirst) {
  Visitor v = enter("tester4", "Curio", TOWN, 21, 22);
  const std::vector<std::string> got = v.trade({"b 0 0"});
  ASSERT_FALSE(got.empty());
  std::string entries;
  for (const std::string& l : got)
    if (starts(l, "u:")) entries += l;
  std::string expected;
  for (int n = 60; n > 10; --n) {
    char entry[40];
    std::snprintf(entry, sizeof entry, "u:%x 1 %d", 0x144 | (n << 20), n);
    expected += entry;
  }
  EXPECT_EQ(expected, entries);
  EXPECT_EQ("U Z # 100 0 0", without_id(got.back()));
}

TEST_F(MerchantsOnTheRealServer, KeepersMerchantServesOneCustomerAndShowsItsTakingsToHim) {
  Visitor first = enter("tester1", "Ida", YARD, 28, 18);
  Visitor second = enter("tester2", "Jory", YARD, 28, 16);
  // The owner's gold and tokens are hidden from customers.
  const std::vector<std::string> offered = first.trade({"b 0 0"});
  ASSERT_EQ(2u, offered.size()) << ::testing::PrintToString(offered);
  EXPECT_EQ("u:177 10 6u:175 2 25", offered[0]);
  EXPECT_EQ("U Z # 100 0 0", without_id(offered[1]));
  EXPECT_EQ(std::vector<std::string>{"M Merchant: I am already busy with a customer - come back in a minute!"},
            second.trade({"b 0 0"}));
  EXPECT_EQ(offered, first.trade({"b 0 0"}));
  EXPECT_EQ(std::vector<std::string>{"M You can only 'sell' to your own merchant!"}, second.trade({"B 0 0"}));
  // The closing transaction line frees him.
  first.ask({"j 0 1 0 0 0 0"});
  Visitor owner = enter("tester5", "Keeper", YARD, 28, 17);
  const std::vector<std::string> own = owner.trade({"b 0 0"});
  ASSERT_EQ(2u, own.size()) << ::testing::PrintToString(own);
  EXPECT_EQ("u:517 3 1u:100 250 1u:177 10 6u:175 2 25", own[0]);
  EXPECT_EQ("U P # 100 0 0", without_id(own[1]));
}

TEST_F(MerchantsOnTheRealServer, TheCottageChestOpensForItsAccountAndForAStaffMembersLook) {
  struct Case {
    const char* account;
    const char* name;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"tester5", "Hearth", {"M Container [Storage+] contains [1] item(s).", "u:177 4 1", "U P # 100 1 0"}},
      {"tester1", "Prowler", {}},
      {"testdm", "Warden", {"M Container [Storage+] contains [1] item(s).", "u:177 4 -1", "U Z # 100 1 0"}},
  };
  for (const Case& c : cases) {
    Visitor v = enter(c.account, c.name, YARD, 22, 16);
    std::vector<std::string> got = v.trade({"b 0 0"});
    for (std::string& l : got)
      if (starts(l, "U ")) l = without_id(l);
    EXPECT_EQ(c.expected, got) << c.name;
  }
}

TEST_F(MerchantsOnTheRealServer, MartaKeepsShopHours) {
  Visitor v = enter("tester4", "Owl", TOWN, 6, 15);
  const std::string closed = "M Merchant: Come and see me when my shop is open!";
  auto shut = [&] {
    const std::vector<std::string> got = v.trade({"b 0 0"});
    return got.size() == 1 && got[0] == closed;
  };
  // Half an hour of game time a step, until the night closes her shop (5 o'clock at the
  // latest) and the morning opens it again.
  int step = 0;
  for (; step < 60 && !shut(); ++step) ASSERT_TRUE(clock_->advance(60000));
  ASSERT_LT(step, 60) << "the shop never closed";
  for (step = 0; step < 20 && shut(); ++step) ASSERT_TRUE(clock_->advance(60000));
  const std::vector<std::string> got = v.trade({"b 0 0"});
  ASSERT_FALSE(got.empty());
  EXPECT_EQ("U g # 100 0 0", without_id(got.back()));
}

TEST_F(MerchantsOnTheRealServer, HousesAsTheScriptsAskAboutThem) {
  Visitor keeper = enter("tester5", "Homer", YARD, 24, 18);
  auto answer = [](Visitor& v, const std::string& question) {
    for (const std::string& l : v.trade({"T /" + question}))
      if (starts(l, "M house")) return l;
    return std::string("no answer");
  };
  // His cottage's hook, a bare floor, and squares off the level.
  EXPECT_EQ("M houses true false", answer(keeper, "houses 24 17"));
  EXPECT_EQ("M houses false false", answer(keeper, "houses 20 15"));
  EXPECT_EQ("M houses false false", answer(keeper, "houses 900 900"));
  // The trailing blanks of the file's line match; another case does not; adding twice
  // leaves one line, at the end.
  EXPECT_EQ("M house list true tester5 false true tester7", answer(keeper, "house list"));
  EXPECT_EQ("tester5  \t\ntester7\n", slurp(server_->path("etc/houses.txt")));
  keeper.client.reset();
  // For another account the cottage is someone else's house.
  Visitor guest = enter("tester1", "Guest", YARD, 24, 18);
  EXPECT_EQ("M houses false true", answer(guest, "houses 24 17"));
}

TEST(MerchantTrainingCap, WithoutMaxTrainingEveryLessonIsRefused) {
  ServerHarness server;
  server.remove_spawners(TOWN);
  server.remove_setting("max_training");
  ASSERT_TRUE(server.start_listening()) << server.log();
  Visitor pupil = enter(server, "tester1", "Dunce", TOWN, 6, 23);
  EXPECT_EQ(std::vector<std::string>{"M Trainer: You cannot be trained beyond 0 skill points!"},
            pupil.trade({"b 0 0"}));
}

// The owned merchants are read at start and written at every save: each line comes back as
// it was (a donation box's prices as 1), a line the run could not place is kept, and a
// merchant placed with a deed outlasts a restart with its stock; the owner's second deed is
// refused and kept, since a character owns one merchant (his chest does not count).
TEST(OwnedMerchantsFile, LinesComeBackAndAPlacedMerchantOutlastsARestart) {
  ServerHarness server;
  server.remove_spawners(TOWN);
  const std::string file = server.path("etc/plyrmerchs.txt");
  spit(file,
       "PMERCH 21d 30 25 1 Vendor name=Fine_Goods inv=517x3@1:100x250@1:\n"
       "CHEST 5b7 23 17 4 tester5 name=Storage+ inv=\n"
       "DONATIONS 108 23 18 4 tester5 name=Alms_box inv=177x4@7:100x2@9:\n"
       "PMERCH 21d 5 5 400 Faraway name=Far_Goods inv=177x1@3:\n"
       "CHEST 5b7 24 16 4 Maker name=Maker's_chest inv=\n");
  ASSERT_TRUE(server.start_listening()) << server.log();
  Visitor maker = enter(server, "tester1", "Maker", TOWN, 16, 13,
                        [](std::string& text) { text += "ITEM=00000150 2\nITEM=00000177 5\n"; });
  const std::vector<std::string> placed = maker.trade({"U 150 16 12 1 1"});
  EXPECT_NE(placed.end(), std::find(placed.begin(), placed.end(), "M Merchant created!"))
      << ::testing::PrintToString(placed);
  const std::vector<std::string> second = maker.trade({"U 150 17 12 1 1"});
  EXPECT_NE(second.end(), std::find(second.begin(), second.end(), "M You may only have one merchant!"))
      << ::testing::PrintToString(second);
  const std::vector<std::string> terms = maker.trade({"B 0 0"});
  ASSERT_EQ(1u, terms.size()) << ::testing::PrintToString(terms);
  EXPECT_EQ("B P # 100 0", without_id(terms[0]));
  maker.ask({"j 177 2 " + std::to_string(merchant_of(terms[0])) + " 0 0 0"});
  maker.client.reset();
  ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();

  std::multiset<std::string> lines;
  std::istringstream saved(slurp(file));
  for (std::string l; std::getline(saved, l);) lines.insert(l);
  EXPECT_EQ((std::multiset<std::string>{"PMERCH 21d 30 25 1 Vendor name=Fine_Goods inv=517x3@1:100x250@1:",
                                        "CHEST 5b7 23 17 4 tester5 name=Storage+ inv=",
                                        "DONATIONS 108 23 18 4 tester5 name=Alms_box inv=177x4@1:100x2@1:",
                                        "PMERCH 21d 5 5 400 Faraway name=Far_Goods inv=177x1@3:",
                                        "CHEST 5b7 24 16 4 Maker name=Maker's_chest inv=",
                                        "PMERCH 21d 16 12 1 Maker name=Maker's_gear inv=517x3@1:177x2@5:"}),
            lines);
  EXPECT_NE(std::string::npos, slurp(server.path("splayers/Maker.plr")).find("\nITEM=00000150 1\n"))
      << "the refused deed is kept";

  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  Visitor back;
  back.level = TOWN;
  back.x = 16;
  back.y = 13;
  back.client = std::make_unique<TestClient>();
  ASSERT_EQ("C0", back.client->log_in(server.port(), LoginWords::existing("tester1", "tester1-pw", "Maker")));
  StartOfGame start;
  ASSERT_TRUE(back.client->read_start_of_game(start));
  back.ask({});
  const std::vector<std::string> own = back.trade({"b 0 0"});
  ASSERT_EQ(2u, own.size()) << ::testing::PrintToString(own);
  EXPECT_EQ("u:517 3 1u:177 2 5", own[0]);
  EXPECT_EQ("U P # 100 0 0", without_id(own[1]));
}

}  // namespace
