// The recipe table and its rules inside the test process, on the bundled world's item and
// skill tables: the reader of recipe lines, the lookups, the material rules, the making
// roll, the enchanting match and the recipe list a tool offers.
#include "social/crafting.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/net/socket.h"
#include "tests/server/in_process_world.h"
#include "tests/server/script_host_fixture.h"
#include "tests/server/session_fixture.h"
#include "tests/server/test_client.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"

namespace {

constexpr int SMITHING = 32, ENCHANTING = 19;
constexpr int HAMMER = 0xfa, INGOT = 0x118, ORE = 0x172, WAND = 0x541;
constexpr int SHORT_SWORD = 1, LONGSWORD = 2, MACE = 4;

// Two lines for one product (the later wins), an any-material recipe, a recipe of no
// skill, a mithril product and the enchanting wand's recipe with a word ingredient.
constexpr const char* RECIPES =
    "# a comment\n"
    "1 n smithing fa 0 41 1 11 1 0 118x2 n 0\n"
    "2 n smithing fa 0 41 1 14 1 0 118x3 n 0\n"
    "3 n smithing fa 0 41 2 20 1 0 118x3:172 y 0\n"
    "4 n none fa 0 0 4 5 1 0 172 n 0\n"
    "5 n smithing fa 0 41 4.1 30 1 0 118x2 n 0\n"
    "6 n enchanting 541 0 0 110000 5 1 0 w:172 n 0\n"
    "7 n enchanting 541 0 0 120000 15 1 0 W:118x2 n 0\n";

class CraftingInTown : public SessionTest {
 protected:
  static constexpr const char* MARK = "#end of test lines";

  void SetUp() override {
    SessionTest::SetUp();
    crafting.load_text(RECIPES);
  }
  void TearDown() override {
    crafting.clear();
    SessionTest::TearDown();
  }
  Player& join(int slot, const std::string& name) {
    clients_[static_cast<size_t>(slot)] = connect_to_slot(net, slot);
    return InProcessWorld::place_player(slot, name, 13, 10);
  }
  std::deque<std::string> lines(int slot) {
    net.sckSend(slot, MARK);
    return clients_[static_cast<size_t>(slot)]->receive_until(MARK);
  }

