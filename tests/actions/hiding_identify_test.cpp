// Hiding in the shadows, uncursing on the ground and the player titles, on the bundled
// town: what gives a hider away, what armour costs him, the cursed uncurse tool, and how
// titles are chosen and granted.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "actions/hiding_identify.h"
#include "actions/player_titles.h"
#include "platform/random.h"
#include "rules/experience.h"
#include "tests/actions/item_use_fixture.h"
#include "tests/saved_global.h"
#include "world/creatures/health.h"
#include "world/levels/map_feature.h"

namespace {

constexpr int STEALTH = 23;  // dat/common.cfg
constexpr int ROGUE = 2, WARRIOR = 0;
constexpr int IRON_GREAVES = 0x49, CHAIN_MAIL = 0x42;
constexpr int UNCURSE_SCROLL = 0x13b, RED_FLAG = 0x17a;
const std::string FAILED = "M Hide in the shadows failed.";
const std::string HIDDEN = "M You've hidden successfully!";

class Hiding : public ItemUseTest {
 public:
  using ItemUseTest::anna;
  using ItemUseTest::join;
  using ItemUseTest::spawn;
  static constexpr int X = ItemUseTest::X, Y = ItemUseTest::Y;

 protected:
  void SetUp() override {
    ItemUseTest::SetUp();
    if (HasFatalFailure()) return;
    anna().cls = ROGUE;
  }
  std::vector<std::string> hide(const std::string& text = "1") {
    hide_in_shadows(0, text);
    return messages();
  }
};

struct Blocker {
  const char* name;
  void (*setup)(Hiding&);
};

// What gives a hider away before any draw.
const Blocker kBlockers[] = {
    {"carrying light", [](Hiding& t) { t.anna().light = 1; }},
    {"a mount", [](Hiding& t) { t.anna().set_health(HN_MOUNTED, -1); }},
    {"a class without stealth", [](Hiding& t) { t.anna().cls = WARRIOR; }},
    {"an evil creature near", [](Hiding& t) { t.spawn(SKELETON, Hiding::X + 3, Hiding::Y); }},
    {"a monster on her square", [](Hiding& t) { t.spawn(SKELETON, Hiding::X, Hiding::Y); }},
    {"floating", [](Hiding& t) { t.anna().set_health(HN_FLOATING, -1); }},
    {"another player in sight", [](Hiding& t) { t.join(1, "Bert", Hiding::X + 2, Hiding::Y + 2); }},
};

class HidingGivenAway : public Hiding, public ::testing::WithParamInterface<size_t> {};

// Each of them ends the attempt even for a master of stealth.
TEST_P(HidingGivenAway, FailsAtOnce) {
  anna().set_skill(STEALTH, 100);
  kBlockers[GetParam()].setup(*this);
  EXPECT_EQ(std::vector<std::string>{FAILED}, hide());
  EXPECT_EQ(0, anna().get_health(HN_HIDING));
  EXPECT_EQ(100.0f, anna().get_raw_skill(STEALTH));
}
INSTANTIATE_TEST_SUITE_P(EachBlocker, HidingGivenAway, ::testing::Range<size_t>(0, std::size(kBlockers)));

// With nothing of it, a master of stealth always hides; "0" comes out of hiding.
TEST_F(Hiding, AMasterHidesAndComesOut) {
  anna().set_skill(STEALTH, 100);
  EXPECT_EQ(std::vector<std::string>{HIDDEN}, hide());
  EXPECT_EQ(-1, anna().get_health(HN_HIDING));
  hide("0");
  EXPECT_EQ(0, anna().get_health(HN_HIDING));
}

// Heavy boots leave nothing of the skill: every attempt fails and teaches nothing. A hider
// who succeeds practises stealth; text without a number does nothing.
TEST_F(Hiding, ArmourAndPractice) {
  // Nothing worn but what the test puts on (a new Warrior holds his buckler and armour).
  anna().shield = anna().armour = Item();
  anna().set_skill(STEALTH, 100);
  anna().boots = Item(IRON_GREAVES);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(std::vector<std::string>{FAILED}, hide());
  EXPECT_EQ(100.0f, anna().get_raw_skill(STEALTH));

  anna().boots = Item();
  anna().armour = Item(CHAIN_MAIL);  // medium: with no skill of its class, 0.2 of the stealth
  anna().set_skill(STEALTH, 50);
  // The draws from a stream of its own start, whatever the tests before it drew: the
  // rate is counted on the same rolls in every order.
  SavedRandomStream random;
  platform::seed_random(2027);
  int hidden = 0;
  for (int i = 0; i < 200; ++i) {
    anna().set_health(HN_HIDING, 0);
    anna().set_skill(STEALTH, 50);
    if (hide() == std::vector<std::string>{HIDDEN}) ++hidden;
  }
  EXPECT_GT(hidden, 5);
  EXPECT_LT(hidden, 40);

  anna().set_health(HN_HIDING, 0);
  EXPECT_TRUE(hide("x").empty());
  EXPECT_EQ(0, anna().get_health(HN_HIDING));
}

using Uncursing = ItemUseTest;

// A cursed uncurse scroll curses what lies there, except a flag, a house square or an item
// already cursed; it is used up either way. A plain one lifts a curse.
TEST_F(Uncursing, OnTheGround) {
  const Item scroll(static_cast<int32_t>(UNCURSE_SCROLL | ITEM_BIT_CURSED));
  hold(scroll, 4);
  hold(Item(UNCURSE_SCROLL), 1);
  town().add_item(X + 1, Y, 1, Item(RED_FLAG), true, 0, "");
  EXPECT_EQ(0, use(scroll, X + 1, Y, 1));
  EXPECT_EQ(std::vector<std::string>{"M Nothing happened!"}, messages());

  town().add_item(X - 1, Y, 1, Item(DAGGER), true, 0, "");
  EXPECT_EQ(0, use(scroll, X - 1, Y, 1));
  EXPECT_EQ(std::vector<std::string>{"M Strange effect!"}, messages());
  EXPECT_TRUE(is_cursed(town().get_item_code(X - 1, Y)));
  EXPECT_FALSE(curse_is_hidden(town().get_item_code(X - 1, Y)));
  EXPECT_EQ(0, use(scroll, X - 1, Y, 1));
  EXPECT_EQ(std::vector<std::string>{"M Nothing happened!"}, messages());

  town().add_item(X, Y + 1, 1, Item(DAGGER), true, 0, "");
  ASSERT_EQ(0, town().add_feat(X, Y + 1, FEATURE_HOOK, 0, 0, 0, Item(), ""));
  EXPECT_EQ(0, use(scroll, X, Y + 1, 1));
  EXPECT_EQ(std::vector<std::string>{"M Nothing happened!"}, messages());
  EXPECT_EQ(0, held(scroll)) << "every use spends the scroll";

  EXPECT_EQ(0, use(Item(UNCURSE_SCROLL), X - 1, Y, 1));
  EXPECT_EQ(std::vector<std::string>{"M Curse removed!"}, messages());
  EXPECT_FALSE(is_cursed(town().get_item_code(X - 1, Y)));
  EXPECT_EQ(1, uncurse_item(0, Item(), X, Y - 1));
  EXPECT_EQ(std::vector<std::string>{"M Uncurse which item?"}, messages());
  EXPECT_EQ(1, uncurse_item(0, Item(), 5000, 5000)) << "off the level";
  EXPECT_EQ(1, identify_item(0, Item(), -1, 3)) << "off the level";
}

using Titles = ItemUseTest;

// Choosing and granting titles, each case from a stored field: what is stored afterwards
// and what the player is told.
TEST_F(Titles, ChoosingAndGranting) {
  const struct {
    const char* name;
    std::string before;
    std::function<void()> act;
    std::string after;
    std::vector<std::string> told;
  } cases[] = {
      {"a first title on an empty field", "", [] { add_player_title(0, "the_Bold"); }, "the_Bold", {}},
      {"a second beside an old-style one", "the_Bold", [] { add_player_title(0, "the_Brave"); },
       "2::the_Bold::the_Brave", {}},
      {"one more custom title", "1::the_Bold", [] { add_player_title(0, "the_Brave"); }, "2::the_Bold::the_Brave",
       {"M Title set to the_Brave !"}},
      {"a skill title keeps the custom ones", "1::the_Bold::the_Brave", [] { set_player_title(0, "S", 4); },
       "S4::the_Bold::the_Brave", {}},
      {"a custom number beyond the list", "1::the_Bold", [] { set_player_title(0, "C", 5); }, "5::the_Bold",
       {"M Blank title set."}},
      {"selector 0 from an old-style title", "the_Bold", [] { set_player_title(0, "X", 0); }, "0::the_Bold", {}},
      {"a title with a line break", "1::the_Bold", [] { EXPECT_FALSE(add_player_title(0, "a\nTITLE=b")); },
       "1::the_Bold", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    anna().title = c.before;
    c.act();
    EXPECT_EQ(c.after, anna().title);
    const std::vector<std::string> got = messages();
    if (!c.told.empty()) EXPECT_EQ(c.told, got);
  }
  anna().title = "";
  add_player_title(0, "the_Bold");
  EXPECT_EQ("the_Bold", get_player_title(0));
}

}  // namespace
