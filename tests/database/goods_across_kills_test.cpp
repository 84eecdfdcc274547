// Goods that move between the database and the saved files through the real drelsv: coins
// sent to the delivery bot, a priority mail's item, deliveries to a character and to an
// account, and an outside purchase. The server is killed (SIGKILL, as by a crash or a power
// cut) right after the player is told of the move, and at each durable step of the move (a
// write of a save batch, a commit in the database: DREL_CRASH_AT); after each restart the
// goods are on one side exactly, in the files or waiting in the database, and no receipt is
// settled twice.
#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <random>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/common/temp_dir.h"
#include "tests/database/goods_everywhere.h"
#include "tests/database/server_with_database.h"
#include "tests/server/real_server_entry.h"
#include "tests/server/saved_goods.h"

namespace {

const char* const COINS = "1000044f";  // adamantium coins, no-drop
const char* const BANDAGE = "177";
const char* const GOLD = "100";
constexpr const char* SETTLED = "The moves of goods that earlier runs left are settled.";

int holding(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const std::string& l : lines) n += l.find(part) != std::string::npos;
  return n;
}

class GoodsAcrossTheDatabase : public ServerWithDatabase {
 protected:
  Goods goods_everywhere() { return ::goods_everywhere(server); }

  // A round: the server started (killing itself at the crash point, when one is given),
  // `act` played until it is done or the server has died, and the server killed then (or,
  // with a crash point, once it has ended there).
  // Then it comes back, settles what the dead one left, and stops; its logs are kept.
  void play_and_kill(const std::string& crash_point, const std::function<void()>& act) {
    server.set_environment("DREL_CRASH_AT", crash_point);
    ASSERT_TRUE(server.start_listening()) << server.log();
    act();
    if (!crash_point.empty()) server.wait_exit(15000);
    server.stop(SIGKILL);
    if (!crash_point.empty() && console().find("crash point: killed after " + crash_point) != std::string::npos)
      crashed.push_back(crash_point);
    logs += server.log();
    server.remove_file("sv_log.txt");
    server.set_environment("DREL_CRASH_AT", "");
    ASSERT_TRUE(server.start_listening()) << server.log();
    EXPECT_TRUE(server.wait_for_log(SETTLED)) << server.log();
    EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
    logs += server.log();
    server.remove_file("sv_log.txt");
    EXPECT_EQ("0", test_mariadb().value("select count(*) from moveReceipt where kind in ('mail','delivery','purchase')"))
        << "every claim settled or undone at the clean stop\n" << crash_point;
  }

  // Each receipt settled, undone or written once at most, over every run.
  void expect_no_receipt_settled_twice() {
    std::map<std::string, int> seen;
    std::istringstream in(logs);
    for (std::string line; std::getline(in, line);) {
      const size_t at = line.find("receipt ");
      if (at == std::string::npos) continue;
      std::istringstream words(line.substr(at + 8));
      std::string receipt, verb;
      if (words >> receipt >> verb && (verb == "settled:" || verb == "undone:" || verb == "written:")) ++seen[receipt];
    }
    for (const auto& [receipt, times] : seen) EXPECT_EQ(1, times) << receipt;
  }

  // Anna of tester1, saved with what `edit` adds to her file.
  void make_anna(const std::string& items) {
    ASSERT_TRUE(server.start_listening()) << server.log();
    {
      TestClient anna;
      ASSERT_TRUE(enter(anna, new_warrior("tester1", "tester1-pw", "Anna")));
      anna.send("q");
      ASSERT_TRUE(server.wait_for_log("Anna (id=")) << server.log();
    }
    ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();
    server.remove_file("sv_log.txt");
    const std::string file = server.path("splayers/Anna.plr");
    spit(file, slurp(file) + items);
  }

  bool anna_back(TestClient& anna) { return enter(anna, LoginWords::existing("tester1", "tester1-pw", "Anna")); }

