// Drops and merchants' windows on the real server: the town's rubbish bin, a drop the
// client's inventory does not hold, a drop out of reach; a trainer, a trader and a banker
// whom the test's script sets down beside the player when he right-clicks square (0, 3).
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "common/items/item.h"
#include "tests/common/temp_dir.h"
#include "tests/server/scripted_players.h"

namespace {

using namespace scripted;

const char* const SCRIPT = R"(
local spawned = {}
local keys = {"trainer", "trader", "banker", "smith"}

-- None of them answers a list request until one is chosen (below).
local function merchant(key, code, kind, x, y, level)
  local m = spawn_near(code, x, y, level, false)
  m.typ = 1
  m.treasure = string.byte(kind)
  m:set_align(string.byte("n"), true)
  spawned[key] = m.id
  vars:set_key_in_file(key, tostring(m.id))
end

function right_click(id, x, y, level)
  -- Square (0, 5 + n): only the n-th merchant answers the player's list request, so that
  -- its list or terms are the ones he is offered.
  if x == 0 and y >= 6 and y <= 9 then
    for n, key in ipairs(keys) do
      local m = spawned[key] and get_monster_ptr(spawned[key])
      if m then m:set_align(string.byte(n == y - 5 and "g" or "n"), true) end
    end
    return 1
  end
  if x == 0 and y == 4 then
    hurt(id, 100000, "a falling anvil")
    return 1
  end
  if x ~= 0 or y ~= 3 then return 0 end
  local p = get_player_ptr(id, false)
  merchant("trainer", 0x228, "T", p.x - 1, p.y, p.map_level)
  merchant("trader", 0x21d, "g", p.x + 1, p.y, p.map_level)
  merchant("banker", 0x227, "B", p.x, p.y + 1, p.map_level)
  merchant("smith", 0x21d, "w", p.x, p.y - 1, p.map_level)
  -- The trainer's lesson, so that his list can be offered.
  get_monster_ptr(spawned["trainer"]):give_item(Item(0x100140), 1, 1)
  return 1
end

-- A purchase of seven of anything takes the merchant out of the world while the goods
-- are handed over.
function player_buy_sell_item(id, m, item, q, sells)
  if sells or q ~= 7 then return 0 end
  m.typ = 0
  hurt(m.id, 100000, "a falling anvil")
  return 0
end
)";

// The town's rubbish bin stands at (25, 15).
constexpr int BIN_X = 25, BIN_Y = 15;

class DropsOnTheServer : public ScriptedPlayers {
 protected:
  void SetUp() override {
    use_script("zz_trade_test.lua", SCRIPT, {"trainer", "trader", "banker", "smith"});
    // No villager wanders onto the squares the players stand on (the merchants are the
    // script's own).
    server_.remove_spawners();
    // The merchants are the script's own: the town's trainer, who stands beside the hall's
    // square, would answer the player's list requests first.
    server_.remove_file("sdat/merchants.txt");
    start();
  }
};

// Into the bin beside him, then more than he holds: refused, and the whole inventory
// again. Another player two squares from the bin may not drop into it.
TEST_F(DropsOnTheServer, TheBinAndWhatIsRefused) {
  enter("Binny", 1, BIN_X - 1, BIN_Y);
  Lines got = exchange("Binny", "d 25 15 c0 2");
  EXPECT_TRUE(find_line(got, "M loaf of bread (x2) dropped in the bin.")) << ::testing::PrintToString(got);
  EXPECT_TRUE(find_line(got, "J c0 2 1")) << "taken from the pack quietly";

  got = exchange("Binny", "d 25 15 c0 4");
  EXPECT_TRUE(find_line(got, "M Drop failed due to inventory not being synched: please try again."));
  EXPECT_TRUE(find_line(got, "h 0")) << "the whole inventory";
  EXPECT_TRUE(find_line(got, "EI"));
  EXPECT_FALSE(find_line(got, "J "));
  EXPECT_TRUE(server_.wait_for_log("player Binny id=0 HACK: dropping items they don't have (i=c0 q=4)")) << server_.log();

  enter("Farr", 2, BIN_X - 2, BIN_Y);
  got = exchange("Farr", "d 25 15 c0 1");
  EXPECT_TRUE(find_line(got, "M You can't drop that there!")) << ::testing::PrintToString(got);
  EXPECT_FALSE(find_line(got, "J "));
}

