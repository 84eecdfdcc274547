// The rules of the drop line ("d") and of the merchant's window ("j") inside the test
// process, on the bundled town: what each request may do, and what is refused.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "common/items/item_queries.h"
#include "server/dispatcher.h"
#include "server/sessions/leaving.h"
#include "services/server_state.h"
#include "tests/actions/actions_fixture.h"
#include "world/creatures/merchant_kinds.h"
#include "world/levels/map_feature.h"

namespace {

constexpr int GOLD = 0x100, LOCKPICK = 0x11c, TOKEN_OF_MERCHANTS = 0x517;
constexpr int MERCHANT_BODY = 0x21d;
const std::string GOLD_TEXT = "100";

class DropRules : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    if (HasFatalFailure()) return;
    ann_ = &join(0, "Ann", 10, 20);
    player_inventories[0].add(Item(BREAD), 5);
    lines(0);
  }
  std::deque<std::string> line(const std::string& text, int slot = 0) {
    process_packet(slot, text);
    return lines(slot);
  }
  Player* ann_ = nullptr;
};

// One request after another: a quantity of 0 does nothing, a negative one drops all, and
// the two-second wait holds only a line of one request.
TEST_F(DropRules, QuantitiesAndTheWait) {
  auto got = line("d 10 19 c0 0");
  EXPECT_FALSE(has_line(got, "M Loaf of bread dropped."));
  EXPECT_TRUE(pile(10, 19).empty());
  EXPECT_EQ(0, ann_->cooloffs[CO_DROP]);

  got = line("d 10 19 c0 1");
  EXPECT_TRUE(has_line(got, "M Loaf of bread dropped.")) << ::testing::PrintToString(got);
  EXPECT_EQ(2, ann_->cooloffs[CO_DROP]);
  got = line("d 10 19 c0 1");
  EXPECT_TRUE(has_line(got, "M You must wait 2 seconds between item drops!"));
  got = line("d 11 19 c0 1:d 9 19 c0 -1");
  EXPECT_TRUE(has_line(got, "M Loaf of bread dropped."));
  EXPECT_TRUE(has_line(got, "M Loaf of bread (x3) dropped.")) << "the rest";
  EXPECT_EQ((std::vector<std::string>{"c0 x3"}), pile(9, 19));
  EXPECT_EQ(0, player_inventories[0].get_qty(Item(BREAD)));
  ann_->cooloffs[CO_DROP] = 0;
  got = line("d 10 19 c0 -1");
  EXPECT_TRUE(got.empty() || !has_line(got, "M Loaf of bread dropped.")) << "none left: nothing said";
}

// Where a drop may not go: out of reach, onto another creature (staff may), and only
// staff set creatures down by their codes.
TEST_F(DropRules, SquaresAndStaff) {
  Player& bea = join(1, "Bea", 11, 20);
  lines(1);
  auto got = line("d 12 20 c0 1");
  EXPECT_TRUE(has_line(got, "M You can't drop that there!")) << "two squares away";
  ann_->cooloffs[CO_DROP] = 0;
  got = line("d 11 20 c0 1");
  EXPECT_TRUE(has_line(got, "M You can't drop that there!")) << "Bea stands there";
  ann_->cooloffs[CO_DROP] = 0;
  got = line("d 10 25 c0 1");
  EXPECT_TRUE(has_line(got, "M You can't drop that there!")) << "far";

  ann_->dm = true;
  got = line("d 11 20 c0 1");
  EXPECT_TRUE(has_line(got, "M Loaf of bread dropped.")) << "staff may";
  got = line("d 11 21 213 1");
  Monster* goblin = town().get_mon_ptr(11, 21);
  ASSERT_TRUE(goblin) << ::testing::PrintToString(got);
  spawned_.push_back(goblin->id);
  EXPECT_EQ(0, goblin->wander_radius);

  bea.cooloffs[CO_DROP] = 0;
  line("d 12 21 213 1", 1);
  EXPECT_EQ(nullptr, town().get_mon_ptr(12, 21)) << "only staff";
  EXPECT_TRUE(contains(log(), "player Bea id=1 HACK: dropping a creature (c=213)")) << log();
}