  // A priority mail of two of item 6 numbered `mail`, three of d0 delivered to `character`,
  // four of e to `account`.
  static void put_mail_and_deliveries(int mail, const std::string& mail_to, const std::string& character,
                                      const std::string& account) {
    const std::string nr = std::to_string(mail);
    ASSERT_TRUE(test_mariadb().exec("insert into mail (mailNr, mailTo, mailFrom, mailServer, mailPriority) values (" +
                                    nr + ", '" + mail_to + "', 'Ola', 'T1', 1)"));
    ASSERT_TRUE(test_mariadb().exec("insert into attachment (attMailNr, attItem, attQty) values (" + nr + ", '6', '2')"));
    ASSERT_TRUE(test_mariadb().exec("insert into delivery (delTo, delToIsAccount, delItem, delQty, delServer) values ('" +
                                    character + "', 0, 'd0', 3, 'T1'), ('" + account + "', 1, 'e', 4, '')"));
  }

  std::string logs;
  std::vector<std::string> crashed;  // the crash points the server ended at
};

// The crash points of a move: each write of the save batch that holds it (its temporaries,
// their folder's sync, the journal, the renames, the journal's removal), and the commits
// named.
std::vector<std::string> crash_points(const std::vector<std::string>& commits) {
  std::vector<std::string> points = {""};  // killed once the player was told
  // A batch of two files (the player's and the ledger) has seven writes.
  for (int write = 1; write <= 7; ++write) points.push_back("receipt save:" + std::to_string(write));
  for (const std::string& c : commits) points.push_back(c);
  return points;
}

// Coins sent to the delivery bot are in Anna's file or waiting for her account, never both
// and never neither, wherever the server dies; the row is written once.
TEST_F(GoodsAcrossTheDatabase, SentCoinsAreInTheFileOrWaitingForTheAccountNeverBoth) {
  use_clock_shift();
  make_anna("ITEM=" + std::string(COINS) + " 500\n");
  for (const std::string& point : crash_points({"send:1", "clean:1"})) {
    SCOPED_TRACE("killed at \"" + point + "\"");
    const int64_t before = goods_everywhere()[COINS];
    ASSERT_EQ(500, before);
    play_and_kill(point, [&] {
      TestClient anna;
      if (!anna_back(anna)) return;
      anna.send("T /sendcoins 10");
      // The receipt goes once the ledger without the move is on disk: at the next save.
      if (wait_for_line(anna, " (x10) sent to the delivery bot!", 10000) && point == "clean:1")
        advance_clock(MINUTE_MS);
    });
    EXPECT_EQ(before, goods_everywhere()[COINS]) << logs;
  }
  expect_no_receipt_settled_twice();
  EXPECT_EQ(0, count_lines_holding(logs, "refused")) << logs;
  EXPECT_EQ(crash_points({"send:1", "clean:1"}).size() - 1, crashed.size()) << ::testing::PrintToString(crashed);
}

// The database refuses the row (a trigger of the operator's): the coins go back to Anna,
// banked in her file when she has left meanwhile, never dropped.
TEST_F(GoodsAcrossTheDatabase, CoinsTheDatabaseRefusesGoBackAlsoToASenderWhoLeft) {
  make_anna("ITEM=" + std::string(COINS) + " 500\n");
  struct Refusal {
    Refusal() {
      EXPECT_TRUE(test_mariadb().exec("create trigger refuse_tester1 before insert on delivery for each row "
                                      "if new.delTo='tester1' then signal sqlstate '45000' set message_text='no'; "
                                      "end if"))
          << test_mariadb().error();
    }
    ~Refusal() { EXPECT_TRUE(test_mariadb().exec("drop trigger if exists refuse_tester1")); }
  } refusal;
  ASSERT_TRUE(server.start_listening()) << server.log();
  {
    TestClient anna;
    ASSERT_TRUE(anna_back(anna));
    anna.send("T /sendcoins 10");
    EXPECT_TRUE(wait_for_line(anna, "The delivery bot could not take them: given back.", 10000)) << server.log();
    anna.send("T /sendcoins 20");
    anna.send("q");
  }
  ASSERT_TRUE(server.wait_for_log("given back to Anna")) << server.log();
  ASSERT_TRUE(server.wait_for_log_count("given back to Anna", 2)) << server.log();
  server.stop(SIGKILL);
  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  EXPECT_TRUE(server.wait_for_log(SETTLED)) << server.log();
  EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
  EXPECT_EQ(500, goods_everywhere()[COINS]) << server.log();
  EXPECT_EQ("0", test_mariadb().value("select count(*) from delivery"));
}

