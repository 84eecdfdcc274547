// The players' merchants and priority mail on the real drelsv, its clock moved by the test:
// the stock published at second 30 of each minute, purchases from the outside shop carried
// out every ten seconds (an absent buyer's within ten seconds of his entering), none while
// the database refuses to delete the request, and a mailed item that finds the pack full
// dropped at the player's feet. One server for all of them; each character its own
// account, so that what one test leaves waiting is not another's.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/common/temp_dir.h"
#include "tests/database/database_fixture.h"
#include "tests/server/clock_shift_control.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/server_harness.h"
#include "tests/server/test_client.h"

namespace {

constexpr int TOWN = 1;
constexpr int SECOND_MS = 1000;

// Merchants of Riverford: stock "<code>x<qty>@<price>", gold (100) and tokens (517) besides.
constexpr const char* MERCHANTS =
    "PMERCH 21d 30 25 1 Keeper name=Keeper's_gear inv=177x3@40:175x2@25:100x250@1:517x2@1:\n"
    "PMERCH 21d 16 12 1 Vendor name=Vendor's_gear inv=175x4@25:\n"
    "PMERCH 21d 17 12 1 Trader name=Trader's_gear inv=175x4@10:\n";

// The test's words, answered by the players' script: the server's second of the minute,
// how many of an item (hexadecimal code) the player holds, and the weapons given up.
constexpr const char* QUESTIONS = R"LUA(
local merchant_trade_bundled_player_script = player_script
function player_script(id, text)
  merchant_trade_bundled_player_script(id, text)
  local code = string.match(text, "^held (%x+)")
  if string.match(text, "^second") then
    send_message(id, "second " .. tostring(curr_s % 60))
  elseif code then
    send_message(id, "held " .. tostring(get_player_item_qty(id, Item(tonumber(code, 16)))))
  elseif string.match(text, "^lighten") then
    local removed = 0
    for c = 0x1, 0x13 do removed = removed + remove_item(id, Item(c), 1, false) end
    send_message(id, "lightened " .. tostring(removed))
  end
end
)LUA";

// A player in the game and every line he was sent so far.
struct InGame {
  std::unique_ptr<TestClient> client;
  std::vector<std::string> seen;

