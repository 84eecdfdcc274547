// The rules in a program that links neither the social features nor the server (this
// one): where a rule reaches parties, ships, the flag game, quests or merchants it meets
// the seams' neutral answers and goes on, on a copy of the bundled world.
#include <gtest/gtest.h>

#include <string>

#include "rules/combat.h"
#include "rules/experience.h"
#include "tests/server/in_process_world.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"
#include "world/creatures/spawning.h"

namespace {

constexpr int WOLF = 0x211;
constexpr int X = 10, Y = 10;
// Enough blows for a wolf to land one, however the dice fall.
constexpr int MAX_BLOWS = 200;

// One blow of the wolf at the player, as a monster's attack strikes; false when the wolf
// is gone.
bool wolf_strikes(int wolf_id, Player& target) {
  Monster* wolf = get_monster_ptr(wolf_id);
  if (!wolf) return false;
  int damage = 0;
  int result = do_combat(wolf, &target, 0, &damage, 0, 0);
  wolf = get_monster_ptr(wolf_id);
  if (!wolf) return false;
  attack_cleanup(wolf, &target, &result, damage, 0, 0);
  return get_monster_ptr(wolf_id) != nullptr;
}

TEST(RulesWithoutSocial, APartysExperienceAndAWolfsBlowsReachNoFeatureThatIsMissing) {
  InProcessWorld world(DREL_RUN_DIR, "");
  ASSERT_TRUE(world.ready);
  ASSERT_EQ(0, monsters.load_bases());
  Player& ann = InProcessWorld::place_player(0, "Ann", X, Y);

  // In a party nobody knows of: the experience is all his.
  ann.party = 3;
  const int xp_before = ann.xp;
  give_party_xp(0, 40);
  EXPECT_GT(ann.xp, xp_before);

  Monster* wolf = spawn_monster(WOLF, X + 1, Y, InProcessWorld::TOWN, true);
  ASSERT_NE(nullptr, wolf);
  const int wolf_id = wolf->id;
  const int hp_before = ann.hp;
  for (int blow = 0; blow < MAX_BLOWS && ann.hp == hp_before; ++blow) ASSERT_TRUE(wolf_strikes(wolf_id, ann));
  EXPECT_LT(ann.hp, hp_before) << "the wolf's blows told his party, which is nobody";

  // Dying drops the flags he carries, ends his trade and leaves his ship: none of them.
  ann.hp = 1;
  for (int blow = 0; blow < MAX_BLOWS && ann.hp > 0; ++blow) ASSERT_TRUE(wolf_strikes(wolf_id, ann));
  EXPECT_LE(ann.hp, 0);
  EXPECT_EQ(wolf_id, ann.killer_id);

  monsters.remove(wolf_id);
  ann.reset();
}

}  // namespace
