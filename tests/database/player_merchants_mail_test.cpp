// Players' merchants and priority mail against the real MariaDB: the registry questions, the
// weekly upkeep, the stock published for the outside shop, and the items sent to a character
// outside the game handed to him in it.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/log.h"
#include "platform/calendar.h"
#include "services/inventory.h"
#include "social/merchant_purchases.h"
#include "social/merchant_stock_publication.h"
#include "social/player_merchants.h"
#include "social/priority_mail.h"
#include "tests/database/database_fixture.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The rows put into the database name the same items by their code as hexadecimal text: '1' is
// SWORD, '2' is LONGSWORD, '10000001' is 0x10000001.
const Item SWORD(0x1);
const Item LONGSWORD(0x2);
const Item GOLD(BASE_GOLD_COINS);
const Item TOKEN(BASE_MERCHANT_TOKEN);
// Sunday 2026-12-13 00:00:30 UTC, and the Saturday before.
constexpr int64_t SUNDAY_MIDNIGHT = 1797120030;
// Exactly 86400 seconds earlier, so the second of the day is the same and the day alone differs.
constexpr int64_t SATURDAY = SUNDAY_MIDNIGHT - 24 * 3600;

// The merchants are made by hand in the global registry, without merchant files; the database rows
// are written through the test's own connection. Each call into the social code is followed by
// settle() before its effects are read. Registry, faked calendar and the upkeep's memory outlive a
// test, so TearDown clears them.
class PlayerMerchantsAndMail : public DatabaseTest {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(load_bundled_items()); }
  void TearDown() override {
    // Ids are used again from test to test (711 serves both upkeep tests), so a merchant left
    // behind would stand beside the next one of that id.
    monsters.delete_all();
    platform::clear_fake_calendar_time();
    // The upkeep remembers its last run, and several tests set the clock to the same
    // SUNDAY_MIDNIGHT: a memory carried over could make the next test's run count as already done.
    forget_last_player_merchant_upkeep();
    DatabaseTest::TearDown();
  }

  // A merchant in the registry as the merchant files make one.
  Monster& merchant(int id, const std::string& name, const std::string& owner, char kind = MERCH_PLAYER_MERCHANT) {
    // No test deletes this object: it is handed to the registry, which TearDown empties. The
    // reference returned is good only while the merchant stays registered.
    auto* m = new Monster();
    m->id = id;
    m->name = name;
    m->owner_name = owner;
    m->typ = MON_MERCHANT;
    // The kind is kept as a character code in treasure. MERCH_PLAYER_MERCHANT makes a player's
    // merchant; the tests pass 'g' for one that the player merchant functions must leave alone.
    m->treasure = static_cast<uint32_t>(kind);
    m->x = 27;
    m->y = 17;
    m->map_name = "Riverford";
    m->inventory = std::make_unique<ItemList>();
    // The registry keeps a monster in two places, the table by id and enum_array; a merchant made
    // by hand has to be entered in both.
    monsters.table.push_front(id, m);
    monsters.enum_array.push_back(m);
    return *m;
  }
  // The accounts file of the test's folder, which links characters to accounts.
  static void link_accounts(const std::string& lines) {
    // The path is relative, so it depends on the working directory. Each call writes the file
    // anew, one "account:Character" to a line; an account may have several characters.
    std::filesystem::create_directories("etc");
    std::ofstream("etc/accounts.txt") << lines;
  }
  // A failed ASSERT leaves only this helper, not the test that called it: the test runs on, with
  // the statement's error already reported.
  void exec(const std::string& sql) { ASSERT_TRUE(test_mariadb().exec(sql)) << test_mariadb().error() << "\n" << sql; }
  int held(int slot, const Item& item) { return player_inventories[slot].get_qty(item); }
  static int count_holding(const std::deque<std::string>& lines, const std::string& part) {
    int n = 0;
    // The comparison adds 1 or 0, so a line holding the part twice still counts once.
    for (const std::string& l : lines) n += l.find(part) != std::string::npos;
    return n;
  }
};