  // Whether a line holding the text came, reading on for at most timeout_ms.
  bool heard(const std::string& text, int timeout_ms = 5000) {
    for (const std::string& l : seen)
      if (l.find(text) != std::string::npos) return true;
    const int64_t deadline = platform::now_ms() + timeout_ms;
    std::string line;
    for (int64_t left = timeout_ms; left > 0; left = deadline - platform::now_ms()) {
      if (!client->receive(line, static_cast<int>(left))) return false;
      seen.push_back(line);
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The script's answer to "/<question>": the text after "M <head> " in the first such
  // line after the question, "" when none came.
  std::string answer(const std::string& question, const std::string& head) {
    const std::string prefix = "M " + head + " ";
    size_t at = seen.size();
    client->send("T /" + question);
    for (std::string line;; ++at) {
      if (at == seen.size()) {
        if (!client->receive(line, 5000)) return "";
        seen.push_back(line);
      }
      if (seen[at].rfind(prefix, 0) == 0) return seen[at].substr(prefix.size());
    }
  }
  int held(const std::string& code) {
    const std::string n = answer("held " + code, "held");
    return n.empty() ? -1 : std::stoi(n);
  }
};

class MerchantTradeOnTheRealServer : public ::testing::Test {
 protected:
  static constexpr const char* SERVER_ID = "T1";

  static void SetUpTestSuite() {
    ASSERT_TRUE(test_mariadb().ensure_live()) << test_mariadb().error();
    ASSERT_TRUE(test_mariadb().empty_tables()) << test_mariadb().error();
    // The game's login holds its rights table by table, so that a right taken from one
    // table reaches its open connection at the next statement (a right on the whole
    // database is read once, when the connection is made).
    ASSERT_TRUE(grant_by_table(true)) << test_mariadb().error();
    server_ = std::make_unique<ServerHarness>();
    clock_ = std::make_unique<ClockShiftControl>(*server_);
    for (const auto& [key, value] : test_mariadb().settings()) server_->set_setting(key, value);
    server_->set_setting("server_id", SERVER_ID);
    server_->remove_spawners(TOWN);
    spit(server_->path("etc/plyrmerchs.txt"), MERCHANTS);
    const std::string hooks = server_->path("scripts/players.lua");
    spit(hooks, slurp(hooks) + QUESTIONS);
    ASSERT_TRUE(server_->start_listening()) << server_->log();
  }
  static void TearDownTestSuite() {
    clock_.reset();
    server_.reset();  // stopped before the rights change back
    EXPECT_TRUE(grant_by_table(false)) << test_mariadb().error();
  }
  void SetUp() override {
    if (!server_ || !server_->running()) GTEST_SKIP() << "the server did not start";
    ASSERT_TRUE(test_mariadb().ensure_live()) << test_mariadb().error();
  }

  // The game's rights on every table of its own (and none on the database as a whole), or
  // back to the rights on the whole database that the other tests have.
  static bool grant_by_table(bool by_table) {
    const std::string login = std::string(" '") + TestMariaDb::USER + "'@'127.0.0.1'";
    const std::string database = TestMariaDb::DATABASE;
    bool ok = test_mariadb().exec(std::string(by_table ? "revoke all on " : "grant all on ") + database + ".* " +
                                  (by_table ? "from" : "to") + login);
    for (const std::string& table : TestMariaDb::tables())
      ok = test_mariadb().exec(std::string(by_table ? "grant all on " : "revoke all on ") + database + "." + table +
                               (by_table ? " to" : " from") + login) && ok;
    return ok;
  }
  static std::string table_right(bool give, const std::string& right, const std::string& table) {
    return std::string(give ? "grant " : "revoke ") + right + " on " + TestMariaDb::DATABASE + "." + table +
           (give ? " to '" : " from '") + TestMariaDb::USER + "'@'127.0.0.1'";
  }

  // A new character of the account on a square of the town, his pack changed by `edit`,
  // ready for play.
  static InGame enter(const std::string& account, const std::string& name, int x, int y,
                      const std::function<void(std::string&)>& edit) {
    InGame p;
    p.client = enter_account_on_level(*server_, name, account, TOWN, x, y, edit);
    if (!p.client) return p;
    p.client->send("+");
    EXPECT_EQ("0", p.answer("held 517", "held")) << server_->log();  // every line before it is read
    return p;
  }
  static std::function<void(std::string&)> with_gold(int gold) {
    return [gold](std::string& text) {
      const std::string line = "\nITEM=00000100 " + std::to_string(gold) + "\n";
      const std::string replaced = std::regex_replace(text, std::regex("\nITEM=00000100 [0-9]+\n"), line);
      text = replaced != text ? replaced : text + line.substr(1);
    };
  }

  // Moves the server's clock to a little after the turn to `second` of a minute: the clock
  // is first stepped on a tenth at a time until the second turns, so that the rest of the
  // second is known. False when the server does not then report that second.
  static bool at_second(InGame& p, int second) {
    const std::string start = p.answer("second", "second");
    std::string now = start;
    for (int step = 0; step < 15 && now == start; ++step) {
      if (!clock_->advance(SECOND_MS / 10)) return false;
      now = p.answer("second", "second");
    }
    if (now.empty() || now == start) return false;
    const int ahead = (second - std::stoi(now) + 60) % 60;
    if (!clock_->advance(ahead * SECOND_MS + SECOND_MS / 5)) return false;
    return p.answer("second", "second") == std::to_string(second);
  }

  static void exec(const std::string& sql) {
    ASSERT_TRUE(test_mariadb().exec(sql)) << test_mariadb().error() << "\n" << sql;
  }
  static std::string value(const std::string& sql) { return test_mariadb().value(sql); }
  static bool wait_for_value(const std::string& sql, const std::string& wanted) {
    const int64_t deadline = platform::now_ms() + 5000;
    while (value(sql) != wanted) {
      if (platform::now_ms() >= deadline) return false;
      platform::sleep_ms(10);
    }
    return true;
  }
  static std::string request(const std::string& name, const std::string& owner, const std::string& item,
                             const std::string& qty, const std::string& account) {
    return "insert into pmerchbuyreq (name, owner, item, qty, buyer_account, server) values ('" + name + "', '" +
           owner + "', '" + item + "', '" + qty + "', '" + account + "', 'T1')";
  }

  static std::unique_ptr<ServerHarness> server_;
  static std::unique_ptr<ClockShiftControl> clock_;
};

std::unique_ptr<ServerHarness> MerchantTradeOnTheRealServer::server_;
std::unique_ptr<ClockShiftControl> MerchantTradeOnTheRealServer::clock_;

TEST_F(MerchantTradeOnTheRealServer, StockIsPublishedAtSecondThirtyAndPurchasesRunEveryTenSeconds) {
  InGame buyer = enter("tester1", "Buyer", 6, 15, with_gold(1000));
  ASSERT_TRUE(buyer.client);
  // A row of an earlier minute stays until second 30 replaces this server's rows. The
  // publication is written behind the loop: the row is put in once this minute's is done.
  ASSERT_TRUE(at_second(buyer, 29));
  exec("insert into pmerchdump values ('T1', 'older', 'x', 1, 1, 'y', 'z', 1, 1, 0, 'W', '', '1')");
  ASSERT_TRUE(at_second(buyer, 31));
  ASSERT_TRUE(wait_for_value("select count(*) from pmerchdump where pName='older'", "0")) << server_->log();
  exec("insert into pmerchdump values ('T1', 'gone', 'x', 1, 1, 'y', 'z', 1, 1, 0, 'W', '', '1')");
  // Second 25, not 29: the server's clock runs on while the test asks the database, and a
  // busy machine can take a second over it.
  ASSERT_TRUE(at_second(buyer, 25));
  EXPECT_EQ("1", value("select count(*) from pmerchdump where pName='gone'"));
  ASSERT_TRUE(at_second(buyer, 30));
  EXPECT_TRUE(wait_for_value("select count(*) from pmerchdump where pName='gone'", "0")) << server_->log();
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"Keeper's gear", "Keeper", "30", "25", "3", "40", "177"},
                                                   {"Keeper's gear", "Keeper", "30", "25", "2", "25", "175"}}),
            test_mariadb().rows("select pName, pOwner, pX, pY, pQty, pPrice, pItem from pmerchdump "
                                "where pOwner='Keeper' order by pPrice desc"))
      << "the gold and the tokens are not for sale";
  const std::string bandage = value("select pItemName from pmerchdump where pItem='177'");
  ASSERT_FALSE(bandage.empty());
  const int bandages = buyer.held("177");  // a new character's own

  // Asked at second 30, after that second's run: carried out at 40, not before.
  exec(request("Keeper''s gear", "Keeper", "177", "5", "tester1"));
  ASSERT_TRUE(at_second(buyer, 39));
  EXPECT_EQ("1", value("select count(*) from pmerchbuyreq"));
  ASSERT_TRUE(at_second(buyer, 40));
  EXPECT_TRUE(buyer.heard("M Vidozov player merchant purchase: " + bandage + " x 3 @ 40gp.")) << server_->log();
  EXPECT_TRUE(wait_for_value("select count(*) from pmerchbuyreq", "0"));
  EXPECT_EQ(bandages + 3, buyer.held("177"));
  EXPECT_EQ(1000 - 3 * 40, buyer.held("100"));
  EXPECT_TRUE(server_->wait_for_log("armoury pmerch transaction success")) << server_->log();

  // A buyer who is not in the game: his request waits, and is carried out within ten
  // seconds of his entering.
  exec(request("Vendor''s gear", "Vendor", "175", "2", "tester2"));
  ASSERT_TRUE(at_second(buyer, 50));
  EXPECT_EQ("1", value("select count(*) from pmerchbuyreq"));
  InGame latecomer = enter("tester2", "Latecomer", 8, 15, with_gold(100));
  ASSERT_TRUE(latecomer.client);
  ASSERT_TRUE(clock_->advance(10 * SECOND_MS));
  EXPECT_TRUE(latecomer.heard(" x 2 @ 25gp.")) << server_->log();
  EXPECT_TRUE(wait_for_value("select count(*) from pmerchbuyreq", "0"));
  EXPECT_EQ(2, latecomer.held("175"));  // he had none
  EXPECT_EQ(50, latecomer.held("100"));
}

