// Arms on the bundled town: readying weapons and shields from the pack, and dipping arms
// into an enhancing potion (the world's fountain) lying on the next square.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/actions/item_use_fixture.h"
#include "world/creatures/health.h"

namespace {

constexpr int STILETTO = 0x7;

// The whole line must match, prefix included; a part of it is not enough.
bool said(const std::vector<std::string>& got, const std::string& line) {
  return std::find(got.begin(), got.end(), line) != got.end();
}

// Sets the curse bit on top of the base code, so the result differs from the plain item when
// compared or counted.
Item cursed(int base) { return Item(static_cast<int32_t>(base | ITEM_BIT_CURSED)); }

class Arms : public ItemUseTest {
 protected:
  // Anna afresh, holding each item once, with these in her hands.
  Player& arm(const Item& weapon, const Item& shield, const std::vector<Item>& pack) {
    // The player is placed anew on each call, so a table's rows can share one test without passing
    // on their hands.
    Player& p = InProcessWorld::place_player(0, "Anna", X, Y);
    for (const Item& i : pack) hold(i);
    p.weapon = weapon;
    p.shield = shield;
    // Reads away whatever the setup sent, so the exact comparisons later see only the replies to
    // the item's use.
    lines(0);
    return p;
  }
};

// Each row gives the hands before, the item readied and the hands after. A refused row repeats its
// starting hands, which shows that a refusal changes neither of them.
TEST_F(Arms, ReadyingAWeaponOrAShield) {
  const Item none, sword(SHORT_SWORD), great(GREATSWORD), dagger(DAGGER), stiletto(STILETTO), buckler(BUCKLER);
  const struct {
    const char* name;
    Item weapon, shield;  // in hand before
    Item readied;
    bool dm, mage;
    int status;  // set to -1 before, when not -1
    Item weapon_after, shield_after;
    std::vector<std::string> said;
  } cases[] = {
      {"a two-handed weapon empties the off hand", none, buckler, great, false, false, -1, great, none,
       {"M greatsword equipped!"}},
      {"a one-handed weapon keeps a shield", none, buckler, sword, false, false, -1, sword, buckler,
       {"M short sword equipped!"}},
      {"an off-hand dagger beside a sword is dropped", none, dagger, sword, false, false, -1, sword, none,
       {"M short sword equipped!"}},
      {"two daggers are wielded together", none, stiletto, dagger, false, false, -1, dagger, stiletto,
       {"M dagger equipped!"}},
      {"a cursed weapon stays", cursed(SHORT_SWORD), none, dagger, false, false, -1, cursed(SHORT_SWORD), none,
       {"M The weapon you have already equipped is cursed!"}},
      {"a dungeon master drops a cursed weapon", cursed(SHORT_SWORD), none, dagger, true, false, -1, dagger, none,
       {"M dagger equipped!"}},
      {"disarmed", none, none, sword, false, false, HN_DISARMED, none, none,
       {"M You cannot equip right now because you've been disarmed!"}},
      {"in werewolf form", none, none, sword, false, false, HN_WEREWOLF_FORM, none, none, {"M Not in werewolf form!"}},
      {"polymorphed", none, none, sword, false, false, HN_POLYMORPHED, none, none, {}},
      {"already wielded", sword, none, sword, false, false, -1, sword, none, {}},
      {"a weapon only warriors may ready", none, none, great, false, true, -1, none, none,
       {"M Item requirements not met."}},
      {"a shield", sword, none, buckler, false, false, -1, sword, buckler, {"M buckler equipped!"}},
      {"a shield beside a two-handed weapon", great, none, buckler, false, false, -1, great, none,
       {"M Unequip your two handed weapon first!"}},
      {"a shield for a cursed one", none, cursed(BUCKLER), buckler, false, false, -1, none, cursed(BUCKLER),
       {"M The item already in your offhand is cursed!"}},
      {"a shield while disarmed", none, none, buckler, false, false, HN_DISARMED, none, none,
       {"M You cannot equip right now because you've been disarmed!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An item in hand is also in the pack, so the pack gets the readied item plus whatever else is
    // in hand. Empty hands (code 0) and an item equal to the readied one are left out: the
    // "already wielded" row has the sword in hand and readied, yet the pack holds it once, as the
    // count of 1 below requires.
    std::vector<Item> pack{c.readied};
    for (const Item* i : {&c.weapon, &c.shield})
      if (i->code != 0 && *i != c.readied) pack.push_back(*i);
    Player& p = arm(c.weapon, c.shield, pack);
    p.dm = c.dm;
    // The class matters for the greatsword row, where a mage is refused; every other row uses a
    // warrior.
    p.cls = c.mage ? MAGE : WARRIOR;
    if (c.status != -1) p.set_health(c.status, -1);
    // Hiding is set for every row, refused ones too, so the last check can tell an ended status
    // (0) from an untouched one (-1).
    p.set_health(HN_HIDING, -1);
    EXPECT_EQ(1, use_on_self(c.readied)) << "readying never takes a turn";
    EXPECT_EQ(c.said, messages());
    EXPECT_EQ(c.weapon_after, p.weapon);
    EXPECT_EQ(c.shield_after, p.shield);
    EXPECT_EQ(1, held(c.readied)) << "nothing is used up";
    // Success is read from the expected reply, with the exclamation mark as part of the search.
    // "The weapon you have already equipped is cursed!" therefore counts as a refusal, and so do
    // the rows that expect no message.
    const bool readied = c.said.size() == 1 && c.said[0].find("equipped!") != std::string::npos;
    EXPECT_EQ(readied ? 0 : -1, p.get_health(HN_HIDING)) << "readying ends hiding";
  }
}

// The rows fix the random draws to pin down the strength of the result. With the draw out of 50 at
// 0 the strength is 3 ("greatly"), at 5 or 9 it is 2 ("rather"), and at 20 or 30 it is 1
// ("somewhat"). Vigour and strength bonuses are five times that: a draw of 0 gives vigour 15 and a
// draw of 9 gives strength 10.
TEST_F(Arms, DippingIntoAnEnhancingPotion) {
  constexpr int SILVER = 6;
  const Item sword(SHORT_SWORD), armour(LEATHER_ARMOUR), ring(PLAIN_RING);
  const Item blessed_sword(static_cast<int32_t>(SHORT_SWORD | ITEM_BIT_BLESSED));
  // Equal to what the first row's dip produces, so a later row can show that an item with a bonus
  // gains no second one, even for a dungeon master.
  const Item enchanted_sword = make_code(SHORT_SWORD, 0, MP_WEAPON_BONUS, 2);
  const Item fountain(FOUNTAIN), silver_fountain = make_code(FOUNTAIN, SILVER, 0, 0);
  const Item cursed_fountain = cursed(FOUNTAIN);
  const struct {
    const char* name;
    Item dipped, potion;
    bool town_rules, dm;
    // Each pair is the range of a draw and the value it yields, in the order they are taken. {10,
    // 2} enhances while {10, 3} only wets; the dungeon master's row starts at the 50 because that
    // first draw is skipped.
    std::vector<std::pair<int, int>> draws;
    Item after;  // what she holds afterwards in place of the dipped item
    const char* said;
  } cases[] = {
      {"a weapon gains a weapon bonus", sword, fountain, false, false, {{10, 2}, {50, 5}},
       make_code(SHORT_SWORD, 0, MP_WEAPON_BONUS, 2), "M Your short sword appears rather enhanced!"},
      {"the potion's material", sword, silver_fountain, false, false, {{10, 0}, {50, 20}},
       make_code(SHORT_SWORD, SILVER, MP_WEAPON_BONUS, 1), "M Your short sword appears somewhat enhanced!"},
      {"the blessing stays", blessed_sword, fountain, false, false, {{10, 0}, {50, 0}},
       Item(static_cast<int32_t>(make_code(SHORT_SWORD, 0, MP_WEAPON_BONUS, 3).code | ITEM_BIT_BLESSED)),
       "M Your short sword appears greatly enhanced!"},
      {"armour gains vigour five times over", armour, fountain, false, false, {{10, 1}, {50, 0}, {5, 3}},
       make_code(LEATHER_ARMOUR, 0, MP_VIGOUR, 15), "M Your leather armour appears greatly enhanced!"},
      {"armour gains strength", armour, fountain, false, false, {{10, 1}, {50, 9}, {5, 4}, {3, 1}},
       make_code(LEATHER_ARMOUR, 0, MP_STR_BONUS, 10), "M Your leather armour appears rather enhanced!"},
      {"armour gains magic resistance", armour, fountain, false, false, {{10, 1}, {50, 30}, {5, 1}},
       make_code(LEATHER_ARMOUR, 0, MP_MAGIC_RESISTANCE, 1), "M Your leather armour appears somewhat enhanced!"},
      {"a ring gains a weapon bonus one time in three", ring, fountain, false, false, {{10, 1}, {50, 30}, {3, 0}},
       make_code(PLAIN_RING, 0, MP_WEAPON_BONUS, 1), "M Your plain ring appears somewhat enhanced!"},
      {"a ring gains nightvision", ring, fountain, false, false, {{10, 1}, {50, 30}, {3, 2}, {5, 2}},
       make_code(PLAIN_RING, 0, MP_NIGHTVISION, 1), "M Your plain ring appears somewhat enhanced!"},
      {"seven dips in ten only wet", sword, fountain, false, false, {{10, 3}}, sword, "M Your short sword gets wet."},
      {"a dungeon master always enhances", sword, fountain, false, true, {{50, 5}},
       make_code(SHORT_SWORD, 0, MP_WEAPON_BONUS, 2), "M Your short sword appears rather enhanced!"},
      {"in a town nothing is enhanced", sword, fountain, true, true, {}, sword, "M Your short sword gets wet."},
      {"an enchanted sword only gets wet", enchanted_sword, fountain, false, true, {}, enchanted_sword,
       "M Your short sword + 2 gets wet."},
      {"a cursed potion curses, the curse hidden", sword, cursed_fountain, false, false, {},
       Item(static_cast<int32_t>(SHORT_SWORD | ITEM_BIT_CURSED | ITEM_BIT_BLESSED)), "M Strange effect!"},
      {"a cursed potion takes a blessing", blessed_sword, cursed_fountain, false, false, {}, sword,
       "M Strange effect!"},
      {"a cursed potion does nothing more to a cursed item", cursed(SHORT_SWORD), cursed_fountain, false, false, {},
       cursed(SHORT_SWORD), "M No effect!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    arm(Item(), Item(), {c.dipped}).dm = c.dm;
    // Set on every row, since the town is shared and the one row with town rules would otherwise
    // affect those after it.
    town().no_pvp = c.town_rules;
    // The bottle left by the row before must go, so that the new potion is the only item on the
    // square.
    town().destroy_pile(X + 1, Y);
    town().add_item(X + 1, Y, 1, c.potion, true, 0, "");
    // Rows without draws expect an outcome that no roll decides, so none are fixed for them.
    if (!c.draws.empty()) fix_draws(c.draws);
    // Dipping returns 0, unlike readying, which returns 1 in the test above.
    EXPECT_EQ(0, use(c.dipped, X + 1, Y, 1));
    // Both the spoken "M" line and the "k" line are looked up in this list, so other lines among
    // the replies do no harm.
    const std::vector<std::string> got = replies();
    EXPECT_TRUE(said(got, c.said)) << ::testing::PrintToString(got);
    EXPECT_EQ(1, held(c.after));
    // When the code changes, the old item must be gone and the client told of the exchange, old
    // code first. For rows that leave the item as it was, the count above already proves it was
    // kept.
    if (c.after != c.dipped) {
      EXPECT_EQ(0, held(c.dipped));
      EXPECT_TRUE(said(got, "k " + c.dipped.str() + " " + c.after.str() + " 0"));
    }
    // The potion is spent whatever came of it: an empty bottle of its material is left.
    EXPECT_EQ(make_code(DRY_FOUNTAIN, get_material(c.potion), 0, 0), town().get_item_code(X + 1, Y));
  }
}

// Covers the two ways a use on the next square falls through to the plain question: arms with no
// potion there, and a potion there but an item that is not arms.
TEST_F(Arms, WithoutAPotionArmsAreOffered) {
  arm(Item(), Item(), {Item(SHORT_SWORD)});
  EXPECT_EQ(0, use(Item(SHORT_SWORD), X + 1, Y, 1));
  EXPECT_EQ(std::vector<std::string>{"M Use short sword on what?"}, messages());
  // Something other than arms is offered even where a potion lies.
  hold(Item(SEXTANT));
  town().add_item(X + 1, Y, 1, Item(FOUNTAIN), true, 0, "");
  EXPECT_EQ(0, use(Item(SEXTANT), X + 1, Y, 1));
  EXPECT_EQ(std::vector<std::string>{"M Use sextant on what?"}, messages());
  // The potion is still full, where a dip would have left a dry bottle in its place.
  EXPECT_EQ(Item(FOUNTAIN), town().get_item_code(X + 1, Y));
}

}  // namespace