// A priority mail's item, a delivery to the character and one to the account reach Anna's
// file or wait again in the database, wherever the server dies; none is given twice.
TEST_F(GoodsAcrossTheDatabase, MailAndDeliveriesReachTheFileOrWaitAgain) {
  use_clock_shift();
  use_delivering_post_login();
  make_anna("");
  const std::vector<std::string> points =
      crash_points({"claim:1", "claim:2", "claim:3", "settle:1", "settle:2", "settle:3"});
  for (size_t round = 0; round < points.size(); ++round) {
    const std::string& point = points[round];
    SCOPED_TRACE("killed at \"" + point + "\"");
    // Fresh goods each round: what an earlier round saved is Anna's now.
    put_mail_and_deliveries(static_cast<int>(round) + 1, "Anna", "Anna", "tester1");
    const Goods before = goods_everywhere();
    play_and_kill(point, [&] {
      TestClient anna;
      if (!anna_back(anna)) return;
      // The account's delivery comes at the login, the mail at the seventh second.
      advance_clock(8000);
      std::vector<std::string> seen;
      while (holding(seen, "You have received a priority item") < 2 &&
             wait_for_line(anna, "You have received a priority item", 15000, &seen)) {
      }
    });
    Goods now = goods_everywhere();
    for (const char* item : {"6", "d0", "e"})
      EXPECT_EQ(before.at(goods_key(item)), now[goods_key(item)]) << item << "\n" << logs;
  }
  expect_no_receipt_settled_twice();
  EXPECT_EQ(points.size() - 1, crashed.size()) << ::testing::PrintToString(crashed);
}

// The outside shop's purchase is made once: after any kill the sale is in the saved files
// and its request gone, or nothing moved and the request waits again.
TEST_F(GoodsAcrossTheDatabase, AnOutsidePurchaseIsSavedWithItsSaleOrWaitsAgain) {
  use_clock_shift();
  make_anna("ITEM=00000100 200\n");
  const Goods before = goods_everywhere();
  Goods anna_before;
  count_player_file(slurp(server.path("splayers/Anna.plr")), anna_before);
  const int64_t anna_bandages_before = anna_before[BANDAGE];
  const std::string request = "insert into pmerchbuyreq (name, owner, item, qty, buyer_account, server) values "
                              "('Keeper''s gear', 'Keeper', '177', '2', 'tester1', 'T1')";
  int sales = 0;
  for (const std::string& point : crash_points({"claim:1", "settle:1"})) {
    SCOPED_TRACE("killed at \"" + point + "\"");
    if (test_mariadb().value("select count(*) from pmerchbuyreq") == "0") ASSERT_TRUE(test_mariadb().exec(request));
    play_and_kill(point, [&] {
      TestClient anna;
      if (!anna_back(anna)) return;
      // Purchases are looked at every ten seconds.
      advance_clock(10000);
      wait_for_line(anna, " x 2 @ 6gp.", 15000);
    });
    const Goods now = goods_everywhere();
    EXPECT_EQ(before.at(GOLD), now.at(GOLD));
    EXPECT_EQ(before.at(BANDAGE), now.at(BANDAGE));
    const std::string waiting = test_mariadb().value("select count(*) from pmerchbuyreq");
    const int bandages_of_anna = [&] {
      Goods hers;
      count_player_file(slurp(server.path("splayers/Anna.plr")), hers);
      return static_cast<int>(hers[BANDAGE]);
    }();
    EXPECT_EQ(anna_bandages_before + 2 * sales + (waiting == "1" ? 0 : 2), bandages_of_anna)
        << "the request waits (" << waiting << ") exactly when its sale is not saved\n" << logs;
    if (waiting == "0") ++sales;
  }
  expect_no_receipt_settled_twice();
  EXPECT_EQ(crash_points({"claim:1", "settle:1"}).size() - 1, crashed.size())
      << ::testing::PrintToString(crashed) << "\n" << logs;
}