// The request is claimed by a receipt and deleted once its sale is saved: while the
// database refuses the delete the sale is made once and the request waits, claimed,
// however many runs pass; once the delete is allowed the request goes, and nothing is
// sold again.
TEST_F(MerchantTradeOnTheRealServer, WhileDeletesAreRefusedTheSaleIsMadeOnce) {
  InGame buyer = enter("tester3", "Thrifty", 16, 13, with_gold(100));
  ASSERT_TRUE(buyer.client);
  exec(table_right(false, "delete", "pmerchbuyreq"));
  exec(request("Trader''s gear", "Trader", "175", "2", "tester3"));
  ASSERT_TRUE(clock_->advance(10 * SECOND_MS));
  EXPECT_TRUE(buyer.heard(" x 2 @ 10gp.")) << server_->log();
  EXPECT_TRUE(server_->wait_for_log("The database refuses to settle moves of goods")) << server_->log();
  for (int run = 1; run <= 2; ++run) ASSERT_TRUE(clock_->advance(10 * SECOND_MS));
  EXPECT_EQ(2, buyer.held("175"));
  EXPECT_EQ(80, buyer.held("100"));
  EXPECT_EQ("1", value("select count(*) from pmerchbuyreq"));
  // Said once, however many tries the pause let through.
  EXPECT_EQ(1, count_lines_holding(server_->log(), "The database refuses to settle moves of goods"));

  exec(table_right(true, "delete", "pmerchbuyreq"));
  ASSERT_TRUE(clock_->advance(60 * SECOND_MS));  // past the pause after the refusals
  EXPECT_TRUE(wait_for_value("select count(*) from pmerchbuyreq", "0")) << server_->log();
  EXPECT_TRUE(server_->wait_for_log("The database settles the moves of goods again.")) << server_->log();
  ASSERT_TRUE(clock_->advance(10 * SECOND_MS));  // the answers below come after its run
  EXPECT_EQ(2, buyer.held("175"));
  EXPECT_EQ(80, buyer.held("100"));
}