  std::array<std::unique_ptr<TestClient>, MAX_PLAYERS> clients_;
};

Item steel(int base) { return make_code(base, MAT_STEEL, 0, 0); }

TEST_F(CraftingInTown, TheReaderTakesThirteenFieldsAndLogsWhatItDrops) {
  Crafting table;
  table.load_text(
      "# skipped, but counted\n"
      "1 n smithing fa 0 0 1 10 1 0 118x2 n\n"
      "2 n juggling fa 0 0 1 10 1 0 118x2 n 0\n"
      "3 y smithing fa 0 0 3 15 1 0 118x4 n 0\n"
      "4 n enchanting 541 0 0 110000 5 1 0 w:W:j:1a2x3:1a2x:1a2 n 0\n"
      "\tindented lines are skipped\n");
  EXPECT_NE(std::string::npos, log().find("skills count mismatch line 2")) << log();
  EXPECT_NE(std::string::npos, log().find("warning: skill not found recipe 2 [juggling]")) << log();
  ASSERT_EQ(2u, table.recipes().size());
  // The last line first; the tools in reading order.
  const Recipe& words = table.recipes()[0];
  const Recipe& blueprint = table.recipes()[1];
  EXPECT_EQ((std::vector<Item>{Item(HAMMER), Item(WAND)}), table.tools());

  EXPECT_TRUE(blueprint.needs_blueprint);
  ASSERT_EQ(2u, blueprint.ingredients.size());
  EXPECT_EQ(Item(INGOT), blueprint.ingredients[0].item);
  EXPECT_EQ(4, blueprint.ingredients[0].quantity);
  EXPECT_EQ(wl.make_blueprint(Item(3)), blueprint.ingredients[1].item);  // added last
  EXPECT_EQ(1, blueprint.ingredients[1].quantity);

  const struct {
    Item item;
    int quantity;
  } expected[] = {{Item(1), 1}, {Item(2), 1}, {Item(3), 1}, {Item(std::string("1a2")), 3},
                  {Item(std::string("1a2")), 0}, {Item(std::string("1a2")), 1}};
  ASSERT_EQ(std::size(expected), words.ingredients.size());
  for (size_t i = 0; i < words.ingredients.size(); ++i) {
    EXPECT_EQ(expected[i].item, words.ingredients[i].item) << i;
    EXPECT_EQ(expected[i].quantity, words.ingredients[i].quantity) << i;
  }
  EXPECT_EQ(ENCHANTING, words.skill);
  EXPECT_EQ(Item(0x110000), words.product);
}

TEST_F(CraftingInTown, ALineLongerThanTheBufferIsReadInPiecesAndNothingOverflows) {
  Crafting table;
  const std::string long_product(3000, '7');
  table.load_text("1 n smithing fa 0 0 " + long_product + " 10 1 0 118x99999999999 n 0\n" +
                  "2 n smithing fa 0 0 1 10 1 0 118x99999999999 n 0\n");
  ASSERT_EQ(1u, table.recipes().size());
  EXPECT_EQ(1000000, table.recipes()[0].ingredients[0].quantity);  // capped
}

TEST_F(CraftingInTown, FindRecipeExactFirstThenAnyMaterialBySkill) {
  const struct {
    Item product;
    int skill;
    int expected_id;  // 0: none
  } cases[] = {
      {Item(SHORT_SWORD), SMITHING, 2},  // two lines: the later wins
      {Item(SHORT_SWORD), -1, 2},
      {Item(SHORT_SWORD), ENCHANTING, 0},
      {steel(LONGSWORD), SMITHING, 3},  // any material, by its base code
      {steel(SHORT_SWORD), SMITHING, 0},  // no any-material recipe: the exact item only
      {Item(MACE), -1, 4},  // a recipe of no skill is found only by any skill
      {Item(MACE), SMITHING, 0},
  };
  for (const auto& c : cases) {
    const Recipe* r = crafting.find_recipe(c.product, c.skill);
    EXPECT_EQ(c.expected_id, r ? r->id : 0) << c.product.str() << " skill " << c.skill;
  }
  // A cursed, unidentified copy is the same product.
  Item cursed = Item(SHORT_SWORD);
  set_as_cursed(cursed);
  set_as_unidentified(cursed);
  ASSERT_NE(nullptr, crafting.find_recipe(cursed, SMITHING));
  EXPECT_EQ(2, crafting.find_recipe(cursed, SMITHING)->id);

  EXPECT_EQ(14, crafting.get_skill_for_recipe(Item(HAMMER), Item(SHORT_SWORD)));
  EXPECT_EQ(-1, crafting.get_skill_for_recipe(Item(SHORT_SWORD), Item(HAMMER)));
  EXPECT_EQ(SMITHING, crafting.get_tool_skill(Item(HAMMER)));
  EXPECT_EQ(-1, crafting.get_tool_skill(Item(ORE)));
  EXPECT_EQ(41, crafting.get_required_tile(Item(HAMMER)));
  EXPECT_TRUE(crafting.is_tool(Item(HAMMER)));
  EXPECT_TRUE(crafting.is_tool(make_code(HAMMER, MAT_STEEL, 0, 0)));  // a tool of no material takes any
  EXPECT_FALSE(crafting.is_tool(Item(0xc0)));
  EXPECT_TRUE(crafting.is_valid_target(Item(ORE), Item(HAMMER)));  // recipes of target 0 take anything
}

TEST_F(CraftingInTown, MaterialDifficultyAndWhatAProductMayBeMadeIn) {
  Player& smith = join(0, "Smith");
  const struct {
    int material, kind, modifier;
    int difficulty;
  } costs[] = {
      {MAT_STEEL, 0, 0, 30},    {MAT_COPPER, 0, 0, 15},           {MAT_GOLD, 0, 0, 10},
      {MAT_MITHRIL, 0, 0, 1045}, {MAT_STEEL, MP_WEAPON_BONUS, 2, 46}, {0, MP_ARMOUR_BONUS, 3, 30},
      {0, MP_STR_BONUS, 4, 20}, {0, MP_VIGOUR, 9, 0},
  };
  for (const auto& c : costs)
    EXPECT_EQ(c.difficulty, crafting.get_material_difficulty(0, c.material, c.kind, c.modifier)) << c.material;

  // The world has no gloves of grade 'u': the gauntlets stand in for them here.
  const int GLOVES = 0x4b, WEATHERED_GLOVES = 0x4a;
  ASSERT_NE(nullptr, wl.get_def(Item(GLOVES)));
  wl.get_def(Item(GLOVES))->grade = 'u';
  ASSERT_NE('u', wl.get_grade(Item(WEATHERED_GLOVES)));
  const struct {
    Item product;
    int material, kind, modifier;
    bool suits;
  } suits[] = {
      {Item(LONGSWORD), MAT_STEEL, MP_WEAPON_BONUS, 7, true},
      {Item(LONGSWORD), MAT_STEEL, MP_WEAPON_BONUS, 8, false},
      {Item(GLOVES), 0, MP_ARMOUR_BONUS, 5, true},
      {Item(GLOVES), 0, MP_ARMOUR_BONUS, 6, false},
      {Item(GLOVES), 0, MP_WEAPON_BONUS, 3, true},
      {Item(WEATHERED_GLOVES), 0, MP_WEAPON_BONUS, 3, false},
      {Item(LONGSWORD), MAT_STEEL, MP_ARMOUR_BONUS, 1, false},
      {Item(LONGSWORD), 5, 0, 0, false},  // bone is no material for weapons
      {Item(LONGSWORD), MAT_MITHRIL, 0, 0, false},
      {Item(LONGSWORD), 0, MP_VIGOUR, 1, false},
  };
  for (const auto& c : suits)
    EXPECT_EQ(c.suits, crafting.item_suits_recipe(0, c.product, c.material, c.kind, c.modifier))
        << c.product.str() << " " << c.material << " " << c.kind << " " << c.modifier;

  smith.perks[PERK_MITHRIL_AFFINITY] = true;
  EXPECT_EQ(45, crafting.get_material_difficulty(0, MAT_MITHRIL, 0, 0));
  EXPECT_TRUE(crafting.item_suits_recipe(0, Item(LONGSWORD), MAT_MITHRIL, 0, 0));
}

TEST_F(CraftingInTown, TheRollAtTheLevelAndBelowIt) {
  const Recipe plain = *crafting.find_recipe(Item(SHORT_SWORD), SMITHING);  // level 14
  const struct {
    int below;       // the skill this far under the level
    int last_success;  // the highest draw (0-99) that still succeeds; -1 none
  } cases[] = {{0, 99}, {1, 82}, {10, 19}, {13, -1}};
  for (const auto& c : cases) {
    const float skill = static_cast<float>(plain.level - c.below);
    for (int draw = 0; draw < 100; ++draw)
      EXPECT_EQ(draw <= c.last_success, making_roll_succeeds(plain, 0, skill, draw)) << c.below << " draw " << draw;
  }
  // At 100 a recipe of one material always succeeds; the material difficulty takes no part.
  Recipe hard = plain;
  hard.level = 150;
  EXPECT_TRUE(making_roll_succeeds(hard, 0, 100, 99));
  hard.any_material = true;
  EXPECT_FALSE(making_roll_succeeds(hard, MAT_STEEL, 100, 99));
}

TEST_F(CraftingInTown, TheEnchantingMatchTakesEveryItemOnceWithItsQuantity) {
  Player& mage = join(0, "Mage");
  mage.skills[ENCHANTING] = 10;
  const Item sword = steel(SHORT_SWORD);
  const auto match = [](std::vector<Item> items, std::vector<int> quantities) {
    return crafting.find_recipe_by_ingredients(0, ENCHANTING, Item(WAND), items, quantities);
  };
  // A steel sword and a lump of ore: the sword with a weapon bonus of one.
  EXPECT_EQ(make_code(SHORT_SWORD, MAT_STEEL, MP_WEAPON_BONUS, 1), match({Item(ORE), sword}, {1, 1}));
  // One extra item, a quantity that differs, a missing one: nothing.
  EXPECT_EQ(Item(), match({Item(ORE), sword, Item(INGOT)}, {1, 1, 1}));
  EXPECT_EQ(Item(), match({Item(ORE), sword}, {2, 1}));
  EXPECT_EQ(Item(), match({sword}, {1}));
  EXPECT_EQ(Item(), crafting.find_recipe_by_ingredients(0, ENCHANTING, Item(0), {sword}, {1}));
  // The cursed sword's curse shows on what it becomes.
  Item cursed = sword;
  set_as_cursed(cursed);
  set_blessed_bit(cursed);  // hidden
  const Item made = match({cursed, Item(ORE)}, {1, 1});
  EXPECT_EQ(SHORT_SWORD, get_base_code(made));
  EXPECT_TRUE(is_cursed(made));
  EXPECT_FALSE(curse_is_hidden(made));
  // Level 15 at a skill of 10: short by five, the draw (0-9) never beats it half the time;
  // at a skill of 5 it never succeeds.
  mage.skills[ENCHANTING] = 5;
  const Item helmet = make_code(0x46, MAT_STEEL, 0, 0);
  ASSERT_TRUE(wl.is_wearable(helmet));
  EXPECT_EQ(Item(CRAFT_FAILED_ATTEMPT), match({helmet, Item(INGOT)}, {1, 2}));
}

TEST_F(CraftingInTown, TheListShowsEachProductOnceAndTheRefusals) {
  Player& smith = join(0, "Smith");
  smith.skills[SMITHING] = 25;
  lines(0);
  EXPECT_EQ(0, crafting.craft(SMITHING, 0, Item(HAMMER), 0, 0, 0, Item()));
  // The short sword of two lines once; the mithril mace not without the perk.
  EXPECT_EQ((std::deque<std::string>{"c 0 0 0", "c 2 1 10 1 3200@118x3:172x1", "c 1 1 4 0 2000@118x3"}), lines(0));
  // A steel longsword asks a steel ingot first, and thirty more of skill.
  smith.skills[SMITHING] = 45;
  EXPECT_EQ(0, crafting.craft(SMITHING, 0, Item(HAMMER), MAT_STEEL, 0, 0, Item()));
  EXPECT_EQ((std::deque<std::string>{"c 0 0 0", "c 1002.0 1 40 1 6500@1118x3:172x1", "c 1 1 4 0 2000@118x3"}),
            lines(0));

  smith.skills[SMITHING] = 0;
  EXPECT_EQ(1, crafting.craft(SMITHING, 0, Item(HAMMER), 0, 0, 0, Item()));
  EXPECT_EQ((std::deque<std::string>{"M You're not skilled enough to make anything with your smithing hammer yet."}),
            lines(0));
  smith.skills[SMITHING] = 25;
  EXPECT_EQ(1, crafting.craft(SMITHING, 0, Item(HAMMER), 0, 0, 0, Item(ORE)));
  EXPECT_EQ((std::deque<std::string>{"M You can't make anything with 0 ores and your smithing hammer right now."}),
            lines(0));

  // The maker's state refuses a making that every other test would let through.
  player_inventories[0].add(Item(HAMMER), 1);
  player_inventories[0].add(Item(INGOT), 3);
  smith.health[HN_POLYMORPHED] = 1;
  make_recipe(0, Item(SHORT_SWORD), SMITHING, Item(HAMMER));
  EXPECT_EQ((std::deque<std::string>{"CxYou cannot make anything in the state that you are in!"}), lines(0));
  EXPECT_EQ(3, player_inventories[0].get_qty(Item(INGOT)));
}

class MakedataFromScripts : public ScriptHostTest {
 protected:
  void TearDown() override { crafting.clear(); }
};

TEST_F(MakedataFromScripts, TheLevelOfARecipeByToolAndProduct) {
  crafting.load_text("1 n none fa 0 0 1 10 1 0 118x2 n 0\n");
  start();
  EXPECT_EQ("10", lua("return makedata:get_skill_for_recipe(Item:new_local(250), Item:new_local(1))"));
  EXPECT_EQ("-1", lua("return makedata:get_skill_for_recipe(Item:new_local(1), Item:new_local(250))"));
}

}  // namespace
