// What a player logged into the real drelsv gets from the database: the happy hour's
// announcements, the account's deliveries (exactly once, also across a server that dies
// half-way), the coins he sends to another character of his account (and the rows he adds
// a minute), the other servers' chat unless he ignores the sender, all of it for an
// account name holding a quote; and a login without a database.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "server/sessions/account_stocks.h"
#include "services/player_log_budget.h"
#include "tests/common/free_port.h"
#include "tests/common/temp_dir.h"
#include "tests/database/server_with_database.h"
#include "tests/server/real_server_entry.h"

namespace {

const char* const TESTER1 = "tester1";
const char* const TESTER1_PW = "tester1-pw";

// Every row of every table, as text, table by table.
std::map<std::string, std::vector<std::vector<std::string>>> all_rows() {
  std::map<std::string, std::vector<std::vector<std::string>>> out;
  for (const std::string& table : TestMariaDb::tables())
    out[table] = test_mariadb().rows("select * from " + table + " order by 1, 2, 3");
  return out;
}

// How many of the player file's inventory lines hold the item (its code in hexadecimal, as
// the file writes it: eight digits) in that quantity.
int inventory_lines(const ServerHarness& server, const std::string& character, const std::string& code, int qty) {
  const std::string item = "ITEM=" + std::string(8 - code.size(), '0') + code;
  const std::string quantity = " " + std::to_string(qty);
  std::istringstream file(slurp(server.path("splayers/" + character + ".plr")));
  int n = 0;
  for (std::string line; std::getline(file, line);)
    n += line.rfind(item, 0) == 0 && line.size() > quantity.size() &&
         line.compare(line.size() - quantity.size(), quantity.size(), quantity) == 0;
  return n;
}

void quit(ServerHarness& server, TestClient& client, const std::string& character) {
  client.send("q");
  EXPECT_TRUE(server.wait_for_log(character + " (id=")) << server.log();
  EXPECT_TRUE(server.wait_for_log("quit/removed")) << server.log();
  server.remove_file("sv_log.txt");
}

// The lines of `seen` that hold `part`.
int seen_holding(const std::vector<std::string>& seen, const std::string& part) {
  int n = 0;
  for (const std::string& line : seen) n += line.find(part) != std::string::npos;
  return n;
}

TEST_F(ServerWithDatabase, APlayerInTheGameSeesTheHappyHourBeginAndEnd) {
  use_clock_shift();
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient anna;
  ASSERT_TRUE(enter(anna, new_warrior(TESTER1, TESTER1_PW, "Anna")));
  ASSERT_TRUE(test_mariadb().exec("insert into bonus (bonusValue, bonusOwner, bonusMinutesLeft, bonusServer) "
                                  "values ('2', 'Tester', 2, 'T1')"));
  std::vector<std::string> seen;
  // Each minute on brings one second 9, and its bonus check.
  advance_clock(MINUTE_MS);
  EXPECT_TRUE(wait_for_line(anna, "XP Happy hour has begun (2.0x xp) ... brought to you by Tester!", 10000, &seen))
      << server.log();
  EXPECT_EQ(1, log_count("PAID XP BONUS: val=2.000000 timeleft=2, owner=Tester")) << server.log();
  advance_clock(MINUTE_MS);
  EXPECT_TRUE(wait_for_value("select bonusMinutesLeft from bonus", "0", 10000));
  advance_clock(MINUTE_MS);
  EXPECT_TRUE(wait_for_line(anna, "XP Happy hour has ended! Thank you Tester!", 10000, &seen)) << server.log();
  EXPECT_EQ(1, seen_holding(seen, "XP Happy hour has begun")) << "the second minute of the bonus is not announced";
  EXPECT_EQ(1, log_count("PAID XP BONUS: val=2.000000 timeleft=1, owner=Tester")) << server.log();
}

// The database's own lock wait, shortened for one test and put back.
class ShortLockWait {
 public:
  explicit ShortLockWait(int seconds) : saved_(test_mariadb().value("select @@global.innodb_lock_wait_timeout")) {
    EXPECT_TRUE(test_mariadb().exec("set global innodb_lock_wait_timeout=" + std::to_string(seconds)));
  }
  ~ShortLockWait() { test_mariadb().exec("set global innodb_lock_wait_timeout=" + saved_); }
  ShortLockWait(const ShortLockWait&) = delete;
  ShortLockWait& operator=(const ShortLockWait&) = delete;