// Four merchants that differ in one respect each: 700 is the plain case, 701 a container, 702 has
// an owner differing only in case, 703 is of another kind and has no owner.
TEST_F(PlayerMerchantsAndMail, TheRegistryCountsFindsAndRemovesAnOwnersMerchants) {
  merchant(700, "Keeper's gear", "Keeper");
  Monster& chest = merchant(701, "Storage+", "Keeper");
  chest.container = true;
  merchant(702, "Keeper's gear", "keeper");  // another character: names match exactly
  merchant(703, "Old Hild", "", 'g');

  EXPECT_EQ(1, count_player_merchants_named("Keeper")) << "a container does not count";
  EXPECT_EQ(0, count_player_merchants_named("Nobody"));
  EXPECT_EQ(700, find_player_merchant("Keeper's gear", "Keeper")->id);
  EXPECT_EQ(702, find_player_merchant("Keeper's gear", "keeper")->id);
  EXPECT_EQ(nullptr, find_player_merchant("Keeper's gear", "Nobody"));
  // Both name and owner match merchant 703 exactly, so it is the kind 'g' that keeps it from being
  // found.
  EXPECT_EQ(nullptr, find_player_merchant("Old Hild", ""));

  // The result is the number removed: of Keeper's two, 700 goes and the container 701 stays, which
  // gives 1.
  EXPECT_EQ(1, remove_player_merchants_of("Keeper")) << "a container stays outside single-player";
  EXPECT_EQ(nullptr, monsters.get_by_id(700));
  for (int kept : {701, 702, 703}) EXPECT_NE(nullptr, monsters.get_by_id(kept)) << kept;
  EXPECT_EQ(0, count_player_merchants_named("Keeper"));
  EXPECT_EQ(1, count_player_merchants_named("keeper"));
}

// Each owner stands for one outcome: subscribed, able to pay, without a token, and selling for
// another currency. Freeloader's count follows the weeks: 3, then 2 after the first Sunday, then 1
// after the second.
TEST_F(PlayerMerchantsAndMail, TheWeeklyUpkeepTakesOneTokenFromUnsubscribedOwnersOnly) {
  link_accounts("payer:Payer\nfree:Freeloader\nfree:Broke\nfree:Trader\n");
  // The subscription belongs to the account, and the accounts file leads from the character Payer
  // to it. Its end is reckoned from the database's own now(), which the faked calendar does not
  // move.
  exec("insert into subscription (subAccountName, subEnd) values ('payer', now() + interval 1 day)");
  merchant(710, "Payer's gear", "Payer").inventory->add(TOKEN, 3);
  merchant(711, "Freeloader's gear", "Freeloader").inventory->add(TOKEN, 3);
  merchant(712, "Broke's gear", "Broke").inventory->add(GOLD, 50);
  Monster& other_currency = merchant(713, "Trader's gear", "Trader");
  other_currency.inventory->add(TOKEN, 2);
  // Trader is on the same unsubscribed account as Freeloader and holds tokens too; only the
  // currency differs, so it alone explains why his two tokens stay.
  other_currency.merch_currency = SWORD;

  platform::set_fake_calendar_time(SUNDAY_MIDNIGHT);
  check_player_merchant_subscriptions();
  EXPECT_TRUE(settle());
  // The first run is settled by now, so a second charge would show: merchant 711 would hold 1
  // token instead of 2.
  check_player_merchant_subscriptions();  // a made-up second of the same minute
  EXPECT_EQ(3, monsters.get_by_id(710)->inventory->get_qty(TOKEN)) << "a subscriber pays nothing";
  EXPECT_EQ(2, monsters.get_by_id(711)->inventory->get_qty(TOKEN)) << "one token a week";
  EXPECT_EQ(50, monsters.get_by_id(712)->inventory->get_qty(GOLD)) << "no token, nothing lost";
  EXPECT_NE(nullptr, monsters.get_by_id(712)) << "and the merchant stays";
  EXPECT_EQ(2, monsters.get_by_id(713)->inventory->get_qty(TOKEN)) << "paid in another currency";

  // Seven whole days on, it is again Sunday at 00:00:30, and the memory of the last run must not
  // hold this one back.
  platform::set_fake_calendar_time(SUNDAY_MIDNIGHT + 7 * 24 * 3600);
  check_player_merchant_subscriptions();
  EXPECT_TRUE(settle());
  EXPECT_EQ(1, monsters.get_by_id(711)->inventory->get_qty(TOKEN)) << "the next week pays again";
}

