// Deliveries waiting in the delivery table for an account: looked at, given once, added.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/items/item_data.h"
#include "server/database/deliveries.h"
#include "services/database/query_thread.h"
#include "services/player_log_budget.h"
#include "social/goods_receipts.h"
#include "tests/database/database_fixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

const Item SWORD(0x1a5);
const Item SHIELD(0x1a6);

class Deliveries : public DatabaseTest {
 protected:
  // The two items the tests deliver are what the definitions know.
  Deliveries() {
    wl.defs[SWORD.code] = std::make_unique<item_def_struct>(SWORD.code, "blade", ITEM_WEAPON);
    wl.defs[SHIELD.code] = std::make_unique<item_def_struct>(SHIELD.code, "buckler", ITEM_WEAPON);
  }

  void add_row(const std::string& account, const std::string& item, int qty) {
    ASSERT_TRUE(test_mariadb().exec("insert into delivery (delTo, delItem, delQty) values ('" + account + "', '" + item +
                                    "', " + std::to_string(qty) + ")"))
        << test_mariadb().error();
  }
  void add_numbered_row(int number, const std::string& account, const std::string& item, int qty) {
    ASSERT_TRUE(test_mariadb().exec("insert into delivery (delNr, delTo, delItem, delQty) values (" +
                                    std::to_string(number) + ", '" + account + "', '" + item + "', " +
                                    std::to_string(qty) + ")"))
        << test_mariadb().error();
  }
  // Every row as (to, item, quantity, received), in row order.
  Rows table() { return test_mariadb().rows("select delTo, delItem, delQty, delReceived from delivery order by delNr"); }
  int held(int slot, const Item& item) { return player_inventories[slot].get_qty(item); }
  // A look's answer as "<item> x<quantity>"; "" for none.
  static std::string look(int slot) {
    Item item;
    int qty = 0;
    deliveries_check(slot, item, qty);
    return qty == 0 ? "" : item.str() + " x" + std::to_string(qty);
  }
  // What the world's delivery bot hands over in a look and a hand-over at a time, until the
  // look answers nothing: each look's answer.
  std::vector<std::string> run_the_bot(int slot) {
    std::vector<std::string> looked;
    for (int parcel = 0; parcel < 20; ++parcel) {
      const std::string answer = look(slot);
      if (answer.empty()) break;
      looked.push_back(answer);
      deliveries_send_one(slot);
    }
    return looked;
  }

  SavedGlobal<ItemData> items_{wl};
};