 private:
  std::string saved_;
};

TEST_F(ServerWithDatabase, ADeliveryIsGivenOnceAlsoWhenTheServerDiesBeforeTheGive) {
  // The server's connection (made at start) waits at most 2 s for a row lock.
  ShortLockWait short_wait(2);
  use_delivering_post_login();
  ASSERT_TRUE(test_mariadb().exec("insert into delivery (delNr, delTo, delToIsAccount, delNote, delItem, delQty, delReceived) values (1, 'tester1', 1, '', 'e', 5, 0)"));
  ASSERT_TRUE(server.start_listening()) << server.log();
  {
    TestClient anna;
    ASSERT_TRUE(enter(anna, new_warrior(TESTER1, TESTER1_PW, "Anna")));
    quit(server, anna, "Anna");
  }
  EXPECT_EQ(1, inventory_lines(server, "Anna", "e", 5));
  EXPECT_EQ("1", test_mariadb().value("select delReceived from delivery where delNr=1"));

  // The next delivery's row is locked, so the server's claim of it waits, and the server
  // dies there: after its select, before its give.
  ASSERT_TRUE(test_mariadb().exec("insert into delivery (delNr, delTo, delToIsAccount, delNote, delItem, delQty, delReceived) values (2, 'tester1', 1, '', '44', 7, 0)"));
  TestMariaDb::Session holder(test_mariadb());
  ASSERT_TRUE(holder.exec("begin")) << holder.error();
  ASSERT_TRUE(holder.exec("select * from delivery where delNr=2 for update")) << holder.error();
  const std::string claims = "select count(*) from information_schema.processlist where info like 'update delivery%'";
  {
    TestClient anna;
    ASSERT_TRUE(enter(anna, LoginWords::existing(TESTER1, TESTER1_PW, "Anna")));
    ASSERT_TRUE(wait_for_value(claims, "1")) << server.log();
    server.stop(SIGKILL);
  }
  EXPECT_TRUE(wait_for_value(claims, "0")) << "the dead server's claim gives up at the lock wait's end";
  ASSERT_TRUE(holder.exec("rollback")) << holder.error();
  EXPECT_EQ("0", test_mariadb().value("select delReceived from delivery where delNr=2"));
  EXPECT_EQ(0, inventory_lines(server, "Anna", "44", 7));

  // After the restart the waiting delivery comes, once; nothing comes twice.
  server.remove_file("sv_log.txt");
  ASSERT_TRUE(server.start_listening()) << server.log();
  for (int login = 0; login < 2; ++login) {
    TestClient anna;
    ASSERT_TRUE(enter(anna, LoginWords::existing(TESTER1, TESTER1_PW, "Anna")));
    quit(server, anna, "Anna");
  }
  EXPECT_EQ(1, inventory_lines(server, "Anna", "e", 5));
  EXPECT_EQ(1, inventory_lines(server, "Anna", "44", 7));
  EXPECT_EQ("2", test_mariadb().value("select sum(delReceived) from delivery"));
  // Every login met post_login, the one the server died in too: its delivery is handed to
  // the database's thread, which was waiting on the lock when the server died.
  EXPECT_EQ(4, count_lines_holding(console(), "post_login Anna")) << console();
}

// The player's words of a test about sent coins: "/coins" gives him `given` adamantium coins
// (marked no-drop, the coins /sendcoins takes), and every word answers how many he holds.
std::string coin_words(int given) {
  return "\nfunction player_script(id, text)\n"
         "  local coins = Item(0x44f)\n"
         "  set_no_drop(coins)\n"
         "  if text == \"coins \" then give_item(id, coins, " + std::to_string(given) + ") end\n"
         "  send_message(id, \"coins=\" .. get_player_item_qty(id, coins))\n"
         "end\n";
}

// "/sendcoins" writes the delivery row before it takes the coins; another character of the
// account receives them at his login.
TEST_F(ServerWithDatabase, SentCoinsGoToTheDeliveryRowAndToAnotherCharacterOfTheAccount) {
  use_delivering_post_login();
  const std::string hooks = server.path("scripts/players.lua");
  spit(hooks, slurp(hooks) + coin_words(3));
  ASSERT_TRUE(server.start_listening()) << server.log();
  {
    TestClient anna;
    ASSERT_TRUE(enter(anna, new_warrior(TESTER1, TESTER1_PW, "Anna")));
    anna.send("T /coins");
    ASSERT_TRUE(wait_for_line(anna, "coins=3"));
    anna.send("T /sendcoins 4");
    EXPECT_TRUE(wait_for_line(anna, "M Invalid amount!"));
    anna.send("T /sendcoins 2");
    EXPECT_TRUE(wait_for_line(anna, " (x2) sent to the delivery bot!")) << server.log();
    anna.send("T /held");
    EXPECT_TRUE(wait_for_line(anna, "coins=1"));
    quit(server, anna, "Anna");
  }
  EXPECT_EQ("1000044f 2 0", test_mariadb().value("select concat(delItem, ' ', delQty, ' ', delReceived) from delivery "
                                                 "where delTo='tester1'"));
  TestClient abe;
  ASSERT_TRUE(enter(abe, new_warrior(TESTER1, TESTER1_PW, "Abe")));
  abe.send("T /held");
  EXPECT_TRUE(wait_for_line(abe, "coins=2")) << server.log();
  EXPECT_EQ("1", test_mariadb().value("select delReceived from delivery"));
}

// The bundled world's own delivery bot (post_login in scripts/players.lua): the coins one
// character of the account sent, in two parcels, both come to the next of its characters
// who enters the world.
TEST_F(ServerWithDatabase, TheWorldsDeliveryBotHandsSentCoinsToTheAccountsNextCharacter) {
  spit(server.path("scripts/zz_coins.lua"), coin_words(5));
  ASSERT_TRUE(server.start_listening()) << server.log();
  {
    TestClient anna;
    ASSERT_TRUE(enter(anna, new_warrior(TESTER1, TESTER1_PW, "Anna")));
    anna.send("T /coins");
    ASSERT_TRUE(wait_for_line(anna, "coins=5"));
    anna.send("T /sendcoins 2");
    EXPECT_TRUE(wait_for_line(anna, " (x2) sent to the delivery bot!")) << server.log();
    anna.send("T /sendcoins 3");
    EXPECT_TRUE(wait_for_line(anna, " (x3) sent to the delivery bot!")) << server.log();
    anna.send("T /held");
    EXPECT_TRUE(wait_for_line(anna, "coins=0"));
    quit(server, anna, "Anna");
  }
  EXPECT_EQ("2", test_mariadb().value("select count(*) from delivery where delTo='tester1' and delReceived=0"));
  TestClient abe;
  ASSERT_TRUE(enter(abe, new_warrior(TESTER1, TESTER1_PW, "Abe")));
  abe.send("T /held");
  EXPECT_TRUE(wait_for_line(abe, "coins=5")) << server.log();
  EXPECT_EQ("2", test_mariadb().value("select count(*) from delivery where delTo='tester1' and delReceived=1"));
}

// The player's word "/held" answers how many of the items a delivery test hands out he
// holds: 44, e, and e with the bank's or the unidentified mark.
const char* const HELD_WORDS =
    "\nfunction player_script(id, text)\n"
    "  local function held(code) return get_player_item_qty(id, Item(code)) end\n"
    "  send_message(id, string.format(\"held 44=%d e=%d banked=%d unidentified=%d \", held(0x44), held(0xe),\n"
    "                                 held(0x4000000e), held(-0x7ffffff2)))\n"
    "end\n";

// The values of delivery rows to the account for an insert, numbered from 1 in their order:
// each row's item and quantity.
template <class Rows>
std::string account_rows(const std::string& account, const Rows& rows) {
  std::string values;
  int number = 0;
  for (const auto& r : rows) {
    if (number++ > 0) values += ", ";
    values += "(" + std::to_string(number) + ", '" + account + "', 1, '" + r.item + "', " + std::to_string(r.qty) + ")";
  }
  return values;
}

// Asks what the player holds until the answer holds `wanted`; false at the deadline.
bool wait_for_held(TestClient& client, const std::string& wanted) {
  const int64_t deadline = platform::now_ms() + 20000;
  while (platform::now_ms() < deadline) {
    client.send("T /held");
    std::string line;
    while (client.receive(line, 2000))
      if (line.find("held ") != std::string::npos) break;
    if (line.find(wanted) != std::string::npos) return true;
    platform::sleep_ms(20);
  }
  return false;
}

// The world's delivery bot (post_login in scripts/players.lua) at a login. Rows that give
// nothing as they stand (a quantity below 1, no item, the bank's or the unidentified mark)
// are taken off the account's queue, each said once, and the deliveries after them come.
// Twenty parcels for another account wait while the database is slow (each claim waits
// for a row lock another session holds): the loop never waits for it (the server counts its
// waits with its pass times), a bystander is answered meanwhile, and once the lock goes every
// parcel comes, once.
TEST_F(ServerWithDatabase, TheWorldsDeliveryBotPassesOverRowsThatGiveNothingAndNeverHoldsTheLoop) {
  server.set_environment("DREL_PASS_TIMES", "1");
  spit(server.path("scripts/zz_held.lua"), HELD_WORDS);
  const struct {
    const char* item;
    int qty;
    const char* why;  // "" when given
  } rows[] = {{"44", 0, "its quantity 0 is below 1"},
              {"e", 5, ""},
              {"44", -3, "its quantity -3 is below 1"},
              {"4000000e", 2, "its item [4000000e] carries the bank's mark"},
              {"8000000e", 2, "its item [8000000e] carries the unidentified mark"},
              {"0", 2, "its item [0] is no item"},
              {"44", 7, ""}};
  std::string values = account_rows("tester1", rows);
  int number = static_cast<int>(std::size(rows));
  for (int parcel = 0; parcel < 20; ++parcel) values += ", (" + std::to_string(++number) + ", 'tester2', 1, '44', 1)";
  ASSERT_TRUE(test_mariadb().exec("insert into delivery (delNr, delTo, delToIsAccount, delItem, delQty) values " +
                                  values));
  ASSERT_TRUE(server.start_listening()) << server.log();

  TestClient anna;
  ASSERT_TRUE(enter(anna, new_warrior(TESTER1, TESTER1_PW, "Anna")));
  EXPECT_TRUE(wait_for_held(anna, "held 44=7 e=5 banked=0 unidentified=0 ")) << server.log();
  EXPECT_TRUE(wait_for_value("select count(*) from delivery where delTo='tester1' and delReceived=0", "0"));
  number = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.item + std::string(" x") + std::to_string(r.qty));
    const int refused = server.count_in_log("Delivery " + std::to_string(++number) + " to Anna refused: ");
    EXPECT_EQ(*r.why ? 1 : 0, refused);
    if (*r.why) EXPECT_EQ(1, server.count_in_log(r.why));
  }

  TestMariaDb::Session holder(test_mariadb());
  ASSERT_TRUE(holder.exec("begin")) << holder.error();
  ASSERT_TRUE(holder.exec("select * from delivery for update")) << holder.error();
  TestClient bram;
  ASSERT_TRUE(enter(bram, new_warrior("tester2", "tester2-pw", "Bram")));
  const std::string claims = "select count(*) from information_schema.processlist where info like 'update delivery%'";
  ASSERT_TRUE(wait_for_value(claims, "1")) << server.log();
  EXPECT_TRUE(wait_until_heard(anna)) << "the bystander waited";
  ASSERT_TRUE(holder.exec("rollback")) << holder.error();
  EXPECT_TRUE(wait_for_held(bram, "held 44=20 ")) << server.log();
  EXPECT_EQ("20", test_mariadb().value("select count(*) from delivery where delTo='tester2' and delReceived=1"));
  // A question the loop waited for behind the claims would have found the lock held
  // until the bystander was answered, and said so; the loop counts every wait of its own.
  EXPECT_EQ(0, server.count_in_log("did not answer")) << server.log();
  EXPECT_EQ(0, server.stop(SIGTERM)) << server.log();
  EXPECT_EQ(1, server.count_in_log("the loop waited for the database's answer 0 times")) << server.log();
}

