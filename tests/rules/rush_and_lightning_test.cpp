// The abilities that do more than strike: the charge's rush and rage, the ranged chain's
// weakening strikes, the battle roar's threat keys, and forcing locks with a bash.
#include <gtest/gtest.h>

#include <string>

#include "common/event_types.h"
#include "common/items/item_queries.h"
#include "rules/weapon_abilities.h"
#include "tests/rules/spell_fixture.h"
#include "world/levels/map_feature.h"

namespace combattest {
namespace {

class RushAndLightning : public SpellTest {
 protected:
  void SetUp() override {
    SpellTest::SetUp();
    ann_ = &caster(0, "Ann", 10, 10, CLASS_WARRIOR, TAUNT);
    ann_->weapon = Item(I_AXE);
    player_inventories[0].add(ann_->weapon, 1);
    ann_->set_skill(SK_AXES, 50);
    lines(0);
  }
  Player* ann_ = nullptr;
};

// A charge of four steps that strikes raises the rage by 5 for each step beyond the first
// over the cost (10 + 15 = 25 before the cast takes its 10), capped at cost + 100; the
// struck creature is hamstrung. A closed door stops the rush without a blow.
TEST_F(RushAndLightning, ChargeStepsAndRage) {
  const struct {
    int rage_before, rage_after;
  } cases[] = {{0, 25}, {95, 110}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rage_before);
    place_player(*map_, 0, 10, 10);
    Monster* rat = monster(RAT, 15, 10, 5000);
    rat->set_base_ac(-100);  // every blow lands
    ann_->rage = static_cast<short>(c.rage_before);
    EXPECT_FALSE(ability_charge("taunt", ann_, nullptr, false, 20, 10, ""));
    EXPECT_EQ(14, ann_->x) << "four steps";
    EXPECT_EQ(4, rat->get_health(HN_HAMSTRUNG));
    ASSERT_LT(rat->hp, 5000);
    EXPECT_EQ(c.rage_after, ann_->rage);
    EXPECT_EQ(15, ann_->cooloffs[CO_RAGE]);
    map_->remove_sent_data(rat);
    monsters.remove(rat->id);
    map_->remove_sent_data(ann_);
  }
  place_player(*map_, 0, 10, 10);
  map_->set_tile(12, 10, T_WALL);
  ASSERT_EQ(0, map_->add_feat(12, 10, TRIG_LOCK, 1, 0, 0, Item(), ""));
  ann_->rage = 0;
  EXPECT_FALSE(ability_charge("taunt", ann_, nullptr, false, 20, 10, ""));
  EXPECT_EQ(11, ann_->x) << "one step to the door";
  EXPECT_EQ(0, ann_->rage) << "nothing struck";
  ann_->set_skill(SK_AXES, 30);
  lines(0);
  EXPECT_TRUE(ability_charge("taunt", ann_, nullptr, false, 20, 10, ""));
  EXPECT_TRUE(has_line(lines(0), "M Insufficient skill - requires 40% in your equipped weapon skill!"));
}

// The ranged chain over three creatures strikes from the farthest back to the first with
// one die fewer each time: 4d1, 3d1, 2d1.
TEST_F(RushAndLightning, RangedChainWeakensBackToFront) {
  ann_->weapon = Item(I_SWORD);
  player_inventories[0].add(ann_->weapon, 1);
  Monster* first = monster(RAT, 12, 10, 500);
  Monster* second = monster(RAT, 14, 10, 500);
  Monster* third = monster(RAT, 16, 10, 500);
  EXPECT_FALSE(ability_lightning_bolt_ranged_chain("snd", ann_, first, true, 12, 10, "4d1"));
  EXPECT_EQ(500 - 4, third->hp);
  EXPECT_EQ(500 - 3, second->hp);
  EXPECT_LE(first->hp, 500 - 2) << "the weapon blow and the weakest strike";
  const Lines got = lines(0);
  const std::string strike_third = "E 0 16 10 " + std::to_string(EVENT_MAGIC);
  const std::string strike_first = "E 0 12 10 " + std::to_string(EVENT_MAGIC);
  int at_third = -1, at_first = -1;
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i].rfind(strike_third, 0) == 0) at_third = static_cast<int>(i);
    if (got[i].rfind(strike_first, 0) == 0) at_first = static_cast<int>(i);
  }
  ASSERT_GE(at_third, 0);
  ASSERT_GE(at_first, 0);
  EXPECT_LT(at_third, at_first) << "the farthest is struck first";
}

// A roar by a player's summon puts threat under "PLYRSUMMON id=" on each hostile monster
// within three squares, as much as that monster's own maximum; a farther one and a monster
// of the roarer's side hear nothing.
TEST_F(RushAndLightning, SummonsRoarUnderItsOwnersKey) {
  Monster* pet = monster(WATCH, 10, 12, 50);
  pet->owner_id = 0;
  Monster* near = monster(RAT, 12, 14, 33);
  Monster* far = monster(RAT, 14, 12, 44);
  Monster* friendly = monster(WATCH, 9, 12, 50);
  EXPECT_FALSE(ability_aoe_taunt("taunt", pet, nullptr, false, 0, 0, ""));
  const std::string key = "PLYRSUMMON id=" + std::to_string(pet->id);
  EXPECT_EQ(33, near->threat_map[key]);
  EXPECT_EQ(0u, far->threat_map.count(key));
  EXPECT_EQ(0u, friendly->threat_map.count(key));
  const Lines got = lines(0);
  const std::string* heard = line_starting(got, "O ");
  ASSERT_NE(nullptr, heard) << "the player near it hears the roar";
  EXPECT_NE(std::string::npos, heard->find(" lets loose with a furious Battle Roar!"));
}

// The bash at a locked door beside the caster: with bash_rand 0 (200) and strength 150 it
// succeeds exactly when the draw from 0..199 is below 150. A door two squares away is
// "Nothing there!" and nothing is paid.
TEST_F(RushAndLightning, BashDoors) {
  server_config.set("bash_rand", 0);
  ann_->set_str(150);
  ASSERT_EQ(150, ann_->get_str());
  ASSERT_EQ(0, map_->add_feat(11, 10, TRIG_LOCK, 1, 0, 0, Item(), ""));
  for (int seed = 1; seed <= 12; ++seed) {
    platform::seed_random(static_cast<unsigned>(seed));
    const bool should_open = int_rand(200) < 150;
    map_->set_feat_val(11, 10, 1);
    lines(0);
    platform::seed_random(static_cast<unsigned>(seed));
    EXPECT_FALSE(ability_bash("bash", ann_, nullptr, false, 11, 10, ""));
    EXPECT_EQ(should_open ? 0 : 1, map_->get_feat_val(11, 10));
    const Lines got = lines(0);
    EXPECT_TRUE(has_line(got, should_open ? "M The door flies open!" : "M Bash failed.")) << ::testing::PrintToString(got);
  }
  ASSERT_EQ(0, map_->add_feat(12, 10, TRIG_LOCK, 1, 0, 0, Item(), ""));
  EXPECT_TRUE(ability_bash("bash", ann_, nullptr, false, 12, 10, ""));
  EXPECT_TRUE(has_line(lines(0), "M Nothing there!"));
  EXPECT_EQ(1, map_->get_feat_val(12, 10));
  map_->set_feat_val(11, 10, 0);
  EXPECT_TRUE(ability_bash("bash", ann_, nullptr, false, 11, 10, ""));
  EXPECT_TRUE(has_line(lines(0), "M The door is already unlocked."));
}

}  // namespace
}  // namespace combattest
