// The trade lists: what one pick takes, what it refuses and why, what it changes of the
// inventory, and the basket, price and pile lines that go out, against a scripted peer.
// A pick is handed in as the list's choice (trade_pick); the price entry and the ignored
// keys go through the main loop's passes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/dispatch_state.h"
#include "client/input_devices.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/item_messages.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "display/display.h"
#include "display/trade_modes.h"
#include "tests/client/input_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// From the bundled item tables: prices 1, 1, 30, 300, 15 and 100 (sell prices a tenth).
const Item GOLD(0x100), ARROW(0xa0), POTION(0xd0), WAND(0xe0), INGOT(0x118), ADAMANT(0x44f), RING(0x53);
// HEALING is a service: it is paid for but never put in the inventory. FINISHED is no real item;
// its code -1 is the choice that leaves the list, and picking it ends the trade.
const Item HEALING(0x10b), FINISHED(-1);
const int ENTER = make_key(scan::ENTER, '\r'), SPACE = make_key(scan::SPACE, ' '), TAB = make_key(scan::TAB, '\t');
const int ESC = make_key(scan::ESC, 27), EQUALS = make_key(scan::EQUALS, '=');
const int MINUS = make_key(scan::MINUS, '-'), BACKSPACE = make_key(scan::BACKSPACE, 8);
// Shows up as the 150 in the basket lines expected below.
constexpr int MERCHANT_ID = 150;

int digit(char c) { return make_key(c == '0' ? scan::DIGIT_0 : scan::DIGIT_0 + (c - '0'), c); }

// Sets up a trade without a server message: open() fills the dispatch state, list() adds the
// goods, pick() hands one choice to trade_pick, and told() and lines_sent() show what came of it.
// The inventory, the selection list and the basket are shared state that a pick changes together,
// so the tests check them side by side.
class TradeModes : public InputTest {
 protected:
  TradeModes() { trade_basket.clear(); }
  // The player and the basket are globals that outlive a test. Spells, class, level, dungeon
  // master status or skills left behind would change which picks the next test sees refused.
  ~TradeModes() override {
    trade_basket.clear();
    me.known_spells.clear();
    me.cls = 0;
    me.lvl = 1;
    me.dm = false;
    for (float& s : me.skills) s = 0;
  }

  // A trade of a kind with the merchant, in a currency, its list opened in `mode`.
  void open(int mode, char kind, const Item& currency = GOLD, int container = 0) {
    dispatch.trade_kind = kind;
    dispatch.trade_partner_id = MERCHANT_ID;
    dispatch.trade_currency = currency;
    dispatch.trade_is_container = container;
    // A test may open a second trade, and its balance has to start from zero.
    dispatch.trade_balance = 0;
    gc_interface_mode = mode;
    d.curr_display = 1;
  }
  // An entry of the trade list: an item, its quantity (-1 without limit) and its price.
  void list(const Item& item, int quantity, int price = 1) {
    // The entry is added with quantity 1 and then overwritten, so that -1 can mean unlimited
    // stock. The price goes into the entry's slot field, which is where the price entry tests read
    // it back.
    selection_list.add(item, 1, price, true)->quantity = quantity;
  }
  // Puts the key into input_state before the call, because the quantity taken depends on the key
  // that chose the item: Tab can take the whole pile where Enter takes one. The mode passed on is
  // the current one, so open() must have run first.
  void pick(const Item& item, int key = ENTER, bool shift = false) {
    InputState& in = input_state;
    in.key = key;
    in.key_character = key_char(key);
    in.key_scancode = key_scancode(key);
    // Shift is read from the input device, so it is set or let go on each pick; otherwise a
    // shifted pick would carry over into the next one.
    if (shift)
      input_.hold(scan::LSHIFT);
    else
      input_.release(scan::LSHIFT);
    trade_pick(gc_interface_mode, item);
  }
  // The messages since the last call.
  std::vector<std::string> told() {
    std::vector<std::string> out;
    // The swap empties the display's log, so a later check cannot be satisfied by an older
    // message.
    out.swap(display_.messages);
    return out;
  }
  // Each key gets its own pass through the main loop, so it is handled before the next one is
  // typed.
  void keys(const std::vector<int>& typed) {
    for (int k : typed) {
      input_.key(k);
      pass();
    }
  }
};