// The bundled set-up starts its database beside the server, so the first login of a session
// comes before the database answers: the world's delivery bot then reads nothing. Once the
// database answers, what waits for the account comes to the player in the game, each parcel
// with its line, without a second login, and once: the rows are claimed and the file holds
// each parcel once.
TEST_F(ServerWithDatabase, DeliveriesForAPlayerWhoEnteredBeforeTheDatabaseAnsweredComeOnceItAnswers) {
  spit(server.path("scripts/zz_held.lua"), HELD_WORDS);
  ASSERT_TRUE(test_mariadb().exec("insert into delivery (delNr, delTo, delToIsAccount, delItem, delQty) values "
                                  "(1, 'tester1', 1, 'e', 5), (2, 'tester1', 1, '44', 7), (3, 'tester2', 1, '44', 2)"));
  ASSERT_TRUE(test_mariadb().stop()) << test_mariadb().error();
  ASSERT_TRUE(server.start_listening()) << server.log();
  ASSERT_TRUE(server.wait_for_log("Failed to connect to database")) << server.log();
  TestClient anna;
  ASSERT_TRUE(enter(anna, new_warrior(TESTER1, TESTER1_PW, "Anna")));
  EXPECT_TRUE(wait_for_held(anna, "held 44=0 e=0 ")) << server.log();

  ASSERT_TRUE(test_mariadb().restart()) << test_mariadb().error();
  std::vector<std::string> seen;
  EXPECT_TRUE(wait_for_line(anna, "I 44 7 0", WAIT_MS, &seen)) << server.log();
  EXPECT_EQ(1, seen_holding(seen, "I e 5 0")) << ::testing::PrintToString(seen);
  EXPECT_TRUE(wait_for_value("select count(*) from moveReceipt", "0")) << server.log();
  EXPECT_TRUE(wait_for_held(anna, "held 44=7 e=5 ")) << server.log();
  EXPECT_EQ("1 1 0", test_mariadb().value("select group_concat(delReceived order by delNr separator ' ') from delivery"));
  quit(server, anna, "Anna");
  EXPECT_EQ(1, inventory_lines(server, "Anna", "e", 5));
  EXPECT_EQ(1, inventory_lines(server, "Anna", "44", 7));
  EXPECT_EQ(0, inventory_lines(server, "Anna", "44", 2)) << "another account's parcel";
}