// A pile picked up whole ("G") beside a stack of gold that is nearly full: what does not
// fit falls at his feet once, onto the pile he was picking up, and the pick-up ends.
class PileOnTheServer : public DropsOnTheServer {
 protected:
  // 100 gold on the square west of the bin.
  void SetUp() override {
    spit(server_.path("smaps/lvl001.itm"), slurp(server_.path("smaps/lvl001.itm")) + "ITEM 00000100 100 24 15 \n");
    DropsOnTheServer::SetUp();
  }
};

TEST_F(PileOnTheServer, APilePickUpEndsWhenTheStackIsFull) {
  enter("Miser", 1, BIN_X - 1, BIN_Y, [](std::string& text) {
    text = std::regex_replace(text, std::regex("\nITEM=00000100 [0-9]+\n"), "\nITEM=00000100 2147483642\n");
  });
  Lines got = exchange("Miser", "G");
  EXPECT_TRUE(find_line(got, "I 100 5 0")) << ::testing::PrintToString(got);
  EXPECT_EQ(1, count_starting(got, "I ")) << ::testing::PrintToString(got);
  leave("Miser");
  EXPECT_TRUE(contains(slurp(file_of("Miser")), "\nITEM=00000100 2147483647\n")) << slurp(file_of("Miser"));
  // The rest lies there once: another player takes it, and then there is nothing.
  enter("Heir", 2, BIN_X - 2, BIN_Y);
  got = exchange("Heir", "g 24 15 1 0");
  EXPECT_TRUE(find_line(got, "I 100 95 0")) << ::testing::PrintToString(got);
  got = exchange("Heir", "g 24 15 1 0");
  EXPECT_TRUE(find_line(got, "M Nothing there!")) << ::testing::PrintToString(got);
}

// The trade window closes with what the client proposed; the server decides.
class TradesOnTheServer : public DropsOnTheServer {
 protected:
  // At (6, 24), in the trainer's hall, with the merchants beside him.
  void enter_with_merchants(const std::string& name, int account, const std::function<void(std::string&)>& edit) {
    dealer_ = name;
    enter(name, account, 6, 24, edit);
    exchange(name, "$ 0 3 1 0 0 0");
    ASSERT_GT(var("banker"), 0) << server_.log();
  }
  // A transaction line for the merchant, after the player was offered its list (the
  // trainer's) or its terms: only the merchant offered last takes his transaction lines.
  std::string deal(const std::string& item, int q, const char* merchant, int direction, int bank, int pay) {
    static const std::string keys[] = {"trainer", "trader", "banker", "smith"};
    for (int n = 0; n < 4; ++n) {
      if (keys[n] != merchant) continue;
      exchange(dealer_, "$ 0 " + std::to_string(6 + n) + " 1 0 0 0");
      exchange(dealer_, n == 0 ? "b 0 0" : "B 0 0");
    }
    return "j " + item + " " + std::to_string(q) + " " + std::to_string(var(merchant)) + " " +
           std::to_string(direction) + " " + std::to_string(bank) + " " + std::to_string(pay);
  }
  static std::function<void(std::string&)> gold(int quantity, float swords = 0) {
    return [=](std::string& text) {
      text = std::regex_replace(text, std::regex("\nITEM=00000100 [0-9]+\n"), "\nITEM=00000100 " + std::to_string(quantity) + "\n");
      if (swords > 0) text = std::regex_replace(text, std::regex("\nSK=[^:]*:"), "\nSK=" + std::to_string(swords) + ":");
    };
  }
  // How much of the item (its code with eight digits) the saved file holds.
  int saved(const std::string& name, const std::string& code) {
    std::smatch m;
    const std::string text = slurp(file_of(name));
    if (!std::regex_search(text, m, std::regex("\nITEM=" + code + " ([0-9]+)\n"))) return 0;
    return std::stoi(m[1]);
  }