// A whole session of goods moving every way at once, in the Proving Yard: Keeper (tester5)
// stands between his merchant and a keg of beer, Bram (tester1) beside him. Each round Bram
// buys a bandage from Keeper's merchant, gives Keeper gold by a trade and by dropping it,
// sends coins to his account; Keeper withdraws his takings and draws a beer; the database
// holds a priority mail for Bram, deliveries for Keeper and his account, and an outside
// purchase for Bram. The server is killed at a random moment of the round, or at a durable
// step of it; after each restart every item is where one save point left it, in the files
// or waiting in the database, except the mug a drawn beer uses up; no receipt is settled
// twice.
class MixedSession : public GoodsAcrossTheDatabase {
 protected:
  static constexpr int YARD = 4, KEEPER_X = 26, KEEPER_Y = 18, BRAM_X = 27, BRAM_Y = 18;

  void SetUp() override {
    GoodsAcrossTheDatabase::SetUp();
    if (HasFatalFailure()) return;
    use_clock_shift();
    use_delivering_post_login();
    server.remove_spawners(YARD);
    spit(server.path("etc/kegs.txt"), "tester5\t1\t25\t18\t4\t7\t200\n");
    ASSERT_TRUE(server.start_listening()) << server.log();
    auto keeper = enter_on_level(server, "Keeper", 5, YARD, KEEPER_X, KEEPER_Y,
                                 [](std::string& text) { text += "ITEM=00000426 40\n"; });
    auto bram = enter_on_level(server, "Bram", 1, YARD, BRAM_X, BRAM_Y, [](std::string& text) {
      text += "ITEM=00000100 500\nITEM=" + std::string(COINS) + " 200\n";
    });
    ASSERT_TRUE(keeper && bram);
    keeper.reset();
    bram.reset();
    ASSERT_EQ(0, server.stop(SIGTERM)) << server.log();
    server.remove_file("sv_log.txt");
  }

  void put_in_the_database(int round) {
    put_mail_and_deliveries(round + 1, "Bram", "Keeper", "tester5");
    ASSERT_TRUE(test_mariadb().exec("insert into pmerchbuyreq (name, owner, item, qty, buyer_account, server) values "
                                    "('Keeper''s gear', 'Keeper', '177', '1', 'tester1', 'T1')"));
  }

  // The lines the requests brought, up to the answer to a position question after them.
  static std::deque<std::string> ask(TestClient& c, const std::vector<std::string>& lines, int x, int y) {
    for (const std::string& l : lines) c.send(l);
    c.send("^ i");
    return c.receive_until("L " + std::to_string(YARD) + " " + std::to_string(x) + " " + std::to_string(y));
  }

  // The account's character back in the game. A round that kills the server at a crash
  // point may kill it during this login: then false, and no failure; any other refusal
  // fails the test with the server's answer.
  bool back_unless_killed(TestClient& client, const std::string& name, const std::string& account,
                          const std::string& crash_point) {
    const std::string reply = client.log_in(server.port(), LoginWords::existing(account, account + "-pw", name));
    StartOfGame start;
    if (reply == "C0" && client.read_start_of_game(start)) return true;
    if (!crash_point.empty() && server.wait_exit(WAIT_MS)) return false;
    ADD_FAILURE() << name << " of " << account << " was refused: the server answered \"" << reply << "\"\n"
                  << server.log();
    return false;
  }