// The upkeep function charges on whatever day it is called: Saturday's run takes the first token
// (3 to 2), Sunday's the second (2 to 1). If the earlier run counted for the week, 2 would be
// left.
TEST_F(PlayerMerchantsAndMail, AStaffRunInTheWeekDoesNotSpareTheOwnersOnSunday) {
  link_accounts("free:Freeloader\n");
  merchant(711, "Freeloader's gear", "Freeloader").inventory->add(TOKEN, 3);
  platform::set_fake_calendar_time(SATURDAY);
  check_player_merchant_subscriptions();
  EXPECT_TRUE(settle());
  platform::set_fake_calendar_time(SUNDAY_MIDNIGHT);
  check_player_merchant_subscriptions();
  EXPECT_TRUE(settle());
  EXPECT_EQ(1, monsters.get_by_id(711)->inventory->get_qty(TOKEN));
}

TEST_F(PlayerMerchantsAndMail, TheStockOfGoldPaidPlayerMerchantsIsPublishedWithoutGoldAndTokens) {
  // The name holds an apostrophe and double quotes, and must come back from the table unchanged:
  // it has to be quoted properly on its way into the statement.
  Monster& keeper = merchant(720, "O'Neil's \"best\"", "O'Neil");
  keeper.inventory->add(SWORD, 2, 40);
  keeper.inventory->add(LONGSWORD, 1, 90);
  // add() gives back the entry, whose quantity is then set to 0: the item stays listed in the
  // inventory with nothing to sell, and must get no row.
  keeper.inventory->add(Item(0x3), 1, 180)->quantity = 0;  // sold out
  keeper.inventory->add(Item(0x4), 5, 60);
  keeper.inventory->add(GOLD, 250);
  keeper.inventory->add(TOKEN, 2);
  Monster& other_currency = merchant(721, "Trader's gear", "Trader");
  other_currency.merch_currency = SWORD;
  other_currency.inventory->add(LONGSWORD, 1, 3);
  merchant(722, "Marta", "", 'g').inventory->add(SWORD, 9, 40);
  // Two rows left from before: the one of T1, this server, must go with the new publication, the
  // one of T2 must stay.
  exec("insert into pmerchdump values ('T1', 'gone', 'x', 1, 1, 'y', 'z', 1, 1, 0, 'W', '', '1')");
  exec("insert into pmerchdump values ('T2', 'other server', 'x', 1, 1, 'y', 'z', 1, 1, 0, 'W', '', '1')");

  dump_player_merchants_to_db();
  EXPECT_TRUE(settle());
  // Of the keeper's six entries three remain, once the sold-out item, the gold and the tokens are
  // left out. The order by item code ('1', '2', '4') is the order of the arrays below, which are
  // matched to the rows by position.
  const Rows rows = test_mariadb().rows("select * from pmerchdump where pServer='T1' order by pItem");
  ASSERT_EQ(3u, rows.size());
  const std::vector<Item> items{SWORD, LONGSWORD, Item(0x4)};
  const int quantities[] = {2, 1, 5}, prices[] = {40, 90, 60};
  for (size_t i = 0; i < rows.size(); ++i) {
    const Item& item = items[i];
    // The row is compared whole and in the table's column order, so a column added to or moved in
    // pmerchdump changes this list too.
    EXPECT_EQ((std::vector<std::string>{"T1", "O'Neil's \"best\"", "O'Neil", "27", "17", "Riverford",
                                        wl.get_full_name(item), std::to_string(quantities[i]),
                                        std::to_string(prices[i]), std::to_string(wl.get_level_req(item)),
                                        std::string(1, wl.get_type(item)), wl.get_wep_skill_name(item), item.str()}),
              rows[i]);
  }
  EXPECT_EQ(1u, test_mariadb().rows("select * from pmerchdump where pServer='T2'").size()) << "another server's";

  // With both swords gone the next publication must hold two rows; a third would be the sword's
  // row from the publication before.
  keeper.inventory->remove(SWORD, 2);
  dump_player_merchants_to_db();
  EXPECT_TRUE(settle());
  EXPECT_EQ(2u, test_mariadb().rows("select * from pmerchdump where pServer='T1'").size()) << "the last minute's";
}

