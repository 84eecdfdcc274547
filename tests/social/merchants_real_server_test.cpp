// Merchants as players meet them on the real drelsv: Marta's list in Riverford and the
// shop hours, the healer and the trainer, a magic shop's newest goods, Keeper's own
// merchant with its customers, tester5's chest in his cottage, a transaction for a merchant
// the player was not offered, and the owned merchants kept across a restart.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "social/merchant_files.h"
#include "tests/common/temp_dir.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

constexpr int TOWN = 1, YARD = 4, HALL = 7;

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
  v.client = enter_account_on_level(server, name, account, level, x, y, edit);
  if (v.client) v.ask({});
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
// list's (and adds an account twice), "/become N V" sets the speaker's status N to V (as
// a potion or a curse of the world's scripts would).
constexpr const char* HOUSE_QUESTIONS = R"LUA(
local merchants_bundled_player_script = player_script
function player_script(id, text)
  merchants_bundled_player_script(id, text)
  local x, y = string.match(text, "^houses (%d+) (%d+)")
  local hn, value = string.match(text, "^become (%d+) (%-?%d+)")
  if hn then
    set_health(id, tonumber(hn), tonumber(value))
    send_message(id, "became " .. hn .. " " .. value)
  elseif x then
    send_message(id, "houses " .. tostring(player_can_use_house_item(id, x, y)) .. " " ..
                     tostring(someone_elses_house(id, x, y)))
  elseif string.match(text, "^house list") then
    local listed, name = has_house("tester5")
    add_house_to_file("")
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
    // A pedlar beside Marta, a magic shop of sixty entries, and along the south wall a
    // changer who is paid in merchant tokens and two stalls whose keepers are away.
    const std::string merchants = server_->path("sdat/merchants.txt");
    spit(merchants, slurp(merchants) + "4\t14\t1\t21d\tPenn the pedlar\tg\tn\tn\ty\t100\t177@7\n" +
                        magic_shop_line() + "26\t28\t1\t21d\tQuill the changer\tg\tn\tn\ty\t517\t177@2\n" +
                        "32\t28\t1\t21d\tDozing Dan\tx\tn\tn\ty\t100\t177@2\n" +
                        "38\t28\t1\t21d\tAn empty stall\t0\tn\tn\ty\t100\t177@2\n");
    // Sister Ennet asks less than a healing's own price (40).
    std::string list = slurp(merchants);
    const size_t healer = list.find("10b@40:10c@40");
    ASSERT_NE(std::string::npos, healer) << list;
    spit(merchants, list.replace(healer, 13, "10b@30:10c@30"));
    // A second staff account, for the staff member who reloads the settings.
    spit(server_->path("sdat/dms.txt"), "testdm\nstaffer\n");
    const std::string accounts = server_->path("etc/passwd.txt");
    spit(accounts, slurp(accounts) + "10 the staff of the merchant tests:staffer:staffer-pw\n");
    // The Drafting Annex becomes the hall of the clan HALL: a chest on the bare floor, one
    // kept for the member Ada, one on a hook of tester2's; beside them a hook without a
    // name, and "HOUSE" on the corner square for the single-player house rule.
    const std::string annex = server_->path("smaps/lvl007.fea");
    spit(annex, slurp(annex) + "T 31 10 6 0 0 0 0 HALL\nT 25 5 5 0 0 0 0 tester2\nT 25 9 5 0 0 0 0\n"
                               "T 1 0 0 0 0 0 0 HOUSE\n");
    spit(server_->path("etc/clans.txt"), "0:HALL\n");
    std::filesystem::create_directories(server_->path("clans"));
    spit(server_->path("clans/HALL.txt"), "The Hall\n1:Chief\n2:Aide\n3:Ada\n2:Deputy\n5:Recruit\n5:Tenant\n");
    // Its members are the characters of the accounts that play them below: a name that owns
    // a place in a clan is made only by the account linked to it.
    spit(accounts_file(), slurp(accounts_file()) + "tester1:Chief\ntester2:Recruit\ntester3:Aide\ntester4:Ada\n"
                                                     "tester1:Deputy\ntester2:Tenant\n");
    const std::string owned = server_->path("etc/plyrmerchs.txt");
    spit(owned, slurp(owned) + "CHEST 5b7 2 2 7 tester1 name=Hall_chest inv=177x1@1:\n"
                               "CHEST 5b7 8 2 7 tester1 name=[Ada] inv=177x2@1:\n"
                               "CHEST 5b7 5 5 7 tester2 name=Den_chest inv=177x3@1:\n");
    const std::string hooks = server_->path("scripts/players.lua");
    spit(hooks, slurp(hooks) + HOUSE_QUESTIONS);
    // The listed owner with blanks after his name and no line end, as a hand-edited file
    // may have it.
    spit(server_->path("etc/houses.txt"), "tester5  \t");
    ASSERT_TRUE(server_->start_listening()) << server_->log();
  }
  static std::string accounts_file() { return server_->path("etc/accounts.txt"); }
  static void TearDownTestSuite() {
    delete clock_;
    delete server_;
    clock_ = nullptr;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_ || !server_->running()) GTEST_SKIP() << "the server did not start";
    ASSERT_TRUE(clock_->next_minute());
  }

  Visitor enter(const std::string& account, const std::string& name, int level, int x, int y,
                const std::function<void(std::string&)>& edit = {}) {
    return ::enter(*server_, account, name, level, x, y, edit);
  }

  // A server setting changed in the copy's server.cfg and read again through a staff
  // member's reload word, for as long as the object lives; then back to 0, what the
  // world's server.cfg holds. The staff member comes in for it (a client silent while a
  // test moves the clock on would be let go).
  class Setting {
   public:
    Setting(std::string key, const std::string& value) : key_(std::move(key)) {
      static int made = 0;
      const std::string name =
          std::string("Reeve") + static_cast<char>('a' + made / 26 % 26) + static_cast<char>('a' + made % 26);
      ++made;
      staff_ = ::enter(*server_, "staffer", name, TOWN, 41, 1);
      reload(value);
    }
    ~Setting() { reload("0"); }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

   private:
    void reload(const std::string& value) {
      server_->set_setting(key_, value);
      if (!staff_.client) {
        ADD_FAILURE() << "the staff member did not come in";
        return;
      }
      const std::deque<std::string> got = staff_.ask({"T /rc"});
      EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "M crafting reloaded")) << ::testing::PrintToString(got);
    }

    std::string key_;
    Visitor staff_;
  };

  static ServerHarness* server_;
  static ClockShiftControl* clock_;
};