// A trader's drops go into his basket and both traders are told; a partner gone cancels the
// trade and the basket comes back.
TEST_F(DropRules, TheTradeBasket) {
  Player& bea = join(1, "Bea", 12, 20);
  ann_->set_health(HN_TRADING, -1);
  ann_->trade_partner = "Bea";
  lines(1);
  auto got = line("d 10 20 c0 2");
  EXPECT_TRUE(has_line(got, "M Loaf of bread (x2) transferred to trade basket.")) << ::testing::PrintToString(got);
  EXPECT_TRUE(has_line(got, "M You are offering: "));
  EXPECT_TRUE(has_line(got, "M loaf of bread (x2)"));
  EXPECT_TRUE(has_line(lines(1), "M Ann is offering: "));
  EXPECT_EQ(2, trade_baskets[0].get_qty(Item(BREAD)));
  EXPECT_EQ(3, player_inventories[0].get_qty(Item(BREAD)));

  remove_player(1, Removal::quiet);
  (void)bea;
  ann_->cooloffs[CO_DROP] = 0;
  got = line("d 10 20 c0 1");
  EXPECT_TRUE(has_line(got, "M Bea has logged off so the trade is cancelled!"));
  EXPECT_EQ(0, ann_->get_health(HN_TRADING));
  EXPECT_EQ(0, trade_baskets[0].count);
  EXPECT_EQ(5, player_inventories[0].get_qty(Item(BREAD))) << "the basket came back";
}

// A hidden curse shows on a shrine.
TEST_F(DropRules, TheShrineShowsACurse) {
  Item cursed(BREAD);
  set_as_cursed(cursed);
  set_blessed_bit(cursed);  // on a cursed item: the curse is hidden
  player_inventories[0].add(cursed, 1);
  ASSERT_EQ(0, town().add_feat(10, 19, FEATURE_SHRINE, 0, 0, 0, Item(), ""));
  auto got = line("d 10 19 " + cursed.str() + " 1");
  bool flash = false;
  for (const std::string& l : got) flash = flash || (l.rfind("M There is a black flash as the ", 0) == 0);
  EXPECT_TRUE(flash) << ::testing::PrintToString(got);
  const Item shown = town().get_item_code(10, 19);
  EXPECT_TRUE(is_cursed(shown));
  EXPECT_FALSE(curse_is_hidden(shown));
  town().del_feat(10, 19);
}

class TradeRules : public DropRules {
 protected:
  // A merchant of the kind beside Ann.
  Monster* merchant(char kind, int x = 11, int y = 19) {
    Monster* m = spawn(MERCHANT_BODY, x, y);
    m->typ = MON_MERCHANT;
    m->treasure = static_cast<uint32_t>(kind);
    return m;
  }
  // A transaction with the merchant whose list Ann was offered last, as a "U" list or a
  // "B" line leaves it recorded: only that merchant takes her transaction lines.
  std::deque<std::string> deal(const std::string& item, int q, const Monster* m, int direction, int bank, int pay) {
    player_table[0].trade_merchant_id = m->id;
    return line("j " + item + " " + std::to_string(q) + " " + std::to_string(m->id) + " " + std::to_string(direction) +
                " " + std::to_string(bank) + " " + std::to_string(pay));
  }
  int held(int code) { return player_inventories[0].get_qty(Item(code)); }
  bool closing_resends() { return has_line(line("j 0 0 0 0 0 0"), "h 0"); }
};

// What the server refuses whatever the client proposes: a merchant out of reach, an empty
// quantity, goods the merchant does not deal in. The window's close puts the client right.
TEST_F(TradeRules, RefusedLines) {
  player_inventories[0].add(Item(GOLD), 100);
  Monster* far = merchant('g', 25, 20);
  Monster* trader = merchant('g');
  EXPECT_FALSE(closing_resends()) << "a clean window";
  deal("11c", 1, far, 1, 0, 1);
  deal("11c", 0, trader, 1, 0, 1);
  deal("100140", 1, trader, 1, 0, 1);  // training is the trainer's, not the trader's
  EXPECT_EQ(100, held(GOLD));
  EXPECT_EQ(0, held(LOCKPICK));
  EXPECT_EQ(5, held(BREAD));
  EXPECT_TRUE(contains(log(), "merchant " + std::to_string(far->id) + " is not at hand")) << log();
  EXPECT_TRUE(closing_resends());
  EXPECT_FALSE(closing_resends()) << "once";
}

