// Eating on the bundled town, with the bundled eat_food script (every food of the world is
// eaten): the refusals, cursed food, corpses, raw meat, toxic food, vampires, a full
// stomach, seeds for those who live off the land, and the dungeon master's meal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/data/crops.h"
#include "tests/actions/item_use_fixture.h"
#include "world/creatures/health.h"

namespace {

// Runs one table of meals through a single loop: each row sets up a player, eats one item with
// use_on_self and compares the return value, the lines sent to him, the number of items left and,
// where the row asks for it, his state afterwards. The rows share player slot 0, so each starts by
// placing him anew. The fixture adds the crop definitions to what ItemUseTest prepares.
class Eating : public ItemUseTest {
 protected:
  void SetUp() override {
    ItemUseTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the crops would be loaded on a half-made fixture.
    if (HasFatalFailure()) return;
    // Two rows turn on a food being the produce of a crop, so the crop table has to be loaded
    // before the test body runs.
    ASSERT_EQ(0, crops.load_defs());
  }
};

// A seed of the first crop of dat/crops.txt (wheat, whose produce is the sheaf): base 1409
// with the crop number as its modifier.
const Item WHEAT_SEED(static_cast<int32_t>(0x581 | (1u << 20)));

TEST_F(Eating, WhatAMealDoes) {
  // The curse is a bit within the item's code, so both loaves share the base BREAD, and the
  // choking message still names a loaf of bread.
  const Item bread(BREAD), cursed_bread(static_cast<int32_t>(BREAD | ITEM_BIT_CURSED));
  const Item toxic_bread = make_code(BREAD, MAT_TOXIC, 0, 0);
  const struct {
    const char* name;
    Item food;
    std::function<void(Player&)> before;
    // Each pair is a die's size and the number it gives. With {100, 49} raw meat is tainted and
    // with {100, 50} it is good, which pins the boundary; in werewolf form even {100, 0} does no
    // harm.
    std::vector<std::pair<int, int>> draws;  // the first draws of the meal
    // 1 for a refused meal, 0 for one that went ahead, harmful ones included.
    int result;
    // Compared as a whole list, so an extra message or a changed order fails the row too.
    std::vector<std::string> said;
    // Kept apart from the result because the dungeon master's meal returns 0 and yet leaves his
    // bread untouched.
    bool used_up;
    std::function<void(Player&)> after;
  } cases[] = {
      {"not alive", bread, [](Player& p) { p.perks[PERK_INORGANIC] = true; }, {}, 1,
       {"M That would probably taste wonderful ... if you were alive to taste it!"}, false, nullptr},
      {"choking", bread, [](Player& p) { p.set_health(HN_CHOKING, -1); }, {}, 1,
       {"M You can't eat or drink because you are choking!"}, false, nullptr},
      {"sick", bread, [](Player& p) { p.set_health(HN_SICK, -1); }, {}, 1,
       {"M You can't stomach the loaf of bread right now!"}, false, nullptr},
      {"cursed", cursed_bread, nullptr, {}, 0, {"M You begin choking on the cursed loaf of bread!"}, true,
       [](Player& p) { EXPECT_EQ(-1, p.get_health(HN_CHOKING)); }},
      {"a corpse, by race 8", Item(CORPSE), [](Player& p) { p.race = 8, p.hp = 3; }, {}, 0,
       {"M The corpse tasted delicious!"}, true, [](Player& p) { EXPECT_EQ(p.get_hp_max(), p.hp); }},
      {"a corpse in werewolf form", Item(CORPSE), [](Player& p) { p.set_health(HN_WEREWOLF_FORM, -1), p.hp = 3; },
       {}, 0, {"M The corpse tasted delicious!"}, true, [](Player& p) { EXPECT_EQ(p.get_hp_max(), p.hp); }},
      {"a corpse, and the plague", Item(CORPSE), nullptr, then(sent_lines(1), {{3, 1}}), 0,
       {"M The corpse tasted terrible!", "M You've caught the plague!"}, true,
       [](Player& p) { EXPECT_NE(0, p.get_health(HN_DISEASED)); }},
      {"a corpse, no plague", Item(CORPSE), nullptr, then(sent_lines(1), {{3, 2}}), 0, {"M The corpse tasted terrible!"}, true,
       [](Player& p) { EXPECT_EQ(0, p.get_health(HN_DISEASED)); }},
      {"tainted meat", Item(MEAT), nullptr, {{100, 49}}, 0,
       {"M Yuck! The meat was tainted! Try cooking it next time."}, true,
       [](Player& p) {
         EXPECT_EQ(19, p.hp);
         // The same value the "sick" row sets by hand, where it makes the next meal refused with
         // result 1.
         EXPECT_EQ(-1, p.get_health(HN_SICK));
         // Hunger is held to a range, 200 to 399, not to one number.
         EXPECT_GE(p.hunger, 200);
         EXPECT_LT(p.hunger, 400);
       }},
      {"good meat", Item(MEAT), nullptr, {{100, 50}}, 0, {"M Mmmm, that feels a lot better."}, true,
       [](Player& p) { EXPECT_EQ(0, p.get_health(HN_SICK)); }},
      {"cooked meat is never tainted", make_code(MEAT, 0, 0, 0x10), nullptr, {}, 0,
       {"M Mmmm, that feels a lot better."}, true, nullptr},
      {"raw meat in werewolf form", Item(MEAT), [](Player& p) { p.set_health(HN_WEREWOLF_FORM, -1); },
       {{100, 0}}, 0, {"M Mmmm, that feels a lot better."}, true, nullptr},
      {"toxic food", toxic_bread, nullptr, {}, 0, {"M Bleh! You feel deathly ill!"}, true,
       [](Player& p) { EXPECT_EQ(600, p.get_health(HN_POISONED)); }},
      {"toxic food, eaten by the undead", toxic_bread, [](Player& p) { p.perks[PERK_UNDEAD] = true, p.hunger = 0; }, {}, 0,
       {"M You're still hungry!"}, true, [](Player& p) { EXPECT_EQ(0, p.get_health(HN_POISONED)); }},
      {"a vampire", bread, [](Player& p) { p.perks[PERK_VAMPIRE] = true, p.hunger = 0; }, {}, 0,
       {"M The food of mere mortals no longer enthuses you!"}, true,
       [](Player& p) { EXPECT_EQ(0, p.hunger); }},
      {"a full stomach", bread, [](Player& p) { p.hunger = 2100; }, {}, 0,
       {"M Ugh, now you don't feel so well after eating that loaf of bread ..."}, true,
       [](Player& p) { EXPECT_GT(p.hunger, 2100 + 600); }},
      {"a little", Item(APPLE), [](Player& p) { p.hunger = -500; }, {}, 0, {"M You're still hungry!"}, true,
       nullptr},
      {"the produce of a crop, living off the land", Item(WHEAT), [](Player& p) { p.perks[PERK_LOTL] = true; }, {},
       0, {"M Mmmm, that feels a lot better."}, true, [](Player&) { EXPECT_EQ(1, held(WHEAT_SEED)); }},
      {"the produce of a crop", Item(WHEAT), nullptr, {}, 0, {"M Mmmm, that feels a lot better."}, true,
       [](Player&) { EXPECT_EQ(0, held(WHEAT_SEED)); }},
      {"a dungeon master", bread, [](Player& p) { p.dm = true; }, {}, 0, {"M Mmmm, that feels a lot better."},
       false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Player& p = InProcessWorld::place_player(0, "Anna", X, Y);
    p.race = 0;  // placing a player keeps the race an earlier case gave him
    // Two are held, so that a meal eaten leaves 1 and a refused one leaves 2; a meal that took
    // both would show as 0.
    hold(c.food, 2);
    // Runs after the race is reset, or the row for race 8 would lose its setting. Rows without a
    // setup hold a null function, and calling that would throw.
    if (c.before) c.before(p);
    // Reads out what the setup has sent so far, so that messages() below holds the meal's own
    // lines.
    lines(0);
    std::vector<std::pair<int, int>> draws = c.draws;
    // A row that names no draws still hands fix_draws a list with one entry, {2, ANY}.
    if (draws.empty()) draws.push_back({2, ANY});
    fix_draws(draws);
    EXPECT_EQ(c.result, use_on_self(c.food));
    EXPECT_EQ(c.said, messages());
    EXPECT_EQ(c.used_up ? 1 : 2, held(c.food));
    if (c.after) c.after(player_table[0]);
  }
}

}  // namespace