  std::string dealer_;  // the player who deals
};

// Training at 12.7 costs (12 + 1) x 250 gold; a priced item costs its price even with the
// pay flag clear; one gold short, nothing changes hands, and the closing line resends the
// inventory.
TEST_F(TradesOnTheServer, BuyingIsPaidInFull) {
  enter_with_merchants("Buyer", 1, gold(3284, 12.7f));
  Lines got = exchange("Buyer", deal("100140", 1, "trainer", 1, 0, 0));
  EXPECT_TRUE(find_line(got, "S 0 13.700")) << ::testing::PrintToString(got) << server_.log();
  exchange("Buyer", deal("177", 1, "trader", 1, 0, 0));
  exchange("Buyer", deal("11c", 1, "trader", 1, 0, 1));
  EXPECT_TRUE(server_.wait_for_log("player Buyer id=0 HACK: buying with money they dont have curr=100, qty=30 (actual qty=29)"))
      << server_.log();
  got = exchange("Buyer", "j 0 0 0 0 0 0");
  EXPECT_TRUE(find_line(got, "h 0")) << "the inventory again";
  leave("Buyer");
  EXPECT_EQ(29, saved("Buyer", "00000100")) << "3284 - 3250 - 5";
  EXPECT_EQ(4, saved("Buyer", "00000177")) << "three to start with";
  EXPECT_EQ(0, saved("Buyer", "0000011c")) << "no lockpick for 29 gold";
  EXPECT_NE(std::string::npos, slurp(file_of("Buyer")).find("\nSK=13.70:")) << slurp(file_of("Buyer"));
}

// Into the bank and out again; a deposit of more than he holds moves what he holds, and
// says so in the log.
TEST_F(TradesOnTheServer, TheBank) {
  enter_with_merchants("Saver", 1, gold(100));
  Lines got = exchange("Saver", deal("100", 100, "banker", 0, 1, 0));
  got = exchange("Saver", deal("100", 100, "banker", 1, 1, 0));
  got = exchange("Saver", deal("100", 250, "banker", 0, 1, 0));
  EXPECT_TRUE(server_.wait_for_log("player Saver id=0 hacking itm INTO BANK with code 100, qty=250 (actual qty=100)"))
      << server_.log();
  exchange("Saver", "j 0 0 0 0 0 0");
  leave("Saver");
  EXPECT_EQ(100, saved("Saver", "40000100")) << slurp(file_of("Saver"));
  EXPECT_EQ(0, saved("Saver", "00000100"));
}