// Five are asked for and three are in stock, so three are sold at 40 each: 120 gold leaves the
// buyer (1000 to 880) and reaches the merchant (10 to 130). The buyer is found by his account,
// alice, not by his character's name.
TEST_F(PlayerMerchantsAndMail, AnOutsidePurchaseSellsWhatTheStockHoldsAtItsPrice) {
  join_account(0, "Alice", "alice");
  give_item(0, GOLD, 1000, true);
  Monster& keeper = merchant(740, "Keeper's gear", "Keeper");
  keeper.inventory->add(SWORD, 3, 40);
  keeper.inventory->add(GOLD, 10);
  // The quantity as the outside shop may write it into its text column.
  exec("insert into pmerchbuyreq (name, owner, item, qty, buyer_account, server) values "
       "('Keeper''s gear', 'Keeper', '1', ' +5 ', 'alice', 'T1')");

  check_pmerchbuyreq_table();
  EXPECT_TRUE(settle());
  EXPECT_EQ(3, held(0, SWORD));
  EXPECT_EQ(1000 - 3 * 40, held(0, GOLD));
  EXPECT_EQ(0, keeper.inventory->get_qty(SWORD));
  EXPECT_EQ(10 + 3 * 40, keeper.inventory->get_qty(GOLD));
  EXPECT_EQ(1, count_holding(lines(0), "M Vidozov player merchant purchase: " + wl.get_full_name(SWORD) +
                                           " x 3 @ 40gp."));
  EXPECT_EQ(1, log_count("armoury pmerch transaction success"));
  EXPECT_TRUE(test_mariadb().rows("select * from pmerchbuyreq").empty());
}

// Seven requests, numbered so that the rows left over tell which were dropped and which wait. A
// request that cannot succeed is deleted; one that may succeed later, or is another server's,
// keeps its row.
TEST_F(PlayerMerchantsAndMail, PurchasesThatCannotBeServedAreDroppedOrWait) {
  join_account(0, "Alice", "alice");
  give_item(0, GOLD, 100, true);
  merchant(750, "Dear", "Keeper").inventory->add(LONGSWORD, 1, 500);
  Monster& busy = merchant(751, "Busy", "Keeper");
  busy.inventory->add(SWORD, 1, 1);
  busy.busy = true;
  merchant(752, "Neg", "Keeper").inventory->add(SWORD, 1, 1);
  // The total is 5000 x 1000000 = 5000000000, past the 2147483647 that a 32-bit int can hold, so
  // this request also tries the price reckoning at its limit.
  merchant(753, "Huge", "Keeper").inventory->add(SWORD, 5000, 1000000);
  merchant(754, "Cheap", "Keeper").inventory->add(SWORD, 1, 1);
  exec("insert into pmerchbuyreq (pNr, name, owner, item, qty, buyer_account, server) values "
       "(1, 'Dear', 'Keeper', '2', '1', 'alice', 'T1'), "      // too little gold: dropped
       "(2, 'Busy', 'Keeper', '1', '1', 'alice', 'T1'), "      // merchant trading: waits
       "(3, 'Gone', 'Keeper', '1', '1', 'alice', 'T1'), "      // no such merchant: dropped
       "(4, 'Neg', 'Keeper', '1', '-5', 'alice', 'T1'), "      // dropped
       "(5, 'Huge', 'Keeper', '1', '5000', 'alice', 'T1'), "   // beyond any purse: dropped
       "(6, 'Cheap', 'Keeper', '1', '1', 'bob', 'T1'), "       // buyer away: waits
       "(7, 'Cheap', 'Keeper', '1', '1', 'alice', 'T2')");     // another server's
  check_pmerchbuyreq_table();
  EXPECT_TRUE(settle());
  EXPECT_EQ((Rows{{"2"}, {"6"}, {"7"}}), test_mariadb().rows("select pNr from pmerchbuyreq order by pNr"));
  EXPECT_EQ(100, held(0, GOLD));
  EXPECT_EQ(0, held(0, SWORD) + held(0, LONGSWORD));
  EXPECT_EQ(5000, monsters.get_by_id(753)->inventory->get_qty(SWORD));
  EXPECT_EQ(1, log_count("pmerchbuyreq 5 refused"));

  // Bob's account matches request 6, which can now be carried out for 1 of his 5 gold. Request 2
  // goes on waiting because its merchant is still marked busy.
  join_account(1, "Bob", "bob");
  give_item(1, GOLD, 5, true);
  check_pmerchbuyreq_table();
  EXPECT_TRUE(settle());
  EXPECT_EQ(1, held(1, SWORD)) << "carried out once the buyer is in the game";
  EXPECT_EQ((Rows{{"2"}, {"7"}}), test_mariadb().rows("select pNr from pmerchbuyreq order by pNr"));
}