// Selling: more than held is cut to what is held (gold too), counted as an offence from the
// Part's thresholds; paid at the selling price, nothing for an unpriced item; a life stone
// is lost for good.
TEST_F(TradeRules, Selling) {
  Monster* trader = merchant('g');
  player_inventories[0].add(Item(GOLD), 50);
  player_inventories[0].add(Item(LOCKPICK), 2);
  player_inventories[0].add(Item(0x10A), 1);  // a corpse: no price
  deal("11c", 12, trader, 0, 0, 1);
  EXPECT_EQ(0, held(LOCKPICK));
  EXPECT_EQ(56, held(GOLD)) << "two at 30 / 10";
  EXPECT_EQ(1, ann_->offences) << "ten more than held";
  deal("100", 60, trader, 0, 0, 0);
  EXPECT_EQ(0, held(GOLD)) << "gold is cut to what is held too";
  EXPECT_EQ(1, ann_->offences) << "a small excess of gold is no offence";
  deal("10a", 1, trader, 0, 0, 1);
  EXPECT_EQ(0, held(GOLD)) << "sold for nothing";
  player_inventories[0].add(make_life_token(), 1);
  auto got = deal(make_life_token().str(), 1, trader, 0, 0, 0);
  EXPECT_TRUE(has_line(got, "M Stored res-stones cannot be retrieved! Thanks for trying to cheese the game though!"));
  EXPECT_TRUE(closing_resends());
}

// A player's own shop: goods put in earn nothing and are stocked (at most three merchant
// tokens); taking goods out is free; another's shop charges its price, and a trade-only
// item of another's shop gets the buyer banned.
TEST_F(TradeRules, PlayerShops) {
  Monster* own = merchant(MERCH_PLAYER_MERCHANT);
  own->owner_name = "Ann";
  own->give_item(Item(GOLD), 1, 1);  // a list to keep
  player_inventories[0].add(Item(LOCKPICK), 1);
  player_inventories[0].add(Item(TOKEN_OF_MERCHANTS), 5);
  deal("11c", 1, own, 0, 0, 1);
  EXPECT_EQ(0, held(GOLD)) << "his own shop does not pay him";
  EXPECT_EQ(30, own->inventory->get_slot(Item(LOCKPICK))) << "stocked at its buying price";
  auto got = deal("517", 5, own, 0, 0, 0);
  EXPECT_TRUE(has_line(got, "M Your merchant can only hold a maximum of 3 tokens at a time!"));
  EXPECT_EQ(3, own->inventory->get_qty(Item(TOKEN_OF_MERCHANTS)));
  EXPECT_EQ(2, held(TOKEN_OF_MERCHANTS));
  deal("11c", 1, own, 1, 0, 0);
  EXPECT_EQ(1, held(LOCKPICK)) << "taken back for nothing";
  EXPECT_EQ(0, own->inventory->get_qty(Item(LOCKPICK)));

  Monster* other = merchant(MERCH_PLAYER_MERCHANT, 9, 19);
  other->owner_name = "Cid";
  other->give_item(Item(LOCKPICK), 2, 40);
  other->give_item(Item(BREAD), 1, -1);
  player_inventories[0].add(Item(GOLD), 100);
  deal("11c", 2, other, 1, 0, 0);
  EXPECT_EQ(20, held(GOLD)) << "2 x 40 whatever the pay flag";
  EXPECT_EQ(3, held(LOCKPICK));
  EXPECT_EQ(80, other->inventory->get_qty(Item(GOLD))) << "the money goes to the shop";
  deal("c0", 1, other, 1, 0, 1);
  EXPECT_FALSE(ann_->in_use) << "banned";
  EXPECT_TRUE(contains(log(), "HACK: player Ann buying a trade only item!"));
}

// A healer charges the undead for nothing done.
TEST_F(TradeRules, TheHealerCharges) {
  Monster* healer = merchant(MERCH_HEALING);
  player_inventories[0].add(Item(GOLD), 50);
  ann_->perks[PERK_UNDEAD] = true;
  auto got = deal("10b", 1, healer, 1, 0, 0);
  EXPECT_TRUE(has_line(got, "M Healer: I can only heal living creatures!"));
  EXPECT_EQ(10, held(GOLD)) << "the healing's price, 40 (dat/misc.txt)";
}

}  // namespace