// Delivery rows for bandages the pack cannot take (a new warrior carries 3: each row's
// would carry his stack past the int range), numbered from 1.
std::string waiting_bandage_rows(int waiting) {
  std::string values;
  for (int number = 1; number <= waiting; ++number)
    values += std::string(number > 1 ? ", " : "") + "(" + std::to_string(number) + ", 'tester1', 1, '177', 2147483647)";
  return values;
}

// A player whose pack cannot take his account's rows and who logs in and out in a loop:
// each row is said to wait once, when it starts to wait, so the loop adds no more to the
// log than the same loop without those rows.
TEST_F(ServerWithDatabase, ALoginLoopWithWaitingRowsAddsNoMoreToTheLogThanOneWithout) {
  constexpr int LOGINS = 3;
  constexpr int WAITING = 50;
  // A login of Anna's and her leaving: `leavings` is how many the log holds after it.
  auto log_in_and_out = [&](int leavings) {
    TestClient anna;
    ASSERT_TRUE(enter(anna, LoginWords::existing(TESTER1, TESTER1_PW, "Anna")));
    anna.send("q");
    ASSERT_TRUE(server.wait_for_log_count("quit/removed", leavings)) << server.log();
  };
  // The log's lines but those a loaded machine adds: a database answer that came too late for
  // the loop's pass is said whatever the rows.
  auto lines_of_the_loop = [&] {
    std::vector<std::string> lines = server.log_lines();
    std::erase_if(lines, [](const std::string& l) { return l.rfind("The database did not answer ", 0) == 0; });
    return lines;
  };
  ASSERT_TRUE(server.start_listening()) << server.log();
  {
    TestClient anna;
    ASSERT_TRUE(enter(anna, new_warrior(TESTER1, TESTER1_PW, "Anna")));
    quit(server, anna, "Anna");
  }
  for (int login = 1; login <= LOGINS; ++login) log_in_and_out(login);
  const std::vector<std::string> without = lines_of_the_loop();
  server.remove_file("sv_log.txt");

  ASSERT_TRUE(test_mariadb().exec("insert into delivery (delNr, delTo, delToIsAccount, delItem, delQty) values " +
                                  waiting_bandage_rows(WAITING)))
      << test_mariadb().error();
  log_in_and_out(1);
  EXPECT_EQ(WAITING, server.count_in_log(" to Anna waits: his stack of 3 would pass 2147483647")) << server.log();
  server.remove_file("sv_log.txt");

  for (int login = 1; login <= LOGINS; ++login) log_in_and_out(login);
  const std::vector<std::string> with = lines_of_the_loop();
  EXPECT_EQ(0, server.count_in_log(" waits: ")) << server.log();
  EXPECT_LE(with.size(), without.size()) << ::testing::PrintToString(with) << "\nwithout rows:\n"
                                         << ::testing::PrintToString(without);
}