TEST_F(Deliveries, TheFirstWaitingDeliveryIsShownThenGivenOnceAndMarkedReceived) {
  join_account(0, "Alice", "alice");
  add_row("bob", "1a5", 9);
  add_row("alice", "1a5", 3);
  add_row("alice", "1a6", 1);
  add_row("Alice", "1a6", 7);  // another account: names are matched exactly

  Item item(0x777);
  int qty = -1;
  deliveries_check(0, item, qty);
  EXPECT_EQ(SWORD, item);
  EXPECT_EQ(3, qty);
  EXPECT_EQ(0, held(0, SWORD)) << "looking takes nothing";

  deliveries_send_one(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(3, held(0, SWORD));
  deliveries_send_one(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(1, held(0, SHIELD));
  deliveries_send_one(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(3, held(0, SWORD));
  EXPECT_EQ(1, held(0, SHIELD));
  EXPECT_EQ((Rows{{"bob", "1a5", "9", "0"}, {"alice", "1a5", "3", "1"}, {"alice", "1a6", "1", "1"},
                  {"Alice", "1a6", "7", "0"}}),
            table());

  deliveries_check(0, item, qty);
  EXPECT_FALSE(item.isValid());
  EXPECT_EQ(0, qty);
}

// A read that is older than the row's state (another server took the delivery meanwhile,
// or this one took it and is reading again) never gives: only the call that marks the row
// received gives the item.
TEST_F(Deliveries, AStaleReadOfADeliveryAlreadyTakenGivesNothing) {
  join_account(0, "Alice", "alice");
  add_row("alice", "1a5", 3);
  std::optional<Delivery> read_before;
  on_database_thread([&] { read_before = first_waiting_delivery("alice"); });
  ASSERT_TRUE(read_before.has_value());
  EXPECT_EQ(3, read_before->quantity);

  deliveries_send_one(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(3, held(0, SWORD));
  bool claimed = true;
  on_database_thread([&] { claimed = claim_delivery(read_before->number, SERVER_ID).has_value(); });
  EXPECT_FALSE(claimed);
  deliveries_send_one(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(3, held(0, SWORD));
}

// The database stops between the read of a delivery and the give: the claim fails with
// the connection, nothing is given while it is away, and once the database's thread has
// connected again the delivery is given, once.
TEST_F(Deliveries, ADatabaseRestartBetweenTheReadAndTheGiveStillGivesOnce) {
  join_account(0, "Alice", "alice");
  add_row("alice", "1a5", 3);
  std::optional<Delivery> read_before;
  on_database_thread([&] { read_before = first_waiting_delivery("alice"); });
  ASSERT_TRUE(read_before.has_value());

  ASSERT_TRUE(test_mariadb().stop()) << test_mariadb().error();
  bool claimed = true;
  on_database_thread([&] { claimed = claim_delivery(read_before->number, SERVER_ID).has_value(); });
  EXPECT_FALSE(claimed);
  EXPECT_NE(DatabaseState::connected, database_state());
  EXPECT_EQ(1, log_count("Lost the connection to the database"));
  deliveries_send_one(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(0, held(0, SWORD));

  ASSERT_TRUE(test_mariadb().restart()) << test_mariadb().error();
  EXPECT_EQ("0", test_mariadb().value("select delReceived from delivery"));
  ASSERT_TRUE(wait_connected()) << log();
  deliveries_send_one(0);
  deliveries_send_one(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(3, held(0, SWORD));
  EXPECT_EQ("1", test_mariadb().value("select delReceived from delivery"));
}

// A row that gives nothing usable would stand first in the account's queue for ever: it is
// taken off (logged) and the next delivery comes through.
TEST_F(Deliveries, ARowWithNothingToGiveIsTakenOffTheQueue) {
  join_account(0, "Alice", "alice");
  add_row("alice", "1a5", 0);
  add_row("alice", "1a5", -4);
  add_row("alice", "0", 2);
  add_row("alice", "400001a5", 2);
  add_row("alice", "800001a5", 2);
  add_row("alice", "7ffe", 2);
  add_row("alice", "1a6", 2);
  for (int i = 0; i < 6; ++i) deliveries_send_one(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(0, held(0, SWORD));
  EXPECT_EQ(0, player_inventories[0].count);
  EXPECT_EQ(6, log_count("refused"));
  deliveries_send_one(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(2, held(0, SHIELD));
}

// The look passes over the rows that give nothing as they stand, taking each off the queue
// (said once, however often it is looked at), and answers the first that gives something.
TEST_F(Deliveries, TheLookTakesOffTheRowsThatGiveNothingAndAnswersTheNextThatGives) {
  join_account(0, "Alice", "alice");
  const struct {
    const char* label;
    const char* item;
    int qty;
  } refused[] = {{"nothing", "1a5", 0},
                 {"below nothing", "1a5", -4},
                 {"no item", "0", 2},
                 {"the bank's mark", "400001a5", 2},
                 {"the unidentified mark", "800001a5", 2},
                 {"both marks", "c00001a5", 1},
                 {"an item no definition knows", "7ffe", 1},
                 {"another", "0fff", 2147483647}};
  int number = 0;
  for (const auto& c : refused) add_numbered_row(++number, "alice", c.item, c.qty);
  add_numbered_row(++number, "alice", "1a6", 2);

  for (int looks = 0; looks < 2; ++looks) {
    EXPECT_EQ("1a6 x2", look(0));
    EXPECT_TRUE(settle());
  }
  number = 0;
  for (const auto& c : refused) {
    SCOPED_TRACE(c.label);
    const std::string nr = std::to_string(++number);
    EXPECT_EQ("1", test_mariadb().value("select delReceived from delivery where delNr=" + nr));
    EXPECT_EQ(1, log_count("Delivery " + nr + " to Alice refused: ")) << log();
  }
  EXPECT_EQ(0, player_inventories[0].count) << "looking gives nothing";
  deliveries_send_one(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(2, held(0, SHIELD));
  EXPECT_EQ(1, player_inventories[0].count);
  EXPECT_EQ("0", test_mariadb().value("select count(*) from delivery where delReceived=0"));
}

// While his post_login script runs, the look answers from what his login read, never asking
// the database: frozen, it still answers, each hand-over taking the next row, and says that
// nothing more waits once they are spent. A login that read as many rows as one look reads
// may have left more: once those are spent the look asks again.
TEST_F(Deliveries, DuringTheLoginTheLookAnswersFromWhatTheLoginRead) {
  join_account(0, "Alice", "alice");
  add_numbered_row(1, "alice", "1a5", 3);
  add_numbered_row(2, "alice", "1a5", 0);
  add_numbered_row(3, "alice", "1a6", 1);
  std::optional<std::vector<Delivery>> read;
  on_database_thread([&] { read = waiting_deliveries("alice"); });
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(3u, read->size());

  ASSERT_TRUE(test_mariadb().pause()) << test_mariadb().error();
  std::vector<std::string> looked;
  {
    const LoginDeliveries login(0, read);
    // The world's delivery bot.
    for (int parcel = 0; parcel < 20; ++parcel) {
      Item item;
      int qty = 0;
      deliveries_check(0, item, qty);
      if (qty == 0) break;
      looked.push_back(item.str() + " x" + std::to_string(qty));
      deliveries_send_one(0);
    }
  }
  EXPECT_EQ((std::vector<std::string>{"1a5 x3", "1a6 x1"}), looked);
  EXPECT_EQ(0, log_count("did not answer")) << "the look asked the frozen database";
  ASSERT_TRUE(test_mariadb().resume()) << test_mariadb().error();
  EXPECT_TRUE(settle());
  EXPECT_EQ(3, held(0, SWORD));
  EXPECT_EQ(1, held(0, SHIELD));
  EXPECT_EQ("3", test_mariadb().value("select count(*) from delivery where delReceived=1"));
  EXPECT_EQ(1, log_count("Delivery 2 to Alice refused: its quantity 0 is below 1")) << log();

  add_numbered_row(4, "alice", "1a6", 4);
  // A read as long as a read can be, up to row 3: the look reads on after it.
  const std::vector<Delivery> full(MOST_DELIVERIES_READ, Delivery{3, "1a5", 0});
  const LoginDeliveries login(0, full);
  Item item;
  int qty = 0;
  deliveries_check(0, item, qty);
  EXPECT_EQ(SHIELD, item);
  EXPECT_EQ(4, qty);
}

// A row is given only when the pack takes it whole: goods that would carry a stack past the
// int range, or a new item for a full pack, would go onto the ground or be cut off there,
// while the row said they were received. Such a row waits, said once, and holds back none
// after it; once there is room, it comes. A pack that filled between the look and the
// claim puts the claimed row back in the queue.
TEST_F(Deliveries, ARowThePackCannotTakeWholeWaitsUntilItFits) {
  join_account(0, "Alice", "alice");
  player_inventories[0].add(SWORD, 3);
  common_config.set("max_inventory", 1);
  add_numbered_row(1, "alice", "1a5", INT32_MAX);
  add_numbered_row(2, "alice", "1a5", INT32_MAX);
  add_numbered_row(3, "alice", "1a6", 2);
  add_numbered_row(4, "alice", "1a5", 1);
  EXPECT_EQ((std::vector<std::string>{"1a5 x1"}), run_the_bot(0));
  EXPECT_TRUE(settle());
  EXPECT_EQ(std::vector<std::string>{}, run_the_bot(0));
  EXPECT_TRUE(settle());
  EXPECT_EQ(4, held(0, SWORD));
  EXPECT_EQ(0, held(0, SHIELD));
  EXPECT_EQ((Rows{{"alice", "1a5", "2147483647", "0"},
                  {"alice", "1a5", "2147483647", "0"},
                  {"alice", "1a6", "2", "0"},
                  {"alice", "1a5", "1", "1"}}),
            table());
  const struct {
    int row;
    const char* why;
  } waiting[] = {{1, "his stack of 3 would pass 2147483647"},
                 {2, "his stack of 3 would pass 2147483647"},
                 {3, "his pack is full"}};
  for (const auto& w : waiting) {
    SCOPED_TRACE(w.row);
    EXPECT_EQ(1, log_count("Delivery " + std::to_string(w.row) + " to Alice waits: " + w.why + ", so its ")) << log();
  }
  EXPECT_EQ(0, log_count("refused"));

  common_config.set("max_inventory", 60);
  EXPECT_EQ((std::vector<std::string>{"1a6 x2"}), run_the_bot(0));
  EXPECT_TRUE(settle());
  EXPECT_EQ(2, held(0, SHIELD));

  // The look finds room; the pack fills before the claim's answer comes.
  add_numbered_row(5, "alice", "1a6", 1);
  Item item;
  int qty = 0;
  deliveries_check(0, item, qty);
  ASSERT_EQ(SHIELD, item);
  player_inventories[0].add(SHIELD, INT32_MAX - 2);
  deliveries_send_one(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(INT32_MAX, held(0, SHIELD));
  EXPECT_EQ("0", test_mariadb().value("select delReceived from delivery where delNr=5"));
  EXPECT_EQ(1, log_count("Delivery 5 to Alice waits: his stack of 2147483647 would pass 2147483647, so its 1 of [1a6] "
                         "go back to the queue"))
      << log();
  EXPECT_EQ(4, held(0, SWORD));
}

// Rows the pack cannot take hold back none behind them, however many they are: the look
// reads on after the last row it read, a read at a time, to the first that fits, in a
// login as outside one. Each row is said to wait once, however often it is looked at and
// whichever login looks, and again once why it waits changes; the lines count in the
// player's budget of log lines.
TEST_F(Deliveries, ALookGoesOnPastAnyNumberOfWaitingRowsAndSaysEachOnce) {
  join_account(0, "Alice", "alice");
  player_inventories[0].add(SWORD, 3);
  constexpr int WAITING = 2 * static_cast<int>(MOST_DELIVERIES_READ) + 5;
  for (int number = 1; number <= WAITING; ++number) add_numbered_row(number, "alice", "1a5", INT32_MAX);
  add_numbered_row(WAITING + 1, "alice", "1a6", 2);
  const std::string waits = " to Alice waits: his stack of 3 would pass 2147483647, so its ";

  EXPECT_EQ("1a6 x2", look(0));
  EXPECT_EQ("1a6 x2", look(0));
  EXPECT_TRUE(settle());
  EXPECT_EQ(WAITING, log_count(waits)) << log();
  EXPECT_EQ(1, log_count("Delivery 1" + waits));
  EXPECT_EQ(1, log_count("Delivery " + std::to_string(WAITING) + waits));

  // Two logins, each with the first rows as its login read them.
  std::optional<std::vector<Delivery>> read;
  on_database_thread([&] { read = waiting_deliveries("alice"); });
  ASSERT_TRUE(read.has_value());
  ASSERT_EQ(MOST_DELIVERIES_READ, read->size());
  for (const char* expected : {"1a6 x2", ""}) {
    SCOPED_TRACE(expected);
    const LoginDeliveries login(0, read);
    const std::vector<std::string> looked = run_the_bot(0);
    EXPECT_EQ(*expected ? std::vector<std::string>{expected} : std::vector<std::string>{}, looked);
    EXPECT_TRUE(settle());
  }
  EXPECT_EQ(2, held(0, SHIELD));
  EXPECT_EQ(WAITING, log_count(waits)) << "said again at a login";

  // Another reason, said again: within what is left of the player's budget of the minute.
  player_inventories[0].add(SWORD, 1);
  EXPECT_EQ(std::vector<std::string>{}, run_the_bot(0));
  EXPECT_EQ(1, log_count("Delivery 1 to Alice waits: his stack of 4 would pass 2147483647"));
  EXPECT_EQ(PLAYER_LOG_LINES_PER_MINUTE, log_count(" to Alice waits: ")) << "past the budget";
  EXPECT_EQ("1", test_mariadb().value("select count(*) from delivery where delReceived=1"));
}

// The row a look answered is the hand-over's of the player it answered: the slot's next
// player (whoever he is, the same character logging in again too) is handed the first row
// waiting for him, not a row looked at for the one before him.
TEST_F(Deliveries, TheSlotsNextPlayerIsHandedHisFirstRowNotTheOneLookedAtForTheLast) {
  const struct {
    const char* next;
  } cases[] = {{"Alice"}, {"Bea"}};
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.next);
    join_account(0, "Alice", "alice");
    const int looked_at = ++number;
    add_numbered_row(looked_at, "alice", "1a5", 3);
    add_numbered_row(++number, "alice", "1a6", 1);
    ASSERT_EQ("1a5 x3", look(0));
    // Another server of the account takes the row; she leaves without a hand-over.
    ASSERT_TRUE(test_mariadb().exec("update delivery set delReceived=1 where delNr=" + std::to_string(looked_at)));

    player_inventories[0].clear();
    join_account(0, c.next, "alice");
    deliveries_send_one(0);
    EXPECT_TRUE(settle());
    EXPECT_EQ(1, held(0, SHIELD));
    EXPECT_EQ(0, held(0, SWORD));
    EXPECT_EQ("0", test_mariadb().value("select count(*) from delivery where delReceived=0"));
  }
}

TEST_F(Deliveries, AddingPutsTheItemTextAndQuantityInTheAccountsQueue) {
  join_account(0, "Alice", "alice");
  Item named(0x1a5, 0x12);
  named.name = "Old Blade";
  EXPECT_TRUE(add_delivery(0, named, 5, nullptr));
  EXPECT_TRUE(add_delivery(0, SHIELD, 1, nullptr));
  EXPECT_TRUE(settle());
  EXPECT_EQ((Rows{{"alice", "1a5.12.Old_Blade", "5", "0"}, {"alice", "1a6", "1", "0"}}), table());
  EXPECT_EQ("2", test_mariadb().value("select count(*) from delivery where delToIsAccount=1 and delNote=''"));

  deliveries_send_one(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(5, held(0, Item(named.str())));
}

// The database's thread held until `release` (or the end of the test): jobs handed in
// meanwhile wait behind it.
class HeldDatabaseThread {
 public:
  HeldDatabaseThread() {
    held_ = submit_database_job("held by the test", [until = released_.get_future().share()] { until.wait(); },
                                nullptr);
  }
  ~HeldDatabaseThread() { release(); }
  HeldDatabaseThread(const HeldDatabaseThread&) = delete;
  HeldDatabaseThread& operator=(const HeldDatabaseThread&) = delete;
  bool held() const { return held_; }
  void release() {
    if (held_) released_.set_value();
    held_ = false;
  }

 private:
  std::promise<void> released_;
  bool held_ = false;
};

// An item sent out is written as it was when it left the character, though the staff
// reload the item definitions before the database's thread comes to its row: its text
// (which asks the definitions) is made on the loop, never on that thread.
TEST_F(Deliveries, ASentItemIsWrittenAsItLeftThoughTheDefinitionsAreReloadedMeanwhile) {
  constexpr int BLADE_BASE = 0x1a5;
  wl.defs[BLADE_BASE] = std::make_unique<item_def_struct>(BLADE_BASE, "blade", ITEM_WEAPON);
  const Item blade(0x1000 | BLADE_BASE);  // the first material, no extension: its text asks its definition
  const std::string as_sent = blade.str();
  join_account(0, "Alice", "alice");
  ASSERT_TRUE(settle());  // what earlier runs left, settled first

  HeldDatabaseThread thread;
  ASSERT_TRUE(thread.held());
  ASSERT_TRUE(add_delivery(0, blade, 1, nullptr));
  keep_settling_receipts();  // its row handed to the held thread
  ItemData reloaded;
  reloaded = wl;
  reloaded.defs[BLADE_BASE].reset();  // files that no longer define it
  wl = reloaded;
  ASSERT_NE(as_sent, blade.str()) << "the definitions as reloaded make another text";
  thread.release();
  EXPECT_TRUE(settle());
  EXPECT_EQ((Rows{{"alice", as_sent, "1", "0"}}), table());
}

// Account names reach the statements escaped: one holding quotes, backslashes or SQL of its
// own finds its own rows and changes no other row.
TEST_F(Deliveries, AccountNamesHoldingQuotesOrSqlTouchOnlyTheirOwnRows) {
  const std::vector<std::string> accounts = {"O'Brien", "x' or '1'='1", "back\\slash", "end\\", "O", "x", ""};
  auto quoted = [](const std::string& name) {
    std::string out;
    for (char c : name) {
      if (c == '\'' || c == '\\') out += '\\';
      out += c;
    }
    return out;
  };
  for (const std::string& account : accounts) add_row(quoted(account), "1a6", 1);

  Player& p = join_account(0, "Alice", "");
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(accounts[i]);
    p.account_name = accounts[i];
    add_delivery(0, SWORD, 2, nullptr);
    EXPECT_TRUE(settle());
    Item item;
    int qty = 0;
    deliveries_check(0, item, qty);
    EXPECT_EQ(SHIELD, item);
    deliveries_send_one(0);
    EXPECT_TRUE(settle());
    deliveries_check(0, item, qty);
    EXPECT_EQ(SWORD, item);
    EXPECT_EQ(2, qty);
    deliveries_send_one(0);
    EXPECT_TRUE(settle());
    EXPECT_EQ("2", test_mariadb().value("select count(*) from delivery where delReceived=1 and binary delTo='" +
                                        quoted(accounts[i]) + "'"));
  }
  EXPECT_EQ("8", test_mariadb().value("select count(*) from delivery where delReceived=1"));
  EXPECT_EQ("3", test_mariadb().value("select count(*) from delivery where delReceived=0"))
      << "the rows of \"O\", \"x\" and \"\" are untouched";
  EXPECT_EQ(4, held(0, SHIELD));
  EXPECT_EQ(8, held(0, SWORD));
}

TEST_F(Deliveries, OnlyAPlayerInTheGameHasDeliveries) {
  add_row("alice", "1a5", 3);
  join_account(1, "Alice", "alice").in_use = false;  // connected, not logged in
  for (int slot : {-1, 0, 1, 5}) {
    SCOPED_TRACE(slot);
    Item item(0x777);
    int qty = 7;
    deliveries_check(slot, item, qty);
    EXPECT_FALSE(item.isValid());
    EXPECT_EQ(0, qty);
    deliveries_send_one(slot);
    EXPECT_TRUE(settle());
    EXPECT_FALSE(add_delivery(slot, SWORD, 1, nullptr));
  }
  EXPECT_EQ("1", test_mariadb().value("select count(*) from delivery"));
  EXPECT_EQ("0", test_mariadb().value("select delReceived from delivery"));
}

}  // namespace
