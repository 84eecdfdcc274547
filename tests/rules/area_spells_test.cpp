// The spells that strike many: the spray cone, the earthquake, explosions, the bolt along
// a line and the chain that jumps from creature to creature.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/event_types.h"
#include "rules/damage_spells.h"
#include "tests/rules/spell_fixture.h"
#include "world/levels/map_feature.h"

namespace combattest {
namespace {

using Squares = std::vector<std::pair<int, int>>;

// What a recording handler of the cone was handed.
Squares visited;
void record(Sentient*, int, int, int px, int py, int, bool) { visited.emplace_back(px, py); }

class AreaSpells : public SpellTest {
 protected:
  void SetUp() override {
    SpellTest::SetUp();
    ann_ = &caster(0, "Ann", 10, 10, CLASS_MAGE, HARM);
    visited.clear();
    lines(0);
  }
  static Squares sorted(Squares s) {
    std::sort(s.begin(), s.end());
    return s;
  }
  static std::string event(int id, int x, int y, int type, int subtype, int tx = -1, int ty = -1) {
    return "E " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(type) +
           " " + std::to_string(subtype) + " " + std::to_string(tx) + " " + std::to_string(ty) + " " +
           std::to_string(LEVEL);
  }
  Player* ann_ = nullptr;
};

// Aimed one square east, the cone fans out to 4.5 squares over five rays; every square is
// handed over once, however many rays cross it, and never the caster's own.
TEST_F(AreaSpells, TheSprayConeEast) {
  spray_area(ann_, 10, 10, LEVEL, 11, 10, false, record);
  const Squares expected = {{11, 9},  {11, 10}, {11, 11}, {12, 9},  {12, 10}, {12, 11}, {13, 8},  {13, 9},
                            {13, 10}, {13, 11}, {13, 12}, {14, 8},  {14, 9},  {14, 10}, {14, 11}, {14, 12}};
  EXPECT_EQ(expected, sorted(visited));
  const std::set<std::pair<int, int>> distinct(visited.begin(), visited.end());
  EXPECT_EQ(visited.size(), distinct.size()) << "no square twice";
}

// On a continent the cone aimed from the east edge at the west edge crosses the seam; on
// any other level the squares beyond the edge are left out, not moved onto it.
TEST_F(AreaSpells, TheSprayConeAtTheEdges) {
  map_->type = CONTINENT;
  spray_area(ann_, 39, 10, LEVEL, 0, 10, false, record);
  const Squares across = {{0, 9}, {0, 10}, {0, 11}, {1, 9},  {1, 10}, {1, 11}, {2, 8},  {2, 9},
                          {2, 10}, {2, 11}, {2, 12}, {3, 8}, {3, 9}, {3, 10}, {3, 11}, {3, 12}};
  EXPECT_EQ(across, sorted(visited));
  map_->type = DUNGEON;
  visited.clear();
  spray_area(ann_, 1, 10, LEVEL, 0, 10, false, record);
  ASSERT_FALSE(visited.empty());
  for (const auto& [x, y] : visited) EXPECT_EQ(0, x) << "only the one column west of the caster is on the map";
}

// The frost spray slows and hurts the creatures in the cone and no other; aimed at the
// caster's own square it has no direction.
TEST_F(AreaSpells, TheFrostSpray) {
  Monster* near = monster(RAT, 12, 10, 500);
  Monster* beyond = monster(RAT, 15, 10, 500);
  Monster* behind = monster(RAT, 8, 10, 500);
  EXPECT_FALSE(spell_spray("frost", ann_, nullptr, false, 11, 10, "F"));
  EXPECT_LT(near->hp, 500);
  EXPECT_EQ(500, beyond->hp);
  EXPECT_EQ(500, behind->hp);
  EXPECT_TRUE(has_line(lines(0), event(0, 10, 10, EVENT_MAGIC, SPRAY, 11, 10)));
  EXPECT_TRUE(spell_spray("frost", ann_, nullptr, false, 10, 10, "F"));
  EXPECT_TRUE(has_line(lines(0), "M Invalid direction!"));
}

// "3d6:2": every hostile creature within two squares of the caster, but not him, nor what
// stands three squares away; the quake is shown and the rock it needs is used up.
TEST_F(AreaSpells, TheEarthquake) {
  player_inventories[0].add(Item(I_ROCK), 2);
  Monster* two_away = monster(RAT, 12, 12, 500);
  Monster* next = monster(RAT, 9, 10, 500);
  Monster* three_away = monster(RAT, 13, 10, 500);
  EXPECT_FALSE(spell_earthquake("quake", ann_, nullptr, false, 10, 10, "3d6:2"));
  EXPECT_LT(two_away->hp, 500);
  EXPECT_LT(next->hp, 500);
  EXPECT_EQ(500, three_away->hp);
  EXPECT_EQ(100, ann_->hp);
  EXPECT_TRUE(has_line(lines(0), event(0, 10, 10, EVENT_QUAKE1, 0)));
  EXPECT_EQ(1, player_inventories[0].get_qty(Item(I_ROCK)));
}

// An earthquake shown as another event burns: fire resistance counts, and fliers are
// struck every time.
TEST_F(AreaSpells, AnEarthquakeOfFire) {
  Monster* fireproof = monster(RAT, 11, 10, 500);
  fireproof->set_resistance(MT_FIRE, 100);
  Monster* flier = monster(RAT, 9, 10, 500);
  flier->flying = true;
  for (int i = 0; i < 5; ++i) {
    const int before = flier->hp;
    EXPECT_FALSE(spell_earthquake("quake", ann_, nullptr, false, 10, 10, "3d1:2:26"));
    EXPECT_EQ(before - 3, flier->hp);
  }
  EXPECT_EQ(500, fireproof->hp);
  EXPECT_TRUE(has_line(lines(0), event(0, 10, 10, EVENT_EXPLOSION, 0)));
}

// A player's explosion spares players; a monster's spares its own side only.
TEST_F(AreaSpells, Explosions) {
  Player& bea = player(1, "Bea", 11, 10);
  Monster* rat = monster(RAT, 10, 11, 500);
  Monster* watch = monster(WATCH, 9, 9, 500);
  Monster* other_rat = monster(RAT, 11, 11, 500);
  explosion(0, 10, 10, LEVEL, 1, 2, 1);
  EXPECT_EQ(100, bea.hp);
  EXPECT_EQ(100, ann_->hp);
  EXPECT_EQ(498, rat->hp);
  EXPECT_EQ(500, watch->hp) << "good, as players are";
  explosion(rat->id, 10, 10, LEVEL, 1, 2, 1);
  EXPECT_EQ(98, ann_->hp);
  EXPECT_EQ(98, bea.hp);
  EXPECT_EQ(498, watch->hp);
  EXPECT_EQ(498, other_rat->hp) << "its own side is spared";
  EXPECT_EQ(498, rat->hp) << "the source itself too";
}

// The bolt stops at a closed door, where its line ends; without anything in the way it
// runs five squares, and it ends at the edge of the level.
TEST_F(AreaSpells, TheBoltAlongALine) {
  ASSERT_EQ(0, map_->add_feat(13, 10, TRIG_LOCK, 1, 0, 0, Item(), ""));
  Monster* before_door = monster(RAT, 12, 10, 500);
  Monster* after_door = monster(RAT, 14, 10, 500);
  EXPECT_FALSE(spell_lightning_bolt_directional("line", ann_, nullptr, false, 15, 10, "2d1"));
  EXPECT_LT(before_door->hp, 500);
  EXPECT_EQ(500, after_door->hp);
  EXPECT_TRUE(has_line(lines(0), event(-1, 10, 10, EVENT_MAGIC, LINE, 13, 10)));

  EXPECT_FALSE(spell_lightning_bolt_directional("line", ann_, nullptr, false, 10, 3, "2d1"));
  EXPECT_TRUE(has_line(lines(0), event(-1, 10, 10, EVENT_MAGIC, LINE, 10, 5))) << "five squares north";

  Player& cal = player(2, "Cal", 1, 20);
  EXPECT_FALSE(spell_lightning_bolt_directional("line", &cal, nullptr, false, 0, 20, "2d1"));
  EXPECT_TRUE(has_line(lines(2), "E -1 1 20 1 19 0 20 7")) << "the west edge";
  EXPECT_TRUE(spell_lightning_bolt_directional("line", ann_, nullptr, false, 10, 10, "2d1"));
  EXPECT_TRUE(has_line(lines(0), "M Invalid direction!"));
}

// Each jump of the chain loses a die: "6d1 ...:3" strikes 6, then 5, then 4, and no more.
TEST_F(AreaSpells, TheChainLosesADiePerJump) {
  Monster* first = monster(RAT, 12, 10, 6);
  Monster* second = monster(RAT, 14, 10, 6);
  Monster* third = monster(RAT, 16, 10, 6);
  Monster* fourth = monster(RAT, 18, 10, 6);
  const int first_id = first->id;
  EXPECT_FALSE(spell_chain_lightning("chain", ann_, first, false, 12, 10, "6d1 + strength /1000:3"));
  EXPECT_EQ(nullptr, get_monster_ptr(first_id)) << "6 of 6";
  EXPECT_EQ(1, second->hp) << "5 of 6";
  EXPECT_EQ(2, third->hp) << "4 of 6";
  EXPECT_EQ(6, fourth->hp) << "three strikes only";
}

// The chain grows as the caster's health falls; with no strikes allowed it fails.
TEST_F(AreaSpells, TheChainOfTheDesperate) {
  Monster* rat = monster(RAT, 12, 10, 500);
  ann_->hp = ann_->get_hp_max() * 15 / 100;
  ASSERT_GT(ann_->hp, 0);
  EXPECT_FALSE(spell_chain_lightning("chain", ann_, rat, false, 12, 10, "10d1 + strength /1000:1:1"));
  EXPECT_EQ(500 - 14, rat->hp);
  EXPECT_TRUE(spell_chain_lightning("chain", ann_, rat, false, 12, 10, "10d1 + strength /1000:0"));
  EXPECT_TRUE(has_line(lines(0), "M Spell failed!"));
}

}  // namespace
}  // namespace combattest