// Among the rows that fit, each of the others fails in one respect: not priority, another
// character's name, another server, an account delivery, or a useless quantity. Only attachments 1
// and 2 and the first delivery may be given.
TEST_F(PlayerMerchantsAndMail, PriorityAttachmentsAndCharacterDeliveriesAreGivenOnceAndMarked) {
  join_account(0, "Alice", "alice");
  exec("insert into mail (mailNr, mailTo, mailFrom, mailServer, mailPriority) values "
       "(1, 'Alice', 'Bob', 'T1', 1), (2, 'Alice', 'Carol', 'T1', 0), (3, 'alice', 'Dan', 'T1', 1), "
       "(4, 'Alice', 'Eve', 'T2', 1)");
  // Attachments 3, 4 and 5 hang on mails 2, 3 and 4, which are not for Alice's priority mail here;
  // 6 and 7 hang on the right mail but have quantities that give nothing.
  exec("insert into attachment (attNr, attMailNr, attItem, attQty) values (1, 1, '1', '2'), (2, 1, '2', '1'), "
       "(3, 2, '1', '7'), (4, 3, '1', '7'), (5, 4, '1', '7'), (6, 1, '1', 'abc'), (7, 1, '1', '0')");
  exec("insert into delivery (delTo, delToIsAccount, delItem, delQty, delServer) values "
       "('Alice', 0, '2', 4, 'T1'), ('alice', 1, '1', 9, 'T1'), ('Alice', 0, '1', 9, 'T2')");

  check_mail(0);
  EXPECT_TRUE(settle());
  // The local variable hides the fixture's method of the same name even in its own initialiser,
  // hence the this->.
  const std::deque<std::string> lines = this->lines(0);
  EXPECT_EQ(2, held(0, SWORD)) << "two swords from Bob, nothing else";
  EXPECT_EQ(1 + 4, held(0, LONGSWORD));
  EXPECT_EQ(1, count_holding(lines, "M You have received a priority item from Bob: " + wl.get_full_name(SWORD) +
                                        " (qty 2)"));
  EXPECT_EQ(1, count_holding(lines, "M You have received a priority item from Bob: " +
                                        wl.get_full_name(LONGSWORD) + " (qty 1)"));
  EXPECT_EQ(1, count_holding(lines, "M You have received a priority item from the delivery bot: " +
                                        wl.get_full_name(LONGSWORD) + " (qty 4)"));
  // The three messages above are the only ones: a message for any other row would raise this
  // count.
  EXPECT_EQ(3, count_holding(lines, "M You have received a priority item"));
  EXPECT_EQ((Rows{{"1", "1"}, {"2", "1"}, {"3", "0"}, {"4", "0"}, {"5", "0"}, {"6", "0"}, {"7", "0"}}),
            test_mariadb().rows("select attNr, attReceived from attachment order by attNr"))
      << "a quantity that gives nothing leaves its row waiting";
  EXPECT_EQ((Rows{{"1"}, {"0"}, {"0"}}), test_mariadb().rows("select delReceived from delivery order by delNr"));

  // The second look finds the given rows marked and the waiting ones still there; it must neither
  // give again nor repeat the log lines checked below.
  check_mail(0);
  EXPECT_TRUE(settle());
  EXPECT_EQ(2, held(0, SWORD)) << "nothing twice";
  EXPECT_EQ(5, held(0, LONGSWORD));
  EXPECT_EQ(1, log_count("attachment 6 waits as it stands: its quantity [abc] is no whole number")) << "said once";
  EXPECT_EQ(1, log_count("attachment 7 waits as it stands: its quantity [0] is no whole number"));
}

