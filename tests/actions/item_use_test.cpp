// The item-use request in the process: the checks that cost an offence or refuse quietly,
// the order in which a behaviour is chosen (spells items carry, blindness, the use
// scripts, artifacts, the table), the turn it takes in turn-based play, and what scripts
// see of item use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/config.h"
#include "common/utils.h"
#include "server/dispatcher.h"
#include "services/game_clock.h"
#include "tests/actions/item_use_fixture.h"
#include "world/creatures/health.h"

namespace {

constexpr const char* CANNOT_USE = "M You can't use that here.";

// A pendant that carries the spell of enchantment value 2 (dat/common.cfg: zap).
Item zap_pendant() { return make_code(PENDANT, 0, MP_ENCHANTED, 2); }

TEST_F(ItemUseTest, BankedOrHiddenItemsCostAnOffenceAndAreNotAnswered) {
  const Item banked = put_in_bank(Item(BREAD));
  const Item token = make_token(7);
  hold(banked);
  hold(token);
  EXPECT_EQ(1, use_on_self(banked));
  EXPECT_EQ(1, use_on_self(token));
  EXPECT_EQ(std::vector<std::string>{}, replies());
  EXPECT_EQ(2, anna().offences);
  EXPECT_EQ(1, held(banked));
  // An item he does not hold at all is answered, and costs nothing.
  EXPECT_EQ(1, use_on_self(Item(APPLE)));
  EXPECT_EQ(std::vector<std::string>{"M No apple owned!"}, replies());
  EXPECT_EQ(2, anna().offences);
}

// Requests that are dropped without a word, whatever the item.
TEST_F(ItemUseTest, RequestsOutOfReachAreIgnoredQuietly) {
  hold(Item(SEXTANT));
  const std::string sextant = Item(SEXTANT).str();
  const struct {
    const char* name;
    std::string line;
    int held, dead;
  } cases[] = {
      {"two squares away", sprintf_to_string("U %s %d %d 1 1", sextant.c_str(), X + 2, Y), 0, 0},
      {"off the map", sprintf_to_string("U %s -1 %d 1 1", sextant.c_str(), Y), 0, 0},
      {"far off the map", sprintf_to_string("U %s 2147483647 -2147483648 1 1", sextant.c_str()), 0, 0},
      {"another level", sprintf_to_string("U %s %d %d 0 0", sextant.c_str(), X, Y), 0, 0},
      {"four numbers", sprintf_to_string("U %s %d %d 1", sextant.c_str(), X, Y), 0, 0},
      {"no item", "U", 0, 0},
      {"held", sprintf_to_string("U %s %d %d 1 0", sextant.c_str(), X, Y), 5, 0},
      {"dead", sprintf_to_string("U %s %d %d 1 0", sextant.c_str(), X, Y), 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    anna().set_health(HN_HELD, c.held);
    anna().hp = c.dead ? 0 : 20;
    EXPECT_EQ(1, usedir(0, c.line));
    EXPECT_EQ(std::vector<std::string>{}, replies());
  }
  // The same item next to him is used.
  anna().set_health(HN_HELD, 0);
  anna().hp = 20;
  EXPECT_EQ(0, use(Item(SEXTANT), X + 1, Y + 1, 0));
  EXPECT_EQ(std::vector<std::string>{CANNOT_USE}, messages());
}

TEST_F(ItemUseTest, WerewolvesEatAndCardRoomsTakeOnlyCards) {
  for (int base : {MEAT, SEXTANT, CARD, DECK}) hold(Item(base));
  anna().set_health(HN_WEREWOLF_FORM, -1);
  EXPECT_EQ(1, use_on_self(Item(SEXTANT)));
  EXPECT_EQ(std::vector<std::string>{"M Not in werewolf form!"}, messages());
  EXPECT_EQ(0, use_on_self(Item(MEAT)));  // eaten
  EXPECT_EQ(0, held(Item(MEAT)));
  anna().set_health(HN_WEREWOLF_FORM, 0);
  messages();

  town().betting_ring = true;
  EXPECT_EQ(1, use_on_self(Item(SEXTANT)));
  EXPECT_EQ(std::vector<std::string>{"M Only cards allowed to be used here!"}, messages());
  for (int base : {CARD, DECK}) {
    use_on_self(Item(base));
    EXPECT_EQ(std::vector<std::string>{CANNOT_USE}, messages()) << std::hex << base;
  }
  anna().dm = true;
  use_on_self(Item(SEXTANT));
  EXPECT_EQ(std::vector<std::string>{CANNOT_USE}, messages());
}

// The order of choice: each case is one use and what it answered.
TEST_F(ItemUseTest, TheBehaviourIsChosenInOrder) {
  // A use script for the pendant that notes what it was handed.
  ASSERT_EQ("nil", lua("function use_055(id, target, flag, item, code, x, y, level) "
                       "pendant_use = flag .. ' ' .. string.format('%x', code) end"));
  for (int base : {POCKET_WATCH, SEXTANT, SCROLL, SPELLBOOK, OWL_PENDANT}) hold(Item(base));
  hold(zap_pendant());
  const struct {
    const char* name;
    Item item;
    int flag;
    bool blind;
    int result;
    const char* reply;  // the first message; "" none
    const char* pendant_use;
  } cases[] = {
      {"a scripted item that takes no turn", Item(POCKET_WATCH), 0, false, 1, "M The time is ", "nil"},
      {"an item without a behaviour", Item(SEXTANT), 0, false, 0, CANNOT_USE, "nil"},
      {"a blind player's scroll", Item(SCROLL), 0, true, 1, "M You can't read anything. You're blind!", "nil"},
      {"a blind player's spellbook", Item(SPELLBOOK), 0, true, 1, "M You can't read anything. You're blind!", "nil"},
      {"a spell pendant on another square", zap_pendant(), 1, false, 0, "", "1 55"},
      {"an artifact, by its parent's script", Item(OWL_PENDANT), 0, false, 0, "", "0 701"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ("nil", lua("pendant_use = nil"));
    anna().set_health(HN_BLIND, c.blind ? -1 : 0);
    const int x = c.flag ? X + 1 : X;
    EXPECT_EQ(c.result, use(c.item, x, Y, c.flag));
    const std::vector<std::string> got = messages();
    if (*c.reply) {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(0u, got[0].find(c.reply)) << got[0];
    } else {
      EXPECT_EQ(std::vector<std::string>{}, got);
    }
    EXPECT_EQ(c.pendant_use, lua("return pendant_use"));
    EXPECT_FALSE(gs_scripted_item_no_turn_bump);
    EXPECT_EQ(1, held(c.item)) << "nothing is used up";
  }
}

TEST_F(ItemUseTest, ASpellPendantOnHimselfCastsItsSpellFree) {
  ASSERT_EQ("nil", lua("function use_055() pendant_use = true end"));
  hold(zap_pendant());
  anna().mana = 0;
  const int hp = anna().hp = anna().get_hp_max();
  EXPECT_EQ(0, use_on_self(zap_pendant()));
  // The zap strikes the caster: the free cast went off although he has no mana.
  EXPECT_LT(anna().hp, hp);
  EXPECT_EQ(0, anna().mana);
  EXPECT_EQ("nil", lua("return pendant_use"));
  EXPECT_EQ(1, held(zap_pendant()));
  // A pendant whose value names no spell casts nothing and is refused.
  const Item dud = make_code(PENDANT, 0, MP_ENCHANTED, 99);
  hold(dud);
  EXPECT_EQ(1, use_on_self(dud));
}

TEST_F(ItemUseTest, AUseThatCountsTakesOneTurnOrTwoWhenSlowed) {
  SavedGlobal<Config> common{common_config};
  SavedGlobal<int64_t> clock{curr_s};
  common_config.set("turn_based", "1");
  hold(Item(SEXTANT));
  hold(Item(SHORT_SWORD));
  hold(Item(POCKET_WATCH));
  const std::string at_self = sprintf_to_string(" %d %d 1 0", X, Y);
  const struct {
    const char* name;
    int item;
    bool slowed;
    int64_t seconds;
  } cases[] = {
      {"a use that counts", SEXTANT, false, 1},
      {"slowed", SEXTANT, true, 2},
      {"readying a weapon", SHORT_SWORD, false, 0},
      {"a script's free use", POCKET_WATCH, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    anna().set_health(HN_SLOWED, c.slowed ? -1 : 0);
    const int64_t before = curr_s;
    process_packet(0, "U " + Item(c.item).str() + at_self);
    EXPECT_EQ(before + c.seconds, curr_s);
  }
}

TEST_F(ItemUseTest, ScriptsOfferItemsAndSetTheNoTurnFlag) {
  EXPECT_EQ("nil", lua("return feed_or_tame(0, nil, Item(0xc5))"));
  EXPECT_EQ(std::vector<std::string>{"M Use carrot on what?"}, messages());
  EXPECT_EQ("nil", lua("return feed_or_tame(0, get_player_ptr(0), Item(0xc5))"));
  EXPECT_EQ(std::vector<std::string>{"M No effect!"}, messages());
  EXPECT_EQ("false", lua("return gs_scripted_item_no_turn_bump"));
  EXPECT_EQ("nil", lua("gs_scripted_item_no_turn_bump = true"));
  EXPECT_TRUE(gs_scripted_item_no_turn_bump);
}

}  // namespace