// Rows that wait hold back none behind them, however many they are: the bandage rows fill
// a read, and the row behind them (5 of item e, which fit) comes at the login. The read
// after them is the loop's question, within its budget of a pass: one that a loaded
// machine answered too late is asked again at the next login.
TEST_F(ServerWithDatabase, ARowBehindFiftyWaitingRowsIsHandedOut) {
  spit(server.path("scripts/zz_held.lua"), HELD_WORDS);
  ASSERT_TRUE(test_mariadb().exec("insert into delivery (delNr, delTo, delToIsAccount, delItem, delQty) values " +
                                  waiting_bandage_rows(50) + ", (51, 'tester1', 1, 'e', 5)"))
      << test_mariadb().error();
  ASSERT_TRUE(server.start_listening()) << server.log();
  bool handed = false;
  std::string log;
  for (int login = 1; login <= 3 && !handed; ++login) {
    TestClient anna;
    ASSERT_TRUE(enter(anna, login == 1 ? new_warrior(TESTER1, TESTER1_PW, "Anna")
                                       : LoginWords::existing(TESTER1, TESTER1_PW, "Anna")));
    handed = wait_for_held(anna, "held 44=0 e=5 ");
    log = server.log();
    quit(server, anna, "Anna");
    if (count_lines_holding(log, "did not answer delivery check") == 0) break;
  }
  EXPECT_TRUE(handed) << log;
  EXPECT_EQ("51", test_mariadb().value("select group_concat(delNr) from delivery where delReceived=1"));
  EXPECT_EQ(1, inventory_lines(server, "Anna", "e", 5));
}

// Two characters of one account enter before the database answers (both are held in the
// stocks, by the account's rule): once it answers, each is handed the account's deliveries
// as one alone is. Every parcel comes once, to one of them, and the saved files hold each
// once.
TEST_F(ServerWithDatabase, TwoCharactersOfOneAccountWhoEnteredBeforeTheDatabaseAnsweredGetItsDeliveriesOnce) {
  constexpr int PARCELS = 12;
  spit(server.path("scripts/zz_held.lua"), HELD_WORDS);
  std::string values;
  for (int number = 1; number <= PARCELS; ++number)
    values += std::string(number > 1 ? ", " : "") + "(" + std::to_string(number) + ", 'tester1', 1, 'e', 1)";
  ASSERT_TRUE(test_mariadb().exec("insert into delivery (delNr, delTo, delToIsAccount, delItem, delQty) values " +
                                  values + ", (" + std::to_string(PARCELS + 1) + ", 'tester2', 1, 'e', 1)"));
  ASSERT_TRUE(test_mariadb().stop()) << test_mariadb().error();
  ASSERT_TRUE(server.start_listening()) << server.log();
  ASSERT_TRUE(server.wait_for_log("Failed to connect to database")) << server.log();
  TestClient anna, abe;
  ASSERT_TRUE(enter(anna, new_warrior(TESTER1, TESTER1_PW, "Anna")));
  ASSERT_TRUE(enter(abe, new_warrior(TESTER1, TESTER1_PW, "Abe")));
  ASSERT_TRUE(wait_for_line(anna, ACCOUNT_STOCKS_REASON)) << server.log();

  ASSERT_TRUE(test_mariadb().restart()) << test_mariadb().error();
  EXPECT_TRUE(wait_for_value("select count(*) from delivery where delTo='tester1' and delReceived=1",
                             std::to_string(PARCELS)))
      << server.log();
  EXPECT_TRUE(wait_for_value("select count(*) from moveReceipt", "0")) << server.log();
  quit(server, anna, "Anna");
  quit(server, abe, "Abe");
  int saved = 0;
  for (const char* character : {"Anna", "Abe"})
    for (int qty = 1; qty <= PARCELS; ++qty) saved += qty * inventory_lines(server, character, "e", qty);
  EXPECT_EQ(PARCELS, saved);
  EXPECT_EQ("0", test_mariadb().value("select delReceived from delivery where delTo='tester2'"));
}