// With tracing on, each row read for the character is traced as it stands, whether it gives
// something or waits; the rows of others are not read.
TEST_F(PlayerMerchantsAndMail, EachRowReadIsTracedAsItStands) {
  trace_path = dir.file("trace.txt");
  trace_on = true;
  const TraceScope run("mail test");  // the whole run's scope, as the server's main holds it
  join_account(0, "Alice", "alice");
  // Bert's mail, with attachment 8 and delivery 6, is there to show that another character's rows
  // leave no trace line.
  exec("insert into mail (mailNr, mailTo, mailFrom, mailServer, mailPriority) values "
       "(1, 'Alice', 'Bob', 'T1', 1), (2, 'Bert', 'Bob', 'T1', 1)");
  exec("insert into attachment (attNr, attMailNr, attItem, attQty) values (4, 1, '1', ' 2'), (7, 1, '2', 'abc'), "
       "(8, 2, '1', '3')");
  exec("insert into delivery (delNr, delTo, delToIsAccount, delItem, delQty, delServer) values "
       "(5, 'Alice', 0, '2', 4, 'T1'), (6, 'Bert', 0, '2', 4, 'T1')");

  check_mail(0);
  EXPECT_TRUE(settle());
  const std::string trace = slurp(trace_path);
  // In these lines i is the item's code, q the quantity as read and f the sender. The text ' 2' is
  // traced as 2, and 'abc', which is no number, as 0.
  for (const char* line : {"* check mail : found a row: i=1 q=2 f=Bob at_nr=4",
                           "* check mail : found a row: i=2 q=0 f=Bob at_nr=7",
                           "* check mail : found a row: i=2 q=4 del_nr=5"})
    EXPECT_EQ(1, count_lines_holding(trace, line)) << line << "\n" << trace;
  EXPECT_EQ(3, count_lines_holding(trace, "found a row")) << trace;
  EXPECT_EQ(2, held(0, SWORD));
  EXPECT_EQ(4, held(0, LONGSWORD));
}

// The rows come from the outside mail service, in text columns: what plainly means a whole
// number is read as one; a row that still cannot be handed out as it stands (a quantity
// that is no whole number, an item the server does not know, one with the bank's mark, one
// whose name would break its line in the files) waits, unmarked, said once in the log.
TEST_F(PlayerMerchantsAndMail, MailRowsAreReadAsTheyPlainlyStandAndTheRestWait) {
  const Item UNKNOWN(0x1ff);
  ASSERT_EQ(nullptr, wl.get_def(UNKNOWN)) << "the case of an item the server does not know";
  // All three are SWORD's code 0x1 with one high bit added: 0x10000000 for no-drop, 0x08000000 for
  // cursed, 0x40000000 for the bank's mark. Inventories count them apart from the plain sword.
  const Item NO_DROP_SWORD(0x10000001), CURSED_SWORD(0x08000001), BANKED_SWORD(0x40000001);
  Item named_sword(SWORD);
  // In a row's text the name follows the code after two dots, so "1..Old_Blade" must give an item
  // equal to this one.
  named_sword.name = "Old_Blade";
  struct Case {
    const char* label;
    std::string item, quantity;
    bool given;
  };
  // A case's place in this table, counted from 1, becomes its attachment number. The line break
  // case is the 21st, and a check below names attachment 21 outright: a case put in before it
  // shifts that number.
  const Case cases[] = {
      {"a blank before", "1", " 7", true},
      {"a blank after", "1", "7 ", true},
      {"a plus sign", "1", "+7", true},
      {"tabs and a line end", "1", "\t7\r\n", true},
      {"leading zeros", "1", "007", true},
      {"a decimal point", "1", "7.0", false},
      {"an exponent", "1", "1e1", false},
      {"hexadecimal", "1", "0x7", false},
      {"two numbers", "1", "7 7", false},
      {"a blank after the sign", "1", "+ 7", false},
      {"a sign alone", "1", "+", false},
      {"nothing", "1", "", false},
      {"below one", "1", "-7", false},
      {"zero", "1", "0", false},
      {"past the int range", "1", "2147483648", false},
      {"no-drop", "10000001", "1", true},
      {"cursed", "8000001", "1", true},
      {"a name", "1..Old_Blade", "1", true},
      {"the bank's mark", "40000001", "1", false},
      {"an unknown item", "1ff", "1", false},
      {"a line break in the name", "1..Bad\nITEM=100", "1", false},
  };
  join_account(0, "Alice", "alice");
  exec("insert into mail (mailNr, mailTo, mailFrom, mailServer, mailPriority) values (1, 'Alice', 'Bob', 'T1', 1)");
  int number = 0;
  // The texts go between the quotes as they are, so a case must not itself hold a quote or a
  // backslash.
  for (const Case& c : cases)
    exec("insert into attachment (attNr, attMailNr, attItem, attQty) values (" + std::to_string(++number) + ", 1, '" +
         c.item + "', '" + c.quantity + "')");
  // A delivery to the character is read the same way.
  exec("insert into delivery (delNr, delTo, delToIsAccount, delItem, delQty, delServer) values "
       "(1, 'Alice', 0, '40000001', 2, 'T1'), (2, 'Alice', 0, '1', 3, 'T1')");

  // The second run is the real test of marking and of the log: a given row must not be given
  // twice, and a waiting one, though still unmarked, must not be logged again.
  for (int run = 0; run < 2; ++run) {
    check_mail(0);
    EXPECT_TRUE(settle());
  }
  number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string nr = std::to_string(++number);
    EXPECT_EQ(c.given ? "1" : "0", test_mariadb().value("select attReceived from attachment where attNr=" + nr));
    // The word after the number keeps the counts apart: "attachment 1 waits" is not found in
    // "attachment 12 waits".
    EXPECT_EQ(c.given ? 0 : 1, log_count("attachment " + nr + " waits as it stands")) << log();
  }
  // The first five cases each give 7 plain swords and delivery 2 gives 3, together 38. The marked
  // and named swords are counted on their own below.
  EXPECT_EQ(5 * 7 + 3, held(0, SWORD));
  EXPECT_EQ(1, held(0, NO_DROP_SWORD));
  EXPECT_EQ(1, held(0, CURSED_SWORD));
  EXPECT_EQ(1, held(0, named_sword));
  EXPECT_EQ(0, held(0, BANKED_SWORD));
  EXPECT_EQ(0, player_inventories[0].count_in_bank()) << "nothing put in his bank";
  EXPECT_EQ((Rows{{"1", "0"}, {"2", "1"}}), test_mariadb().rows("select delNr, delReceived from delivery order by delNr"));
  EXPECT_EQ(1, log_count("delivery 1 waits as it stands: its item [40000001] carries the bank's mark"));
  EXPECT_EQ(1, log_count("attachment 21 waits as it stands: its item's name holds a control byte"));
  EXPECT_EQ("0", test_mariadb().value("select count(*) from moveReceipt")) << "every claim settled, none left over";
}