// A merchant without a list of goods sells the plain item of its kind and nothing else:
// not unidentified, magic, of a material, flagged, named or an artifact, whose worth once
// identified is far above the plain price. Buying, identifying and selling back earns
// nothing.
TEST_F(TradesOnTheServer, OnlyThePlainGoodsOfTheKind) {
  enter_with_merchants("Haggler", 1, gold(1000));
  ASSERT_GT(var("smith"), 0) << server_.log();
  const char* const refused[] = {
      "80510001",  // an unidentified short sword with a weapon bonus
      "510001",    // the same, identified
      "80000001",  // an unidentified plain one
      "1001",      // of a material
      "8000001",   // cursed
      "1.10",      // of a super material
      "1.0.Edge",  // named
      "600",       // an artifact
      "80000600",  // an artifact, unidentified
  };
  for (const char* item : refused) {
    exchange("Haggler", deal(item, 1, "smith", 1, 0, 1));
    EXPECT_TRUE(server_.wait_for_log("does not sell " + Item(item).str())) << item << "\n" << server_.log();
  }
  exchange("Haggler", deal("1", 1, "smith", 1, 0, 1));
  exchange("Haggler", deal("1", 1, "smith", 0, 0, 1));
  exchange("Haggler", "j 0 0 0 0 0 0");
  leave("Haggler");
  const std::string file = slurp(file_of("Haggler"));
  EXPECT_LE(saved("Haggler", "00000100"), 1000) << "no profit from a round of buying and selling\n" << file;
  EXPECT_LT(saved("Haggler", "00000100"), 1000) << "the plain sword was bought\n" << server_.log();
  for (const std::string code : {"80510001", "00510001", "80000001", "00001001", "08000001", "00000600", "80000600"})
    EXPECT_EQ(0, saved("Haggler", code)) << code;
  EXPECT_EQ(std::string::npos, file.find("Edge")) << file;
}

// The goods are paid before they are handed over: a script that takes the merchant away
// while they are does not make them free. Money goes only for what was delivered.
TEST_F(TradesOnTheServer, PaidBeforeTheMerchantGoes) {
  enter_with_merchants("Payer", 1, gold(100));
  exchange("Payer", deal("177", 7, "trader", 1, 0, 1));
  // The trader is gone: nothing more is sold, nothing more is paid.
  exchange("Payer", deal("177", 1, "trader", 1, 0, 1));
  exchange("Payer", "j 0 0 0 0 0 0");
  leave("Payer");
  EXPECT_EQ(3 + 7, saved("Payer", "00000177")) << slurp(file_of("Payer"));
  EXPECT_EQ(100 - 7 * 5, saved("Payer", "00000100")) << "seven bandages at 5 gold\n" << server_.log();
}

// Goods that cannot be handed over (his stack of them is full) are not paid for.
TEST_F(TradesOnTheServer, GoodsNotDeliveredAreNotPaidFor) {
  enter_with_merchants("Hoarder", 1, [](std::string& text) {
    gold(100)(text);
    text = std::regex_replace(text, std::regex("\nITEM=00000177 [0-9]+\n"), "\nITEM=00000177 2147483645\n");
  });
  exchange("Hoarder", deal("177", 5, "trader", 1, 0, 1));
  exchange("Hoarder", "j 0 0 0 0 0 0");
  leave("Hoarder");
  EXPECT_EQ(2147483645, saved("Hoarder", "00000177")) << slurp(file_of("Hoarder"));
  EXPECT_EQ(100, saved("Hoarder", "00000100")) << server_.log();
}

// The dead do not trade: after his death a player's trade lines change nothing.
TEST_F(TradesOnTheServer, NotWhenDead) {
  enter_with_merchants("Ghost", 1, gold(200));
  Lines got = exchange("Ghost", "$ 0 4 1 0 0 0");
  ASSERT_TRUE(find_line(got, "M \x13You have died! Press Alt-F1 to resurrect.")) << ::testing::PrintToString(got);
  for (const std::string& line : {deal("100", 100, "banker", 0, 1, 0), deal("177", 2, "trader", 1, 0, 1),
                                  deal("177", 1, "trader", 0, 0, 1), deal("100140", 1, "trainer", 1, 0, 0)}) {
    got = exchange("Ghost", line);
    EXPECT_FALSE(find_line(got, "S 0 ")) << line;
  }
  EXPECT_TRUE(server_.wait_for_log("refused 'j' from Ghost (id=0): dead")) << server_.log();
  leave("Ghost");
  EXPECT_EQ(200, saved("Ghost", "00000100")) << slurp(file_of("Ghost"));
  EXPECT_EQ(0, saved("Ghost", "40000100"));
  EXPECT_EQ(3, saved("Ghost", "00000177"));
}

}  // namespace