// Delivery rows from the shop's outside writer that the pack cannot hold as they stand: an
// item no definition knows (the next login would drop it) is refused like any row that
// gives nothing, taken off the queue; quantities that would carry a stack past the int range
// wait whole, said in the log, and hold back none of the rows after them. The saved file
// holds exactly what the rows marked received gave. A new warrior carries 3 bandages.
TEST_F(ServerWithDatabase, DeliveryRowsGiveOnlyWhatThePackThenHolds) {
  spit(server.path("scripts/zz_held.lua"),
       "\nfunction player_script(id, text)\n"
       "  local function held(code) return get_player_item_qty(id, Item(code)) end\n"
       "  send_message(id, string.format(\"held bandage=%d 7ffe=%d fff=%d e=%d \", held(0x177), held(0x7ffe),\n"
       "                                 held(0xfff), held(0xe)))\n"
       "end\n");
  const struct {
    const char* item;
    int qty;
    const char* received;
    const char* said;  // the log's line about the row
  } rows[] = {
      {"177", 2147483647, "0", "waits: his stack of 3 would pass 2147483647, so its 2147483647 of [177] stay in the queue"},
      {"177", 2147483647, "0", "waits: his stack of 3 would pass 2147483647, so its 2147483647 of [177] stay in the queue"},
      {"177", 1, "1", ""},
      {"7ffe", 1, "1", "refused: its item [7ffe] is known to no item definition"},
      {"0fff", 2, "1", "refused: its item [0fff] is known to no item definition"},
      {"e", 5, "1", ""},
  };
  ASSERT_TRUE(test_mariadb().exec("insert into delivery (delNr, delTo, delToIsAccount, delItem, delQty) values " +
                                  account_rows("tester1", rows)));
  ASSERT_TRUE(server.start_listening()) << server.log();

  TestClient anna;
  ASSERT_TRUE(enter(anna, new_warrior(TESTER1, TESTER1_PW, "Anna")));
  EXPECT_TRUE(wait_for_held(anna, "held bandage=4 7ffe=0 fff=0 e=5 ")) << server.log();
  EXPECT_TRUE(wait_for_value("select count(*) from delivery where delReceived=1", "4")) << server.log();
  int number = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.item + std::string(" x") + std::to_string(r.qty));
    const std::string nr = std::to_string(++number);
    EXPECT_EQ(r.received, test_mariadb().value("select delReceived from delivery where delNr=" + nr));
    const std::string about = "Delivery " + nr + " to Anna ";
    EXPECT_EQ(*r.said ? 1 : 0, server.count_in_log(about)) << server.log();
    if (*r.said) EXPECT_EQ(1, server.count_in_log(about + r.said)) << server.log();
  }
  quit(server, anna, "Anna");
  EXPECT_EQ(1, inventory_lines(server, "Anna", "177", 4));
  EXPECT_EQ(1, inventory_lines(server, "Anna", "e", 5));
  const std::string file = slurp(server.path("splayers/Anna.plr"));
  for (const char* unknown : {"ITEM=00007ffe", "ITEM=00000fff"}) EXPECT_EQ(std::string::npos, file.find(unknown)) << unknown;
}

// The bundled world's own way to the coins: Ulla the money changer, in Riverford's bank,
// sells them for gold; sent with /sendcoins, they reach the account's next character when
// he enters the world.
TEST_F(ServerWithDatabase, CoinsBoughtFromTheMoneyChangerReachAnotherCharacterOfTheAccount) {
  spit(server.path("scripts/zz_coins.lua"), coin_words(0));
  ASSERT_TRUE(server.start_listening()) << server.log();
  {
    // Beside Ulla with 500 gold, the 450 of them given while he was away.
    auto anna = enter_account_on_level(server, "Anna", TESTER1, 1, 38, 6,
                                       [](std::string& file) { file += "ITEM=00000100 450\n"; });
    ASSERT_TRUE(anna);
    anna->send("+");
    std::vector<std::string> seen;
    anna->send("b 0 0");
    ASSERT_TRUE(wait_for_line(*anna, "U c ", WAIT_MS, &seen)) << server.log();
    EXPECT_EQ(1, seen_holding(seen, "u:1000044f -1 100")) << "her list: the coins at a hundred gold";
    const std::string head = seen.back();
    const std::string ulla = head.substr(4, head.find(' ', 4) - 4);
    anna->send("j 1000044f 3 " + ulla + " 1 0 1");
    anna->send("j 0 1 0 0 0 0");
    anna->send("T /held");
    ASSERT_TRUE(wait_for_line(*anna, "coins=3")) << server.log();
    anna->send("T /sendcoins 2");
    EXPECT_TRUE(wait_for_line(*anna, " (x2) sent to the delivery bot!")) << server.log();
    anna->send("T /held");
    EXPECT_TRUE(wait_for_line(*anna, "coins=1"));
    anna->send("q");
    ASSERT_TRUE(server.wait_for_log_count("Anna (id=", 2)) << server.log();
  }
  EXPECT_EQ(1, inventory_lines(server, "Anna", "100", 200)) << "three coins cost 300 gold";
  TestClient abe;
  ASSERT_TRUE(enter(abe, new_warrior(TESTER1, TESTER1_PW, "Abe")));
  abe.send("T /held");
  EXPECT_TRUE(wait_for_line(abe, "coins=2")) << server.log();
}