// ---- How many one pick takes, seen in the basket line the end of the trade sends. ----

struct QuantityCase {
  // One pick and the line it should send. In "j d0 10 150 1 0 1" the fields are the item code in
  // hex, the quantity, the partner, 1 for taking or 0 for giving, 1 for a bank trade, and 1 for a
  // trade with a merchant as against a bank or a transfer.
  const char* name;
  char kind;
  Item item;
  int listed;
  int key;
  bool shift;
  std::string basket;  // the first line sent
};

// googletest calls this to print a parameter in its output; without it the struct would be shown
// as raw bytes.
void PrintTo(const QuantityCase& c, std::ostream* os) { *os << c.name; }

class Quantity : public TradeModes, public ::testing::WithParamInterface<QuantityCase> {};

TEST_P(Quantity, OnePickTakes) {
  const QuantityCase& c = GetParam();
  // Marks the ingot as a reagent, so that a plain pick takes it by the hundred.
  wl.defs[get_base_code(INGOT)]->usability = 'a';
  // Far more than any case costs at a price of 1, so money never limits the quantity.
  inventory.add(GOLD, 100000);
  open(BUY, c.kind);
  if (c.kind == 'B') {
    // Vault goods live in the inventory under their banked code. The inventory and the list need
    // the same amount, because a withdrawal takes from both.
    inventory.add(put_in_bank(c.item), c.listed);
    list(put_in_bank(c.item), c.listed);
  } else {
    list(c.item, c.listed);
    list(ARROW, -1);  // the list never runs out
  }
  // A withdrawal is picked by its banked code, yet the basket line names the plain item: d0 for a
  // potion.
  pick(c.kind == 'B' ? put_in_bank(c.item) : c.item, c.key, c.shift);
  if (gc_interface_mode == BUY) pick(FINISHED, ESC);  // an emptied vault has ended it
  EXPECT_EQ((Lines{c.basket, "j 0 0 0 0 0 0"}), lines_sent()) << display_.transcript();
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

// A plain pick takes 1, or 100 of a reagent, or 1000 coins, and Shift takes more: ten potions
// instead of one. The stock cuts the amount, so a shifted pick from 250 ingots takes 250 and one
// from 2500 coins takes 2500. Tab takes the whole pile from a transfer or the vault, but only one
// at a merchant.
INSTANTIATE_TEST_SUITE_P(
    Client, Quantity,
    ::testing::Values(QuantityCase{"One", 'w', POTION, 20, ENTER, false, "j d0 1 150 1 0 1"},
                      QuantityCase{"ShiftTakesTen", 'w', POTION, 20, SPACE, true, "j d0 10 150 1 0 1"},
                      QuantityCase{"CutToTheStock", 'w', POTION, 4, ENTER, true, "j d0 4 150 1 0 1"},
                      QuantityCase{"UnlimitedStock", 'w', POTION, -1, ENTER, true, "j d0 10 150 1 0 1"},
                      QuantityCase{"ReagentsByTheHundred", 'w', INGOT, 500, ENTER, false, "j 118 100 150 1 0 1"},
                      QuantityCase{"ReagentsShifted", 'w', INGOT, 250, ENTER, true, "j 118 250 150 1 0 1"},
                      QuantityCase{"TabIsOneAtAMerchant", 'w', POTION, 7, TAB, false, "j d0 1 150 1 0 1"},
                      QuantityCase{"TabTakesAllOfATransfer", 'P', POTION, 7, TAB, false, "j d0 7 150 1 0 0"},
                      QuantityCase{"CoinsByTheThousand", 'B', GOLD, 5000, ENTER, false, "j 100 1000 150 1 1 0"},
                      QuantityCase{"ShiftedCoinsCutToTheVault", 'B', GOLD, 2500, ENTER, true, "j 100 2500 150 1 1 0"},
                      QuantityCase{"TabEmptiesTheVault", 'B', POTION, 12, TAB, false, "j d0 12 150 1 1 0"}),
    [](const ::testing::TestParamInfo<QuantityCase>& info) { return std::string(info.param.name); });

// ---- Buying. ----

TEST_F(TradeModes, WhatCannotBePaidForChangesNothing) {
  inventory.add(GOLD, 40);
  open(BUY, 'w');
  list(POTION, 5, 10);
  pick(POTION, ENTER, true);  // ten, cut to the five there are: 50
  EXPECT_EQ(Lines{"You can't afford that!"}, told());
  // The pick is refused as a whole and not trimmed to the four potions that 40 gold would pay for.
  EXPECT_EQ(40, inventory.get_qty(GOLD));
  EXPECT_EQ(0, inventory.get_qty(POTION));
  EXPECT_EQ(5, selection_list.get_qty(POTION));
  EXPECT_EQ(0, trade_basket.count);
  EXPECT_EQ(BUY, gc_interface_mode);
}

TEST_F(TradeModes, ABuyPaysAndTheLastOneEndsTheTrade) {
  inventory.add(GOLD, 100);
  open(BUY, 'w');
  list(POTION, 2, 30);
  pick(POTION);
  EXPECT_EQ(Lines{"You bought the " + wl.get_full_name(POTION) + "! (x1)"}, told());
  EXPECT_EQ(70, inventory.get_qty(GOLD));
  EXPECT_EQ(1, inventory.get_qty(POTION));
  EXPECT_EQ(1, selection_list.get_qty(POTION));
  // The balance is seen from the player's side: buying lowers it and selling raises it.
  EXPECT_EQ(-30, dispatch.trade_balance);
  EXPECT_EQ(BUY, gc_interface_mode);
  // Picks only gather in the basket; nothing goes to the server while the trade is open.
  EXPECT_TRUE(lines_sent().empty());

  pick(POTION);
  EXPECT_EQ((Lines{"You bought the " + wl.get_full_name(POTION) + "! (x1)", "Merchant's inventory is empty!"}),
            told());
  EXPECT_EQ(40, inventory.get_qty(GOLD));
  EXPECT_EQ(NORMAL, gc_interface_mode);
  EXPECT_EQ(1, display_.count("close_side_list"));
  EXPECT_EQ(0, selection_list.count);
  // Both picks of the potion are merged into one line with quantity 2, and the line of zeros
  // closes the trade.
  EXPECT_EQ((Lines{"j d0 2 150 1 0 1", "j 0 0 0 0 0 0"}), lines_sent());
  EXPECT_EQ(0, dispatch.trade_balance);  // the next trade starts from nothing
}

TEST_F(TradeModes, AContainerRunsEmptyAndServicesStayOutOfTheInventory) {
  // The last argument marks the partner as a container, which changes the name in the closing
  // message. The price of 0 lets an empty purse take the wand.
  open(BUY, 'P', GOLD, 1);
  list(WAND, 1, 0);
  pick(WAND);
  EXPECT_EQ((Lines{"You transferred the " + wl.get_full_name(WAND) + "! (x1)", "Container's inventory is empty!"}),
            told());
  EXPECT_EQ(1, inventory.get_qty(WAND));
  EXPECT_EQ((Lines{"j e0 1 150 1 0 0", "j 0 0 0 0 0 0"}), lines_sent());

  inventory.add(GOLD, 100);
  open(BUY, 'h');
  list(HEALING, 1, 50);
  pick(HEALING);
  EXPECT_EQ(Lines{"You bought the " + wl.get_full_name(HEALING) + "! (x1)"}, told());  // and nothing more
  // The service costs its 50 gold and is reported to the server, but no item appears in the
  // inventory.
  EXPECT_EQ(0, inventory.get_qty(HEALING));
  EXPECT_EQ(50, inventory.get_qty(GOLD));
  EXPECT_EQ(NORMAL, gc_interface_mode);
  EXPECT_EQ((Lines{"j 10b 1 150 1 0 1", "j 0 0 0 0 0 0"}), lines_sent());
}

TEST_F(TradeModes, WithdrawingTheLastOfTheVaultEndsTheTrade) {
  inventory.add(put_in_bank(POTION), 3);
  inventory.add(put_in_bank(WAND), 1);
  open(BUY, 'B');
  list(put_in_bank(POTION), 3);
  list(put_in_bank(WAND), 1);
  // Enter moves one potion out of the vault: the plain stack grows to 1, while the banked stack
  // and the list both drop to 2.
  pick(put_in_bank(POTION));
  EXPECT_EQ(1, inventory.get_qty(POTION));
  EXPECT_EQ(2, inventory.get_qty(put_in_bank(POTION)));
  EXPECT_EQ(2, selection_list.get_qty(put_in_bank(POTION)));
  pick(put_in_bank(WAND));
  EXPECT_EQ(1, selection_list.count);  // built again from what the vault holds
  EXPECT_EQ(BUY, gc_interface_mode);
  // Tab takes the two potions still banked. With the wand already out, the vault is empty and the
  // trade ends without a finishing pick.
  pick(put_in_bank(POTION), TAB);
  EXPECT_EQ("You have nothing left in your bank vault!", told().back());
  EXPECT_EQ(3, inventory.get_qty(POTION));
  EXPECT_EQ(0, inventory.count_in_bank());
  EXPECT_EQ(NORMAL, gc_interface_mode);
  // The potion's two withdrawals, 1 and then 2, go out as a single line of 3.
  EXPECT_EQ((Lines{"j d0 3 150 1 1 0", "j e0 1 150 1 1 0", "j 0 0 0 0 0 0"}), lines_sent());
}

// The refusals of a pick, each with the conditions that bring it and the ones before it
// out of the way; a refused pick changes nothing and the trade stays open.
struct RefusalCase {
  // A null prepare leaves the fixture as it is. The price matters against the 100 gold the fixture
  // gives, and -1 marks an item that money cannot buy.
  const char* name;
  std::function<void()> prepare;
  Item item;
  int price;
  const char* told;  // "" when the pick goes through
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusal : public TradeModes, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  // The starting player passes each check that a case does not deliberately break, so a refusal
  // can be pinned to one condition.
  Refusal() {
    // spark: level 1, needs 10 in elementalism; blaze: level 10, needs spark; roar:
    // warriors only.
    use_spells(spell_line(1, "spark", 1, "m", 'm', "elementalism", 10, 4, 1000, "none") +
               spell_line(2, "blaze", 10, "m", 'm', "elementalism", 0, 4, 1000, "none") +
               spell_line(3, "roar", 1, "w", 'r', "soldiering", 0, 4, 1000, "none"));
    // Rows are indexed by spell number, so this is blaze: whoever wants its scroll must already
    // know spark.
    spells.rows[2].req = "spark";
    me.cls = static_cast<short>(sc.get_class_nr('m'));
    // Level 5 is enough for spark, which needs 1, and too low for blaze, which needs 10.
    me.lvl = 5;
    // Exactly the skill spark asks for: 10 passes, and the case that lowers it to 9.5 is refused.
    me.set_skill(sc.get_skill_nr("elementalism"), 10);
    // The gold takes one of the three places, so two more kinds of item fill the inventory.
    common_config.set("max_inventory", 3);
    inventory.add(GOLD, 100);
  }
};

// The spell number is part of the item code, so scrolls of different spells are different items.
Item scroll_of(int spell) { return make_code(1309, 0, 0, spell); }

// With the gold already held this makes three kinds, the limit set by the fixture; a fourth kind
// no longer fits, but more of a held kind does.
void fill_inventory() {
  inventory.add(ARROW, 1);
  inventory.add(RING, 1);
}

TEST_P(Refusal, RefusedInOrder) {
  const RefusalCase& c = GetParam();
  // Runs before the trade opens and before the counts below are taken, since a case may empty or
  // fill the inventory.
  if (c.prepare) c.prepare();
  open(BUY, 'w');
  list(c.item, 5, c.price);
  const int held = inventory.count_visible(), gold = inventory.get_qty(GOLD);
  pick(c.item);
  EXPECT_EQ(BUY, gc_interface_mode);
  // An empty text means the pick has to succeed, which one item in the basket proves.
  if (!*c.told) {
    EXPECT_EQ(1, trade_basket.get_qty(c.item)) << display_.transcript();
    return;
  }
  // Exactly one message: the first check that fails ends the pick, even where later ones would
  // fail too.
  EXPECT_EQ(Lines{c.told}, told());
  EXPECT_EQ(0, trade_basket.count);
  EXPECT_EQ(held, inventory.count_visible());
  EXPECT_EQ(gold, inventory.get_qty(GOLD));
  EXPECT_EQ(5, selection_list.get_qty(c.item));
}

// Several cases break two rules at once to fix the order of the checks. The trade-only item is
// offered to a player without gold, and the blaze scroll to a level 5 player who lacks spark: the
// missing spell is named before the level. The level counts only while PLAYER_LEVELS is on. The
// limit on the inventory spares items already held, dungeon masters and services.
INSTANTIATE_TEST_SUITE_P(
    Client, Refusal,
    ::testing::Values(
        RefusalCase{"TradeOnlyBeforeMoney", [] { inventory.clear(); }, POTION, -1,
                    "This item is for trade only and cannot be bought."},
        RefusalCase{"TooDear", nullptr, POTION, 101, "You can't afford that!"},
        RefusalCase{"WrongClassBeforeAllElse", [] { PLAYER_LEVELS = true; }, scroll_of(3), 10, "Incorrect Class!"},
        RefusalCase{"UnknownRequirementBeforeLevel", [] { PLAYER_LEVELS = true; }, scroll_of(2), 10,
                    "Requires knowledge of 'spark'!"},
        RefusalCase{"LevelTooLow", [] { PLAYER_LEVELS = true; me.learn_spell(1); }, scroll_of(2), 10,
                    "Requires level 10!"},
        RefusalCase{"LevelsNotInForce", [] { me.learn_spell(1); }, scroll_of(2), 10, ""},
        RefusalCase{"SkillTooLow", [] { me.set_skill(sc.get_skill_nr("elementalism"), 9.5f); }, scroll_of(1), 10,
                    "Requires 10 skill in elementalism!"},
        RefusalCase{"AlreadyKnown", [] { me.learn_spell(1); }, scroll_of(1), 10, "You already have this spell/ability!"},
        RefusalCase{"InventoryFull", fill_inventory, POTION, 1, "Your inventory is full!"},
        RefusalCase{"FullButAlreadyHeld", [] { fill_inventory(); inventory.add(POTION, 1); }, POTION, 1, ""},
        RefusalCase{"FullButADungeonMaster", [] { fill_inventory(); me.dm = true; }, POTION, 1, ""},
        RefusalCase{"FullButAService", fill_inventory, HEALING, 1, ""}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// ---- Selling, banking, handing over. ----

TEST_F(TradeModes, ASalePaysInTheTradesCurrency) {
  inventory.add(POTION, 2);
  inventory.add(WAND, 1);
  open(SELL, 'm');
  // Fills the list from what the inventory holds, so the items have to be added first.
  construct_trade_list(selection_list, 'm', 0, 0);
  pick(POTION, SPACE);
  // A potion is priced at 30 and sells for a tenth of that, 3 gold.
  EXPECT_EQ(Lines{"You sold the " + wl.get_full_name(POTION) + " (x1) for 3 gp!"}, told());
  EXPECT_EQ(3, inventory.get_qty(GOLD));
  EXPECT_EQ(1, selection_list.get_qty(POTION));
  EXPECT_EQ(3, dispatch.trade_balance);

  // From here the trade pays in another currency. The wand, priced at 300, brings 30 pieces of it,
  // and the message leaves out the amount in gp.
  dispatch.trade_currency = ADAMANT;
  pick(WAND);
  EXPECT_EQ(Lines{"You sold the " + wl.get_full_name(WAND) + " (x1)!"}, told());
  EXPECT_EQ(30, inventory.get_qty(ADAMANT));
  EXPECT_EQ(SELL, gc_interface_mode);  // a potion is left to sell
  EXPECT_EQ(1, selection_list.count);
}

TEST_F(TradeModes, WhatIsReadiedIsNotForSale) {
  inventory.add(RING, 3);
  // Both ring slots hold the same kind, so two of the three rings count as readied.
  me.ring1 = me.ring2 = RING;
  open(SELL, 'P');
  list(RING, 3);
  pick(RING, TAB);  // two are worn: one is left to give
  EXPECT_EQ(Lines{"You transferred the " + wl.get_full_name(RING) + "! (x1)"}, told());
  EXPECT_EQ(2, inventory.get_qty(RING));
  // Only the two worn rings are left, so nothing can be given. The refusal leaves inventory and
  // list at 2 and the basket with the one ring from before.
  pick(RING);
  EXPECT_EQ(Lines{"You can't sell or bank what you have readied!"}, told());
  EXPECT_EQ(2, inventory.get_qty(RING));
  EXPECT_EQ(2, selection_list.get_qty(RING));
  EXPECT_EQ(1, trade_basket.get_qty(RING));
}

TEST_F(TradeModes, AFullBankTakesOnlyWhatItHoldsAlready) {
  // The limit counts kinds of item, not pieces: the banked wand fills the vault, yet a second wand
  // joins its stack while a potion would need a new place.
  common_config.set("max_banked_items", 1);
  inventory.add(put_in_bank(WAND), 1);
  inventory.add(POTION, 2);
  inventory.add(WAND, 1);
  open(SELL, 'B');
  construct_trade_list(selection_list, 'B', 0, 0);
  pick(POTION);
  EXPECT_EQ(Lines{"Your bank is full!"}, told());
  EXPECT_EQ(2, inventory.get_qty(POTION));
  EXPECT_EQ(0, trade_basket.count);
  pick(WAND);
  EXPECT_EQ(Lines{"You banked the " + wl.get_full_name(WAND) + "! (x1)"}, told());
  EXPECT_EQ(2, inventory.get_qty(put_in_bank(WAND)));
  EXPECT_EQ(0, inventory.get_qty(WAND));
  // A dungeon master is not bound by the limit. Tab banks both potions, and as the wand is gone
  // already, nothing is left and the trade closes itself.
  me.dm = true;
  pick(POTION, TAB);
  EXPECT_EQ("You have nothing left to bank!", told().back());
  EXPECT_EQ(NORMAL, gc_interface_mode);
  EXPECT_EQ((Lines{"j e0 1 150 0 1 0", "j d0 2 150 0 1 0", "j 0 0 0 0 0 0"}), lines_sent());
}

// The closing message and the flags of the basket line both depend on the kind of trade, so each
// kind gets a row.
struct LastSaleCase {
  const char* name;
  char kind;
  const char* told;
  std::string basket;
};

void PrintTo(const LastSaleCase& c, std::ostream* os) { *os << c.name; }

class LastSale : public TradeModes, public ::testing::WithParamInterface<LastSaleCase> {};

TEST_P(LastSale, EndsTheTradeWithItsText) {
  const LastSaleCase& c = GetParam();
  inventory.add(POTION, 1);
  open(SELL, c.kind);
  // The only item in both the inventory and the list, so the one pick uses it up and ends the
  // trade.
  list(POTION, 1);
  pick(POTION);
  // The sale reports itself first; the closing text is the last message.
  EXPECT_EQ(c.told, told().back());
  EXPECT_EQ(NORMAL, gc_interface_mode);
  EXPECT_EQ((Lines{c.basket, "j 0 0 0 0 0 0"}), lines_sent());
}

INSTANTIATE_TEST_SUITE_P(
    Client, LastSale,
    ::testing::Values(LastSaleCase{"Merchant", 'm', "You have no more items that this merchant needs!", "j d0 1 150 0 0 1"},
                      LastSaleCase{"Bank", 'B', "You have nothing left to bank!", "j d0 1 150 0 1 0"},
                      LastSaleCase{"Transfer", 'P', "You have nothing left to transfer!", "j d0 1 150 0 0 0"}),
    [](const ::testing::TestParamInfo<LastSaleCase>& info) { return std::string(info.param.name); });

// ---- The end of a trade, the price entry and the pile list, through the main loop. ----

TEST_F(TradeModes, FinishingSendsTheBasketAndClosesTheList) {
  inventory.add(POTION, 4);
  open(SELL, 'm');
  construct_trade_list(selection_list, 'm', 0, 0);
  pick(POTION);
  // Three potions are still unsold, so it is this choice that ends the trade and sends the basket.
  pick(FINISHED, ESC);
  EXPECT_EQ("Finished!", told().back());
  EXPECT_EQ(NORMAL, gc_interface_mode);
  EXPECT_EQ(1, display_.count("close_side_list"));
  EXPECT_EQ(0, selection_list.count);
  EXPECT_EQ((Lines{"j d0 1 150 0 0 1", "j 0 0 0 0 0 0"}), lines_sent());
}

// Keys typed at an open shop list, the lines they should send, and the price the list shows
// afterwards. An empty told means that no message is checked.
struct PriceCase {
  const char* name;
  std::vector<int> keys;
  Lines sent;
  const char* told;
  int price_after;
};

void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class PriceEntry : public TradeModes, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PriceEntry, TypedIntoTheOwnShop) {
  const PriceCase& c = GetParam();
  // Taking in a trade of kind 'P' is the player's own shop here, the setting in which '=' opens
  // the price entry.
  open(BUY, 'P');
  list(WAND, 1, 300);
  // The price typed is for the highlighted row; no item is picked.
  display_.highlighted = WAND;
  keys(c.keys);
  EXPECT_EQ(c.sent, lines_sent());
  if (*c.told) {
    EXPECT_TRUE(display_.said(c.told)) << display_.transcript();
  }
  EXPECT_EQ(c.price_after, selection_list.get_slot(WAND));
  // Confirming or cancelling a price ends only the entry, and the list stays open.
  EXPECT_EQ(BUY, gc_interface_mode);
  EXPECT_FALSE(input_state.price_entry);
}

// A minus counts only as the first character, so 5, minus, 3 gives 53. Backspace removes the last
// digit: 71 becomes 7, then 72. Of the twelve nines typed ten are kept, and that number is held to
// 2147483647, the largest 32-bit int. Escape sends nothing and leaves the price at 300.
INSTANTIATE_TEST_SUITE_P(
    Client, PriceEntry,
    ::testing::Values(
        PriceCase{"Negative", {EQUALS, MINUS, digit('5'), ENTER}, {"T /sp e0 -5"}, "", -5},
        PriceCase{"MinusAfterADigitIgnored", {EQUALS, digit('5'), MINUS, digit('3'), ENTER}, {"T /sp e0 53"}, "", 53},
        PriceCase{"Backspace", {EQUALS, digit('7'), digit('1'), BACKSPACE, digit('2'), ENTER}, {"T /sp e0 72"}, "", 72},
        PriceCase{"LettersIgnored", {EQUALS, make_key(scan::A, 'a'), digit('9'), ENTER}, {"T /sp e0 9"}, "", 9},
        PriceCase{"TenCharactersHeldInRange",
                  {EQUALS, digit('9'), digit('9'), digit('9'), digit('9'), digit('9'), digit('9'), digit('9'),
                   digit('9'), digit('9'), digit('9'), digit('9'), digit('9'), ENTER},
                  {"T /sp e0 2147483647"}, "", 2147483647},
        PriceCase{"Cancelled", {EQUALS, digit('5'), ESC}, {}, "Cancelled!", 300}),
    [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

// The same keys at a merchant must not start a price entry: no prompt is drawn, no line is sent
// and the trade stays open.
TEST_F(TradeModes, EqualsIsNoPickOutsideTheOwnShop) {
  inventory.add(GOLD, 100);
  open(BUY, 'w');
  list(POTION, 3, 10);
  display_.highlighted = POTION;
  keys({EQUALS, digit('5'), ENTER});
  EXPECT_FALSE(input_state.price_entry);
  EXPECT_TRUE(lines_sent().empty());
  EXPECT_EQ(BUY, gc_interface_mode);
  EXPECT_EQ(0, display_.count("draw_input_line Setting price: "));
}

TEST_F(TradeModes, APilePickNamesItsCellAndLevel) {
  // "U @ <level> 100 <x> <y>" opened the list.
  dispatch.trade_kind = '@';
  // For a pile the trade fields are reused: the partner id holds the level, and the next two hold
  // x and y. The request "h 6 7 1 d0" therefore reads x 6, y 7, level 1 and the item.
  dispatch.trade_partner_id = 1;
  dispatch.trade_is_container = 6;
  dispatch.trade_list_flag = 7;
  gc_interface_mode = GETLIST;
  list(ARROW, 20);
  list(POTION, 1);
  // One pick ends a pile list even though the arrows are still there, unlike a trade, which goes
  // on while goods remain.
  pick(POTION);
  EXPECT_EQ(Lines{"h 6 7 1 d0"}, lines_sent());
  EXPECT_EQ(NORMAL, gc_interface_mode);
  EXPECT_EQ(0, selection_list.count);

  // The pick closed and emptied the list, so it is set up again for the second half.
  gc_interface_mode = GETLIST;
  list(ARROW, 20);
  pick(FINISHED, ESC);
  EXPECT_EQ("Finished!", told().back());
  // Leaving a pile sends nothing, not even the line of zeros that closes a trade.
  EXPECT_TRUE(lines_sent().empty());
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

}  // namespace