ServerHarness* MerchantsOnTheRealServer::server_ = nullptr;
ClockShiftControl* MerchantsOnTheRealServer::clock_ = nullptr;

TEST_F(MerchantsOnTheRealServer, MartasListAndOnlyTheMerchantOfferedTakesTheTransaction) {
  Visitor buyer = enter("tester1", "Bram", TOWN, 6, 15);
  const std::vector<std::string> list = buyer.trade({"b 0 0"});
  ASSERT_EQ(2u, list.size()) << ::testing::PrintToString(list);
  EXPECT_EQ("u:f0 -1 2u:177 -1 5u:175 -1 20u:11c -1 30u:139 -1 60u:fa -1 25u:118 -1 15", list[0]);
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

// A client's copy of the bank is made true ahead of the first list it opens, whoever the
// merchant: "Receiving bank inventory ..." is said only at the banker, whose list it is.
TEST_F(MerchantsOnTheRealServer, TheBankIsSentAheadOfAListAndAnnouncedAtTheBankerOnly) {
  const auto bank_lines = [](const std::deque<std::string>& got) {
    std::vector<std::string> out;
    for (const std::string& l : got)
      if (l == "h 1" || l == "M Receiving bank inventory ...") out.push_back(l);
    return out;
  };
  Visitor shopper = enter("tester2", "Thrifty", TOWN, 6, 15);
  EXPECT_EQ(std::vector<std::string>{"h 1"}, bank_lines(shopper.ask({"b 0 0"}))) << "at Marta's";
  Visitor saver = enter("tester3", "Hoarder", TOWN, 34, 5);
  EXPECT_EQ((std::vector<std::string>{"M Receiving bank inventory ...", "h 1"}), bank_lines(saver.ask({"b 0 0"})))
      << "at Bertram's";
}

// The merchant's lines with the id of a "U", "b" or "B" line blanked.
std::vector<std::string> blanked(std::vector<std::string> lines) {
  for (std::string& l : lines)
    if (starts(l, "U ") || starts(l, "b ") || starts(l, "B ")) l = without_id(l);
  return lines;
}

// What a player's state makes Marta say, on both sides of her list. The statuses that do
// not outlast a login are set in the game, by a script or by a staff member's own word.
TEST_F(MerchantsOnTheRealServer, MartaRefusesByThePlayersState) {
  constexpr int LIVES_OFF_THE_LAND = 5, DISEASED = 9, CRIMINAL = 14, SICK = 24;
  const std::vector<std::string> her_list = {"u:f0 -1 2u:177 -1 5u:175 -1 20u:11c -1 30u:139 -1 60u:fa -1 25u:118 -1 15", "U g # 100 0 0"};
  const std::vector<std::string> her_terms = {"B g # 100 0"};
  struct Case {
    const char* account;
    const char* name;
    std::function<void(std::string&)> edit;
    std::vector<std::string> typed;
    std::vector<std::string> buy, sell;
  };
  const Case cases[] = {
      {"tester1", "Forager", with_field("PERKS=", LIVES_OFF_THE_LAND, "y"), {}, {"M Not when living off the land!"},
       {"M Not when living off the land!"}},
      {"tester2", "Cutpurse", with_field("HEALTH=", CRIMINAL, "600"), {},
       {"M Merchant: Begone vermin! I won't deal with the likes of you!"},
       {"M Merchant: Begone vermin! I won't deal with the likes of you!"}},
      {"tester3", "Sneezer", with_field("HEALTH=", DISEASED, "600"), {},
       {"M Merchant: Don't bring thy disease near me!"}, {"M Merchant: Don't bring thy disease near me!"}},
      {"tester4", "Pallid", with_field("HEALTH=", SICK, "600"), {},
       {"M The Merchant refuses to deal with you whilst you have resurrection sickness!"},
       {"M The merchant refuses to deal with you whilst you have resurrection sickness!"}},
      {"tester1", "Unseen", {}, {"T /become 6 -1"}, {"M Merchant: Who's there!?"}, {"M Merchant: Who's there!?"}},
      {"tester2", "Howler", {}, {"T /become 20 600"}, {"M The Merchant cowers in fear!"},
       {"M The merchant cowers in fear!"}},
      // Staff are served unseen.
      {"testdm", "Shade", {}, {"T /invis 1"}, her_list, her_terms},
      {"tester3", "Seller", {}, {}, her_list, her_terms},
  };
  for (const Case& c : cases) {
    Visitor v = enter(c.account, c.name, TOWN, 6, 15, c.edit);
    v.ask(c.typed);
    EXPECT_EQ(c.buy, blanked(v.trade({"b 0 0"}))) << c.name;
    EXPECT_EQ(c.sell, blanked(v.trade({"B 0 0"}))) << c.name;
  }
}

// What a merchant's kind and currency, and the server's selling rule, make him say.
TEST_F(MerchantsOnTheRealServer, TheMerchantsKindAndTheSellingRule) {
  const std::string away = "M Merchant: Talk to me later when I'm at my shop!";
  const std::string no_selling = "M You can only 'sell' to the bank or to your own merchant!";
  struct Case {
    const char* name;
    int x, y;
    std::vector<std::string> buy, sell;
  };
  auto visit = [&](const std::vector<Case>& cases) {
    int account = 0;
    for (const Case& c : cases) {
      Visitor v = enter("tester" + std::to_string(1 + account++ % 4), c.name, TOWN, c.x, c.y);
      EXPECT_EQ(c.buy, blanked(v.trade({"b 0 0"}))) << c.name;
      EXPECT_EQ(c.sell, blanked(v.trade({"B 0 0"}))) << c.name;
    }
  };
  visit({
      {"Changer", 27, 28, {"u:177 -1 2", "U g # 517 0 0"}, {"M This merchant does not buy anything!"}},
      {"Waker", 33, 28, {away}, {away}},
      {"Idler", 39, 28, {away}, {away}},
  });
  Visitor pupil = enter("tester1", "Keen", TOWN, 6, 23);
  EXPECT_EQ(std::vector<std::string>{"M Trainers don't need to buy anything!"}, pupil.trade({"B 0 0"}));
  pupil.client.reset();
  const Setting rule("no_selling", "1");
  visit({
      {"Hawker", 27, 28, {"u:177 -1 2", "U g # 517 0 0"}, {no_selling}},
      {"Saver", 36, 5, {"b B # 100 0"}, {"B B # 100 0"}},
      {"Drowsy", 33, 28, {away}, {no_selling}},
  });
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

// Sister Ennet lists her healing at 30 gold, below its own price, and a healing takes 30
// gold: what the list shows is what is charged. With 30 gold the patient pays for one and
// has nothing left for the next, which the log tells at the price of the list.
TEST_F(MerchantsOnTheRealServer, TheHealerChargesWhatHerListShows) {
  Visitor patient = enter("tester2", "Patient", TOWN, 10, 4, [](std::string& text) {
    const size_t at = text.find("\nITEM=00000100 ");
    if (at != std::string::npos) text.replace(at, text.find('\n', at + 1) - at, "\nITEM=00000100 30");
  });
  ASSERT_TRUE(patient.client);
  const std::vector<std::string> list = patient.trade({"b 0 0"});
  ASSERT_EQ(2u, list.size()) << ::testing::PrintToString(list);
  EXPECT_EQ("u:10b 1 30u:10c 1 30", list[0]);
  const std::string heal = "j 10b 1 " + std::to_string(merchant_of(list[1])) + " 1 0 1";
  patient.ask({heal});
  EXPECT_EQ(0, server_->count_in_log("player Patient id=")) << "the first was paid in full\n" << server_->log();
  patient.ask({heal});
  EXPECT_TRUE(server_->wait_for_log("player Patient id=")) << server_->log();
  EXPECT_EQ(1, server_->count_in_log("HACK: buying with money they dont have curr=100, qty=30 (actual qty=0)"))
      << server_->log();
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

// Who may open a chest: by account in a house, by clan rank on a clan hall's bare floor,
// and nobody while housing is disabled; a staff member who may not gets its list to look
// at, unseen or not.
TEST_F(MerchantsOnTheRealServer, TheChestRule) {
  auto listed = [](const std::string& chest, const std::string& entry) {
    return std::vector<std::string>{"M Container [" + chest + "] contains [1] item(s).", entry, "U P # 100 1 0"};
  };
  auto looked_at = [](const std::string& chest, const std::string& entry) {
    return std::vector<std::string>{"M Container [" + chest + "] contains [1] item(s).", entry, "U Z # 100 1 0"};
  };
  struct Case {
    const char* account;
    const char* name;
    int level, x, y;
    std::vector<std::string> typed;
    std::vector<std::string> expected;
  };
  auto visit = [&](const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      Visitor v = enter(c.account, c.name, c.level, c.x, c.y);
      v.ask(c.typed);
      EXPECT_EQ(c.expected, blanked(v.trade({"b 0 0"}))) << c.name;
    }
  };
  visit({
      // tester5's cottage (no clan).
      {"tester5", "Hearth", YARD, 22, 16, {}, listed("Storage+", "u:177 4 1")},
      {"tester1", "Prowler", YARD, 22, 16, {}, {}},
      {"testdm", "Warden", YARD, 22, 16, {}, looked_at("Storage+", "u:177 4 -1")},
      {"testdm", "Wraith", YARD, 22, 16, {"T /invis 1"}, looked_at("Storage+", "u:177 4 -1")},
      // The hall of HALL: the chest on the bare floor by rank, leader to recruit.
      {"tester1", "Chief", HALL, 1, 1, {}, listed("Hall chest", "u:177 1 1")},
      {"tester2", "Recruit", HALL, 1, 1, {}, {}},
      {"tester3", "Outsider", HALL, 1, 1, {}, {}},
      {"testdm", "Marshal", HALL, 1, 1, {}, looked_at("Hall chest", "u:177 1 -1")},
      // The chest kept for Ada.
      {"tester3", "Aide", HALL, 9, 1, {}, {"M This chest can only be accessed by [Ada]!"}},
      {"tester4", "Ada", HALL, 9, 1, {}, listed("[Ada]", "u:177 2 1")},
      // The chest on tester2's hook, whatever the rank.
      {"tester1", "Deputy", HALL, 5, 6, {}, {}},
      {"tester2", "Tenant", HALL, 5, 6, {}, listed("Den chest", "u:177 3 1")},
  });
  const Setting disabled("disable_housing", "1");
  visit({
      {"tester5", "Homebody", YARD, 22, 16, {}, {}},
      {"testdm", "Overseer", YARD, 22, 16, {}, looked_at("Storage+", "u:177 4 -1")},
  });
}

// Marta's hours move the server's clock on by many game hours and end as the shops open,
// while the other shopkeepers may still be waking: in a suite of its own the test has a
// server of its own, and the others keep the hour the game has.
class MerchantsShopHours : public MerchantsOnTheRealServer {};

TEST_F(MerchantsShopHours, MartaKeepsShopHours) {
  Visitor v = enter("tester4", "Owl", TOWN, 6, 15);
  const std::string closed = "M Merchant: Come and see me when my shop is open!";
  // Each step moves the clock a minute on, so the town crier and the character's hunger
  // may speak in the same answer: the merchant's own line decides.
  auto shut = [&] {
    const std::vector<std::string> got = v.trade({"b 0 0"});
    return std::find(got.begin(), got.end(), closed) != got.end();
  };
  // Half an hour of game time a step, until the night closes her shop (5 o'clock at the
  // latest) and the morning opens it again.
  int step = 0;
  for (; step < 60 && !shut(); ++step) ASSERT_TRUE(clock_->advance(60000));
  ASSERT_LT(step, 60) << "the shop never closed";
  for (step = 0; step < 20 && shut(); ++step) ASSERT_TRUE(clock_->advance(60000));
  ASSERT_LT(step, 20) << "the shop never opened again";
  // The crier calls six o'clock as the shops open, maybe in this very answer.
  const std::vector<std::string> got = blanked(v.trade({"b 0 0"}));
  EXPECT_NE(got.end(), std::find(got.begin(), got.end(), "U g # 100 0 0")) << ::testing::PrintToString(got);
}

TEST_F(MerchantsOnTheRealServer, HousesAsTheScriptsAskAboutThem) {
  auto answer = [](Visitor& v, const std::string& question) {
    for (const std::string& l : v.trade({"T /" + question}))
      if (starts(l, "M house")) return l;
    return std::string("no answer");
  };
  struct Case {
    const char* account;
    const char* name;
    int level, x, y;
    std::vector<std::pair<std::string, std::string>> asked;
  };
  const Case cases[] = {
      // His cottage's hook, a bare floor, a square off the level; the list's trailing
      // blanks match, another case does not, adding twice leaves one line, and an empty
      // name is not added.
      {"tester5", "Homer", YARD, 24, 18,
       {{"houses 24 17", "M houses true false"},
        {"houses 20 15", "M houses false false"},
        {"houses 900 900", "M houses false false"},
        {"house list", "M house list true tester5 false true tester7"}}},
      {"tester1", "Guest", YARD, 24, 18, {{"houses 24 17", "M houses false true"}}},
      // A hook without a name is someone else's house for everybody.
      {"tester2", "Lodger", HALL, 5, 6,
       {{"houses 5 5", "M houses true false"},
        {"houses 9 5", "M houses false true"},
        {"houses 3 3", "M houses false false"}}},
      {"tester3", "Passer", HALL, 5, 6, {{"houses 5 5", "M houses false true"}, {"houses 9 5", "M houses false true"}}},
  };
  for (const Case& c : cases) {
    Visitor v = enter(c.account, c.name, c.level, c.x, c.y);
    for (const auto& [question, expected] : c.asked)
      EXPECT_EQ(expected, answer(v, question)) << c.name << ": " << question;
  }
  // The new name went on a line of its own; an empty one was refused.
  EXPECT_EQ("tester5  \t\ntester7\n", slurp(server_->path("etc/houses.txt")));
  EXPECT_TRUE(server_->wait_for_log("house not added for the account []: not a name")) << server_->log();

  // On a single player's server a level marked "HOUSE" is his house as a whole; elsewhere
  // nothing changes, nor does the question whose house a hook is.
  Visitor alone = enter("tester2", "Hermit", HALL, 4, 4);
  Visitor yard = enter("tester1", "Yardman", YARD, 24, 18);
  const Setting single("single_player", "1");
  EXPECT_EQ("M houses true false", answer(alone, "houses 3 3"));
  EXPECT_EQ("M houses true true", answer(alone, "houses 9 5"));
  EXPECT_EQ("M houses false false", answer(yard, "houses 20 15"));
  EXPECT_EQ("M houses false true", answer(yard, "houses 24 17"));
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
  // Maker, who owns the chest, is the character of tester1.
  spit(server.path("etc/accounts.txt"), slurp(server.path("etc/accounts.txt")) + "tester1:Maker\n");
  ASSERT_TRUE(server.start_listening()) << server.log();
  Visitor maker = enter(server, "tester1", "Maker", TOWN, 16, 13,
                        [](std::string& text) { text += "ITEM=00000150 2\nITEM=00000177 5\n"; });
  const std::vector<std::string> placed = maker.trade({"U 150 16 12 1 1"});
  EXPECT_NE(placed.end(), std::find(placed.begin(), placed.end(), "M Merchant created!"))
      << ::testing::PrintToString(placed);
  const std::vector<std::string> second = maker.trade({"U 150 17 12 1 1"});
  EXPECT_NE(second.end(), std::find(second.begin(), second.end(), "M You may only have one merchant!"))
      << ::testing::PrintToString(second);
  // His list before and after he puts bandages up for sale: the list asked for again shows
  // the stock as it is now.
  const std::vector<std::string> fresh = maker.trade({"b 0 0"});
  ASSERT_EQ(2u, fresh.size()) << ::testing::PrintToString(fresh);
  EXPECT_EQ("u:517 3 1", fresh[0]);
  const std::vector<std::string> terms = maker.trade({"B 0 0"});
  ASSERT_EQ(1u, terms.size()) << ::testing::PrintToString(terms);
  EXPECT_EQ("B P # 100 0", without_id(terms[0]));
  maker.ask({"j 177 2 " + std::to_string(merchant_of(terms[0])) + " 0 0 0"});
  const std::vector<std::string> stocked = maker.trade({"b 0 0"});
  ASSERT_EQ(2u, stocked.size()) << ::testing::PrintToString(stocked);
  EXPECT_EQ("u:517 3 1u:177 2 5", stocked[0]);
  maker.client.reset();
  ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();

  std::multiset<std::string> lines;
  std::istringstream saved(slurp(file));
  for (std::string l; std::getline(saved, l);) lines.insert(l);
  EXPECT_EQ((std::multiset<std::string>{OWNED_MERCHANTS_ESCAPED,
                                        "PMERCH 21d 30 25 1 Vendor name=Fine_Goods inv=517x3@1:100x250@1:",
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
  back.client = enter_again(server, "Maker", "tester1");
  ASSERT_TRUE(back.client) << server.log();
  back.ask({});
  const std::vector<std::string> own = back.trade({"b 0 0"});
  ASSERT_EQ(2u, own.size()) << ::testing::PrintToString(own);
  EXPECT_EQ("u:517 3 1u:177 2 5", own[0]);
  EXPECT_EQ("U P # 100 0 0", without_id(own[1]));
}

// The lines of a file as a multiset, and whether its last line is ended.
std::multiset<std::string> lines_of(const std::string& text) {
  std::multiset<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.insert(l);
  return lines;
}

// Watches a folder for the temporary file a save of the owned merchants makes beside the
// file it replaces. The system queues each creation, so a save is seen however briefly
// its file stood there and however late the test looks.
class SaveWatch {
 public:
  explicit SaveWatch(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_CREATE);
  }
  ~SaveWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  SaveWatch(const SaveWatch&) = delete;
  SaveWatch& operator=(const SaveWatch&) = delete;

  bool watching() const { return fd_ >= 0; }
  // Whether a save began, waiting at most `ms` for one.
  bool saw_save(int ms) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return false;
    alignas(inotify_event) char buf[4096];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      if (e->len > 0 && std::string(e->name).rfind("plyrmerchs.txt.tmp", 0) == 0) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    return false;
  }

 private:
  int fd_;
};

// The server is killed while the minute's save writes a large file of owned merchants: the
// file is then the old one or the new one, whole, and the next start reads every line of it.
TEST(OwnedMerchantsFile, AServerKilledWhileSavingLeavesTheOldOrTheNewFileWhole) {
  ServerHarness server;
  ClockShiftControl clock(server);
  server.remove_spawners(TOWN);
  // The log names each file a save point put in place: a minute whose save is done is seen.
  server.set_environment("DREL_REPORT_WRITES", "1");
  // Lines for a level this world does not have are kept as they stand; the alms box is
  // saved with its prices at 1, so that the new file differs from the old.
  std::string old_text = "DONATIONS 108 23 18 4 tester5 name=Alms_box inv=177x4@7:\n";
  std::string new_text =
      std::string(OWNED_MERCHANTS_ESCAPED) + "\nDONATIONS 108 23 18 4 tester5 name=Alms_box inv=177x4@1:\n";
  for (int n = 0; n < 300; ++n) {
    std::string line = "PMERCH 21d 5 5 400 Owner" + std::string(1, static_cast<char>('a' + n % 26)) +
                       " name=Goods_" + std::to_string(n) + " inv=";
    for (int entry = 1; entry <= 50; ++entry) line += "177x" + std::to_string(entry) + "@" + std::to_string(n) + ":";
    old_text += line + "\n";
    new_text += line + "\n";
  }
  const std::string file = server.path("etc/plyrmerchs.txt");
  spit(file, old_text);
  ASSERT_TRUE(server.start_listening()) << server.log();

  // A minute of server time at a step brings the minute's save; the server is killed as
  // soon as its temporary file is made. A minute whose save went by without the file (on
  // disk already, as the log tells) is followed by the next.
  SaveWatch watch(server.path("etc"));
  ASSERT_TRUE(watch.watching());
  const std::string put_in_place = "written behind the loop: ";
  bool caught = false;
  for (int minute = 0; minute < 8 && !caught; ++minute) {
    const int written = server.count_in_log(put_in_place);
    ASSERT_TRUE(clock.advance(60000));
    const int64_t deadline = platform::now_ms() + ServerHarness::DEFAULT_TIMEOUT_MS;
    while (!caught && platform::now_ms() < deadline) {
      const bool saved_without_it = server.count_in_log(put_in_place) > written;
      caught = watch.saw_save(100);
      if (saved_without_it) break;
    }
  }
  server.stop(SIGKILL);
  EXPECT_TRUE(caught) << "no save was seen under way";
  const std::string left = slurp(file);
  ASSERT_FALSE(left.empty());
  EXPECT_EQ('\n', left.back());
  const std::multiset<std::string> lines = lines_of(left);
  EXPECT_TRUE(lines == lines_of(old_text) || lines == lines_of(new_text)) << left.size() << " bytes";

  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();
  EXPECT_TRUE(lines_of(slurp(file)) == lines_of(new_text));
}

}  // namespace