// The rows an account adds to the database (the coins it sends to the delivery bot, the
// accounts it ignores) keep to a budget a minute: past it a request is refused and the
// player told, his coins kept; the next minute takes them again.
TEST_F(ServerWithDatabase, TheRowsAnAccountAddsKeepToABudgetAMinute) {
  use_clock_shift();
  const std::string hooks = server.path("scripts/players.lua");
  spit(hooks, slurp(hooks) + coin_words(100));
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient anna, bert;
  ASSERT_TRUE(enter(anna, new_warrior(TESTER1, TESTER1_PW, "Anna")));
  ASSERT_TRUE(enter(bert, new_warrior("tester2", "tester2-pw", "Bert")));
  anna.send("T /coins");
  ASSERT_TRUE(wait_for_line(anna, "coins=100"));
  constexpr int PAST = 3;
  for (int i = 0; i < DATABASE_ROWS_PER_MINUTE + PAST; ++i) anna.send("T /sendcoins 1");
  anna.send("T /ignore Bert");
  const std::string refusal = std::string("M ") + DATABASE_ROWS_SPENT_NOTICE;
  int sent = 0, refused = 0;
  for (std::string line; (sent < DATABASE_ROWS_PER_MINUTE || refused < PAST + 1) && anna.receive(line, WAIT_MS);) {
    sent += line.find(" (x1) sent to the delivery bot!") != std::string::npos;
    refused += line == refusal;
  }
  EXPECT_EQ(DATABASE_ROWS_PER_MINUTE, sent) << server.log();
  EXPECT_EQ(PAST + 1, refused);
  anna.send("T /held");
  EXPECT_TRUE(wait_for_line(anna, "coins=" + std::to_string(100 - DATABASE_ROWS_PER_MINUTE)));
  EXPECT_EQ(std::to_string(DATABASE_ROWS_PER_MINUTE),
            test_mariadb().value("select count(*) from delivery where delTo='tester1'"));
  EXPECT_EQ("0", test_mariadb().value("select count(*) from ignorePlayer"));

  advance_clock(MINUTE_MS);
  anna.send("T /ignore Bert");
  EXPECT_TRUE(wait_for_line(anna, "Done: Bert (and all their alts) added to your ignore list.")) << server.log();
  anna.send("T /sendcoins 1");
  EXPECT_TRUE(wait_for_line(anna, " (x1) sent to the delivery bot!")) << server.log();
  EXPECT_EQ("1", test_mariadb().value("select count(*) from ignorePlayer where igIgnorer='tester1'"));
  EXPECT_EQ(std::to_string(DATABASE_ROWS_PER_MINUTE + 1),
            test_mariadb().value("select count(*) from delivery where delTo='tester1'"));
}

TEST_F(ServerWithDatabase, OtherServersChatReachesThePlayersWhoDoNotIgnoreTheSender) {
  ASSERT_TRUE(test_mariadb().exec("insert into ignorePlayer (igIgnorer, igCharName, igAcctName) "
                                  "values ('tester2', 'Carl', 'tester3')"));
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient anna, bert;
  ASSERT_TRUE(enter(anna, new_warrior(TESTER1, TESTER1_PW, "Anna")));
  ASSERT_TRUE(enter(bert, new_warrior("tester2", "tester2-pw", "Bert")));
  ASSERT_TRUE(wait_until_heard(anna));
  ASSERT_TRUE(wait_until_heard(bert));
  ASSERT_TRUE(test_mariadb().exec("insert into chat (chat_to_server_id, chat_from_account, chat_text) values "
                                  "('T1', 'tester3', 'PD:(global): hello from Carl'), "
                                  "('T1', 'tester4', 'reg:(global): hello from Dora')"));
  std::vector<std::string> to_anna, to_bert;
  EXPECT_TRUE(wait_for_line(anna, "hello from Dora", WAIT_MS, &to_anna));
  EXPECT_TRUE(wait_for_line(bert, "hello from Dora", WAIT_MS, &to_bert));
  EXPECT_EQ(1, seen_holding(to_anna, "Mc(PD): hello from Carl"));
  EXPECT_EQ(1, seen_holding(to_anna, "Mc(Reg): hello from Dora"));
  EXPECT_EQ(0, seen_holding(to_bert, "hello from Carl")) << "Bert's account ignores Carl's";
  EXPECT_EQ(1, seen_holding(to_bert, "Mc(Reg): hello from Dora"));

  // Rows arriving while the server pulls every second: each shown once, in order.
  constexpr int ROWS = 20;
  for (int i = 0; i < ROWS; ++i) {
    ASSERT_TRUE(test_mariadb().exec("insert into chat (chat_to_server_id, chat_from_account, chat_text) values "
                                    "('T1', 'tester4', 'W:row " + std::to_string(i) + ".')"));
    platform::sleep_ms(75);
  }
  to_anna.clear();
  EXPECT_TRUE(wait_for_line(anna, "Mcrow " + std::to_string(ROWS - 1) + ".", WAIT_MS, &to_anna));
  std::vector<std::string> rows;
  for (const std::string& line : to_anna)
    if (line.rfind("Mcrow ", 0) == 0) rows.push_back(line);
  std::vector<std::string> expected;
  for (int i = 0; i < ROWS; ++i) expected.push_back("Mcrow " + std::to_string(i) + ".");
  EXPECT_EQ(expected, rows);
  EXPECT_TRUE(wait_for_value("select count(*) from chat", "0"));
}