  // The round's acts: the trade answered step by step, the rest sent at once.
  void play(TestClient& keeper, TestClient& bram) {
    ask(keeper, {}, KEEPER_X, KEEPER_Y);
    int merchant = -1;
    for (const std::string& l : ask(bram, {"b 0 0"}, BRAM_X, BRAM_Y))
      if (l.rfind("U ", 0) == 0) merchant = std::atoi(l.c_str() + 4);
    advance_clock(3000);  // the pause between a player's drops
    ask(bram, {"T /trade Keeper"}, BRAM_X, BRAM_Y);
    ask(keeper, {"T /taccept"}, KEEPER_X, KEEPER_Y);
    ask(bram, {"d " + std::to_string(BRAM_X) + " " + std::to_string(BRAM_Y) + " 100 7", "T /dotrade"}, BRAM_X,
        BRAM_Y);
    ask(keeper, {"T /dotrade"}, KEEPER_X, KEEPER_Y);
    advance_clock(3000);
    const std::vector<std::string> bram_acts = {"j 177 1 " + std::to_string(merchant) + " 1 0 1", "j 0 1 0 0 0 0",
                                                "d 26 17 100 3", "T /sendcoins 5"};
    const std::vector<std::string> keeper_acts = {"T /withdraw", "U 426 25 18 4 1", "g 26 17 1 0"};
    for (size_t i = 0; i < bram_acts.size(); ++i) {
      bram.send(bram_acts[i]);
      if (i < keeper_acts.size()) keeper.send(keeper_acts[i]);
    }
    // The mail comes at the seventh second in the game, the purchase at the tenth.
    advance_clock(10000);
    wait_for_line(bram, "You have received a priority item", 15000);
  }
};

TEST_F(MixedSession, EveryItemIsWhereASavePointLeftItWhereverTheServerIsKilled) {
  std::mt19937 random(20261216);
  std::uniform_int_distribution<int> delay_ms(0, 1500);
  const std::vector<std::string> points = {"",
                                           "",
                                           "",
                                           "",
                                           "receipt save:3",
                                           "receipt save:5",
                                           "claim delivery:2",
                                           "claim mail:1",
                                           "claim purchase:1",
                                           "settle:2",
                                           "send:1"};
  for (size_t round = 0; round < points.size(); ++round) {
    const std::string& point = points[round];
    SCOPED_TRACE("round " + std::to_string(round) + ", killed at \"" + point + "\"");
    put_in_the_database(static_cast<int>(round));
    const Goods before = goods_everywhere();
    play_and_kill(point, [&] {
      TestClient keeper, bram;
      if (!back_unless_killed(keeper, "Keeper", "tester5", point) || !back_unless_killed(bram, "Bram", "tester1", point))
        return;
      play(keeper, bram);
      if (point.empty()) platform::sleep_ms(delay_ms(random));
    });
    const Goods now = goods_everywhere();
    for (const auto& [item, quantity] : before) {
      if (item == "426") {
        EXPECT_LE(now.count(item) ? now.at(item) : 0, quantity) << "mugs";
        EXPECT_GE(now.count(item) ? now.at(item) : 0, quantity - 1) << "one mug a round at most";
      } else {
        EXPECT_EQ(quantity, now.count(item) ? now.at(item) : 0) << item << "\n" << logs;
      }
    }
    for (const auto& [item, quantity] : now) EXPECT_TRUE(before.count(item)) << "made out of nothing: " << item;
  }
  expect_no_receipt_settled_twice();
  // Every kind of move went through in some round, and was undone in another.
  for (const char* seen : {"settled: mail", "settled: delivery", "settled: purchase", "written: 5 of", "undone: mail",
                           "undone: delivery", "undone: purchase"})
    EXPECT_GT(count_lines_holding(logs, seen), 0) << seen << "\n" << logs;
  EXPECT_EQ(7u, crashed.size()) << ::testing::PrintToString(crashed);
}

}  // namespace