TEST_F(PlayerMerchantsAndMail, AFloodOfAttachmentsArrivesFiftyAMinute) {
  join_account(0, "Alice", "alice");
  exec("insert into mail (mailNr, mailTo, mailFrom, mailServer, mailPriority) values (1, 'Alice', 'Bob', 'T1', 1)");
  std::string values;
  // The rows carry no attNr, so the database numbers them itself.
  for (int i = 0; i < 120; ++i) values += std::string(i ? "," : "") + "(1, '1', '1')";
  exec("insert into attachment (attMailNr, attItem, attQty) values " + values);
  // Totals after each look: 50, then 100, then the last 20 make 120. What goes beyond fifty stays
  // unmarked until the next call of check_mail.
  const int expected[] = {50, 100, 120};
  for (int wanted : expected) {
    check_mail(0);
    EXPECT_TRUE(settle());
    EXPECT_EQ(wanted, held(0, SWORD));
  }
}

TEST_F(PlayerMerchantsAndMail, WithoutADatabaseNothingIsDoneAndTheRegistryStillAnswers) {
  join_account(0, "Alice", "alice");
  merchant(730, "Alice's gear", "Alice").inventory->add(TOKEN, 3);
  exec("insert into mail (mailNr, mailTo, mailFrom, mailServer, mailPriority) values (1, 'Alice', 'Bob', 'T1', 1)");
  exec("insert into attachment (attMailNr, attItem, attQty) values (1, '1', '1')");
  // Only the game's connection is closed: the rows are put in beforehand, and the test's own
  // connection still reads the attachment at the end.
  close_database();
  platform::set_fake_calendar_time(SUNDAY_MIDNIGHT);
  check_mail(0);
  EXPECT_TRUE(settle());
  check_player_merchant_subscriptions();
  EXPECT_TRUE(settle());
  dump_player_merchants_to_db();
  EXPECT_TRUE(settle());
  EXPECT_EQ(0, held(0, SWORD));
  // It is Sunday and the owner has tokens, but whether he subscribes cannot be asked without the
  // database, so nothing is taken.
  EXPECT_EQ(3, monsters.get_by_id(730)->inventory->get_qty(TOKEN));
  EXPECT_EQ(1, count_player_merchants_named("Alice"));
  EXPECT_EQ((Rows{{"0"}}), test_mariadb().rows("select attReceived from attachment"));
}

}  // namespace