TEST_F(ServerWithDatabase, AnAccountNameHoldingAQuoteWorksAndTouchesNoOtherRow) {
  const std::string account = "o'neil";
  add_account(account, "oneil-pw");
  use_delivering_post_login();
  ASSERT_TRUE(test_mariadb().exec(
      "insert into subscription (subAccountName, subEnd) values ('o\\'neil', now() + interval 1 day), "
      "('o', now() + interval 1 day), ('tester1', now() + interval 1 day)"));
  ASSERT_TRUE(test_mariadb().exec("insert into delivery (delNr, delTo, delToIsAccount, delNote, delItem, delQty, delReceived) values (1, 'o', 1, '', '6', 2, 0), "
                                  "(2, 'o\\'neil', 1, '', 'd0', 3, 0), (3, 'tester1', 1, '', '8', 4, 0)"));
  ASSERT_TRUE(test_mariadb().exec("insert into ignorePlayer (igIgnorer, igCharName, igAcctName) values "
                                  "('o\\'neil', 'Carl', 'tester3'), ('o', 'Dora', 'tester4')"));
  auto before = all_rows();
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient cara;
  ASSERT_TRUE(enter(cara, new_warrior(account, "oneil-pw", "Cara")));
  ASSERT_TRUE(wait_for_console("post_login Cara ")) << console();
  EXPECT_EQ(1, count_lines_holding(console(), "post_login Cara subscriber=true")) << console();

  // The delivery post_login asked for is claimed on the database's thread.
  EXPECT_TRUE(wait_for_value("select delReceived from delivery where delNr=2", "1"));
  // Its receipt settled once Cara is saved with it.
  EXPECT_TRUE(wait_for_value("select count(*) from moveReceipt", "0")) << server.log();
  before["delivery"][1][6] = "1";  // o'neil's delivery, and nothing else
  EXPECT_EQ(before, all_rows());
  EXPECT_EQ(0, log_count("Database error")) << server.log();

  ASSERT_TRUE(wait_until_heard(cara));
  ASSERT_TRUE(test_mariadb().exec("insert into chat (chat_to_server_id, chat_from_account, chat_text) values "
                                  "('T1', 'tester3', 'reg:from Carl'), ('T1', 'tester4', 'reg:from Dora')"));
  std::vector<std::string> seen;
  EXPECT_TRUE(wait_for_line(cara, "Mcfrom Dora", WAIT_MS, &seen));
  EXPECT_EQ(0, seen_holding(seen, "from Carl")) << "o'neil ignores Carl's account";
  quit(server, cara, "Cara");
  EXPECT_EQ(1, inventory_lines(server, "Cara", "d0", 3));
}

TEST_F(ServerWithDatabase, WithoutADatabaseALoginWorksAndNothingChanges) {
  server.set_setting("db_port", std::to_string(free_loopback_port()));
  use_delivering_post_login();
  ASSERT_TRUE(test_mariadb().exec("insert into subscription (subAccountName, subEnd) "
                                  "values ('tester1', now() + interval 1 day)"));
  ASSERT_TRUE(test_mariadb().exec("insert into delivery (delNr, delTo, delToIsAccount, delNote, delItem, delQty, delReceived) values (1, 'tester1', 1, '', 'e', 5, 0)"));
  ASSERT_TRUE(test_mariadb().exec("insert into ignorePlayer (igIgnorer, igCharName, igAcctName) "
                                  "values ('tester1', 'Carl', 'tester3')"));
  const auto before = all_rows();
  ASSERT_TRUE(server.start_listening()) << server.log();
  TestClient anna;
  ASSERT_TRUE(enter(anna, new_warrior(TESTER1, TESTER1_PW, "Anna")));
  ASSERT_TRUE(wait_for_console("post_login Anna ")) << console();
  EXPECT_EQ(1, count_lines_holding(console(), "post_login Anna subscriber=false")) << console();
  EXPECT_EQ(0, log_count("failed to get ignore list")) << server.log();
  quit(server, anna, "Anna");
  EXPECT_EQ(0, inventory_lines(server, "Anna", "e", 5));
  EXPECT_EQ(before, all_rows());
}

}  // namespace