// A pack of sixty different things: the mailed item lies at his feet, and the attachment
// counts as received.
TEST_F(MerchantTradeOnTheRealServer, AMailedItemForAFullPackIsDroppedAtTheFeet) {
  exec("insert into mail (mailNr, mailTo, mailFrom, mailServer, mailPriority) values (1, 'Packrat', 'Bob', 'T1', 1)");
  exec("insert into attachment (attNr, attMailNr, attItem, attQty) values (1, 1, '139', '2')");
  const auto full_pack = [](std::string& text) {
    // Weapons 1-13, armour 40-58, food c0-c7, and eight more: sixty kinds.
    std::vector<int> codes;
    for (int c = 0x1; c <= 0x13; ++c) codes.push_back(c);
    for (int c = 0x40; c <= 0x58; ++c) codes.push_back(c);
    for (int c = 0xc0; c <= 0xc7; ++c) codes.push_back(c);
    for (int c : {0xa0, 0xa1, 0xa2, 0xd0, 0xd1, 0xd2, 0xd3, 0xf0}) codes.push_back(c);
    for (int c : codes) {
      char line[32];
      std::snprintf(line, sizeof line, "ITEM=%08x 1\n", c);
      text += line;
    }
  };
  InGame packrat = enter("tester4", "Packrat", 21, 22, full_pack);
  ASSERT_TRUE(packrat.client);
  // His mail is looked at once a minute of his time in the game: the clock moves a second
  // at a time until it comes.
  bool dropped = false;
  for (int step = 0; step < 70 && !dropped; ++step) {
    ASSERT_TRUE(clock_->advance(SECOND_MS));
    dropped = packrat.heard(" dropped on ground!", 50);
  }
  ASSERT_TRUE(dropped) << server_->log();
  EXPECT_TRUE(packrat.heard("M You have received a priority item from Bob: ")) << server_->log();
  EXPECT_TRUE(packrat.heard(" (qty 2)"));
  EXPECT_EQ("1", value("select attReceived from attachment where attNr=1"));
  EXPECT_EQ(0, packrat.held("139"));
  // With room made, he picks it up from his square.
  EXPECT_EQ("19", packrat.answer("lighten", "lightened"));
  packrat.client->send("g 21 22 1 0");
  EXPECT_EQ(2, packrat.held("139")) << ::testing::PrintToString(packrat.seen);
}

}  // namespace
