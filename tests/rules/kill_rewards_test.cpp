// What a monster's death brings: the shares of its experience, its loot, the killer's
// count, the quest progress and the ears.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/items/item_queries.h"
#include "rules/kill_quests.h"
#include "rules/kill_rewards.h"
#include "services/server_flags.h"
#include "tests/rules/combat_fixture.h"
#include "tests/saved_global.h"
#include "world/levels/smap.h"

namespace combattest {
namespace {

constexpr int BONE_KNIGHT = 0x212;  // carries a sword (drawn every time)

class KillRewards : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    PLAYER_LEVELS = false;
    server_config.set("xp_multiplier", 1);
    server_config.set("max_monster_level", 60);
    common_config.set("max_inventory", 60);
    ann_ = &player(0, "Ann", 10, 10);
    bea_ = &player(1, "Bea", 12, 10);
    lines(0);
    lines(1);
  }
  std::vector<std::pair<uint32_t, std::string>> pile(int x, int y) {
    std::vector<std::pair<uint32_t, std::string>> out;
    for (const MapItem* i = map_->get_item_ptr(x, y); i; i = i->next) out.emplace_back(i->code.code, i->owner);
    return out;
  }
  Player* ann_ = nullptr;
  Player* bea_ = nullptr;
  SavedGlobal<bool> levels_{PLAYER_LEVELS};
};

// The experience goes to those who did harm, each by his part of all the harm: at least one
// point each; a pet's part to the pet, a summon's to the player who raised it and dealt
// the blow, another monster's to nobody.
TEST_F(KillRewards, TheExperienceSplit) {
  Monster* rex = monster(FROG, 20, 20);
  rex->name = "Rex the frog";
  ann_->pet_id = rex->id;
  const struct {
    const char* name;
    std::map<std::string, int> damage;
    int attacker;
    int ann, bea, pet;
  } cases[] = {
      {"two players, 30 and 10", {{"Ann", 30}, {"Bea", 10}}, 0, 75, 25, 0},
      {"all entries 0: nothing is divided", {{"Ann", 0}, {"Bea", 0}}, 0, 0, 0, 0},
      {"a negative entry shares nothing", {{"Ann", 30}, {"Bea", -10}}, 0, 100, 0, 0},
      {"at least one point", {{"Ann", 999}, {"Bea", 1}}, 0, 99, 1, 0},
      {"a player and his pet", {{"Ann", 35}, {"PET Ann Rex_the_frog", 5}}, 0, 87, 0, 12},
      {"a pet of another name", {{"PET Ann Fido", 10}}, 0, 0, 0, 0},
      {"a summon's share goes to its owner", {{"PLYRSUMMON id=345 oid=0", 10}}, 0, 100, 0, 0},
      {"... when he dealt the blow", {{"PLYRSUMMON id=345 oid=0", 10}}, 1, 0, 0, 0},
      {"another monster's share", {{"OTHERMOB id=345", 10}}, 0, 0, 0, 0},
      {"somebody gone", {{"Cid", 10}}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ann_->xp = bea_->xp = rex->xp = 0;
    rex->lvl = 1;
    Monster* m = monster(RAT, 11, 11);
    m->xp_kill = 100;
    for (const auto& [key, dealt] : c.damage) m->map_damage(key, dealt);
    split_kill_experience(m->id, c.attacker);
    EXPECT_EQ(c.ann, ann_->xp);
    EXPECT_EQ(c.bea, bea_->xp);
    EXPECT_EQ(c.pet, rex->xp);
    monsters.remove(m->id);
  }
}

// A monster that could hurt the player pays him danger_xp_multiplier times his share: by
// its to-hit against his armour class, or, when it knows a spell, by 1.25 times its
// intelligence against his magic resistance. Both are strict: equal is no threat.
TEST_F(KillRewards, ADangerousMonsterPaysMore) {
  server_config.set("danger_xp_multiplier", 3);
  const int ac = static_cast<int>(ann_->get_ac());
  ASSERT_EQ(static_cast<float>(ac), ann_->get_ac());
  // His level moves his magic resistance one by one: make it a multiple of 5, so that an
  // intelligence of 4/5 of it is met exactly.
  while (ann_->get_magic_resistance() % 5 != 0) ++ann_->lvl;
  const int resistance = ann_->get_magic_resistance();
  const struct {
    const char* label;
    int thaco;
    bool caster;
    int resistance_change;  // of his level, hence his resistance
    int multiplier;
    int xp;
  } cases[] = {
      {"to-hit equal to his armour", ac, false, 0, 3, 100},
      {"to-hit one above", ac + 1, false, 0, 3, 300},
      {"a caster: resistance equal to 1.25 x its intelligence", ac + 1, true, 0, 3, 100},
      {"a caster: resistance one below", ac - 1, true, -1, 3, 300},
      {"no multiplier set counts as 1", ac + 1, false, 0, 0, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    server_config.set("danger_xp_multiplier", c.multiplier);
    const int16_t lvl = ann_->lvl;
    ann_->lvl = static_cast<int16_t>(ann_->lvl + c.resistance_change);
    ann_->xp = 0;
    Monster* m = monster(RAT, 11, 11);
    m->xp_kill = 100;
    m->set_thaco(static_cast<short>(c.thaco));
    if (c.caster) {
      m->known_spells.push_back(1);
      m->set_intel(static_cast<float>(resistance / 5 * 4));
      ASSERT_EQ(resistance / 5 * 4, m->get_intel());
    }
    m->map_damage("Ann", 10);
    split_kill_experience(m->id, 0);
    EXPECT_EQ(c.xp, ann_->xp);
    monsters.remove(m->id);
    ann_->lvl = lvl;
  }
}

// The loot: everything a monster carried (never from its treasure table then), or one item
// of its table, owned by the killer; cursed when it was hexed. Short-lived creatures, clones
// and pets leave nothing, nor does a kill by the resurrection-sick.
TEST_F(KillRewards, Loot) {
  const Item sword(I_SWORD);
  Item cursed_sword(I_SWORD);
  set_as_cursed(cursed_sword);
  const struct {
    const char* name;
    bool carries, hexed, pet, sick_killer, no_pvp;
    int time_alive;
    std::vector<std::pair<uint32_t, std::string>> left;
  } cases[] = {
      {"its treasure, the killer's", false, false, false, false, false, -1, {{sword.code, "Ann"}}},
      {"hexed: cursed", false, true, false, false, false, -1, {{cursed_sword.code, "Ann"}}},
      {"what it carried, and only that", true, false, false, false, false, -1, {{I_BREAD, "Ann"}}},
      {"a summon's short life", false, false, false, false, false, 30, {}},
      {"a pet", true, false, true, false, false, -1, {}},
      {"killed by the sick", false, false, false, true, false, -1, {}},
      {"no treasure where fights are banned", false, false, false, false, true, -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    map_->destroy_pile(11, 11);
    map_->no_pvp = c.no_pvp;
    ann_->reset_health();
    if (c.sick_killer) ann_->set_health(HN_RES_SICKNESS, -1);
    Monster* m = monster(BONE_KNIGHT, 11, 11);
    if (c.carries) {
      m->give_item(Item(I_BREAD), 3, 1);
      m->give_item(Item(I_TOKEN), 1, 1);  // never dropped
    }
    if (c.hexed) m->set_health(HN_HEXED, 5);
    m->pet = c.pet;
    m->time_alive = static_cast<short>(c.time_alive);
    showtreasure(m, 0);
    EXPECT_EQ(c.left, pile(11, 11));
    monsters.remove(m->id);
  }
}

// Right after the blow: the quest item, the end of a possession, the killer's count.
TEST_F(KillRewards, TheDeathAfterTheBlow) {
  Monster* m = monster(RAT, 11, 11);
  m->quest_target = true;
  m->quest_item = Item(I_BREAD);
  m->possessor_id = 1;
  bea_->possessed_id = m->id;
  bea_->tmp_code = m->code;
  handle_monster_death(m->id, 0);
  EXPECT_EQ(1, player_inventories[0].get_qty(Item(I_BREAD)));
  EXPECT_TRUE(has_line(lines(1), "M \x13POSSESSED CREATURE HAS DIED"));
  EXPECT_EQ(-1, bea_->possessed_id);
  EXPECT_EQ(0, bea_->tmp_code);
  handle_monster_death(monster(RAT, 12, 12)->id, 0);
  handle_monster_death(monster(RAT, 13, 12)->id, 1);
  EXPECT_EQ((std::map<std::string, int>{{std::to_string(RAT) + "::giant rat", 2}}), ann_->kills);
  EXPECT_EQ(1u, bea_->kills.size());
}

// The quest the targets of the next test were made for: a kill whose giver asks for what
// the target carried.
QuestFacts hunt;

// A target made for Ann's quest, whoever kills it: what it carried reaches her pack, or her
// square when the pack is full, and only then is the goal met, she alone told; an item her
// square refuses (one the world does not know) meets nothing, and one not on the quest, or
// gone, gets nothing, nor does the killer.
TEST_F(KillRewards, ATargetMadeForOnePlayerRewardsHimWhoeverKillsIt) {
  const SavedGlobal<QuestServices> seams(quest_services);
  quest_services.find = [](int id) { return id == hunt.id ? std::optional<QuestFacts>(hunt) : std::nullopt; };
  quest_services.quest_of_target = [](int) { return hunt.id; };
  hunt.id = 2;
  hunt.goal = QuestGoalType::Kill;
  hunt.giver = "Brannock";
  constexpr int UNKNOWN = 0x1fe;
  ASSERT_FALSE(wl.is_legit(Item(UNKNOWN)));
  constexpr int THE_WATCH = -1;
  const struct {
    const char* name;
    const char* owner;
    int killer;  // a player slot, or THE_WATCH
    bool on_quest, full_pack;
    int carried;
    int in_pack, at_feet, done;
  } cases[] = {
      {"killed by another player", "Ann", 1, true, false, I_BREAD, 1, 0, 1},
      {"killed by the watch, her pack full", "Ann", THE_WATCH, true, true, I_BREAD, 0, 1, 1},
      {"nowhere to put it", "Ann", 1, true, true, UNKNOWN, 0, 0, 0},
      {"not on the quest", "Ann", 1, false, false, I_BREAD, 0, 0, 0},
      {"she is gone", "Cid", 0, true, false, I_BREAD, 0, 0, 0},
  };
  const std::string told = "M \x12Quest complete! You should return to Brannock for your reward.";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Item carried(c.carried);
    hunt.carry_item = carried;
    player_inventories[0].clear();
    player_inventories[1].clear();
    map_->destroy_pile(10, 10);
    common_config.set("max_inventory", c.full_pack ? 1 : 60);
    if (c.full_pack) player_inventories[0].add(Item(I_SHIELD), 1);
    if (c.on_quest) player_inventories[0].add(make_start_token(hunt.id), 1);
    Monster* m = monster(RAT, 11, 11);
    m->quest_target = true;
    m->quest_item = carried;
    m->quest_player_name = c.owner;
    Monster* watch = c.killer == THE_WATCH ? monster(WATCH, 13, 13) : nullptr;
    handle_monster_death(m->id, watch ? watch->id : c.killer);
    const Lines to_ann = lines(0), to_bea = lines(1);
    EXPECT_EQ(c.in_pack, player_inventories[0].get_qty(carried));
    const std::vector<std::pair<uint32_t, std::string>> at_feet(c.at_feet, {carried.code, ""});
    EXPECT_EQ(at_feet, pile(10, 10));
    EXPECT_EQ(c.done, player_inventories[0].get_qty(make_kill_token(hunt.id)));
    EXPECT_EQ(c.done, std::count(to_ann.begin(), to_ann.end(), told)) << ::testing::PrintToString(to_ann);
    EXPECT_EQ(0, player_inventories[1].get_qty(carried));
    EXPECT_EQ(0, std::count(to_bea.begin(), to_bea.end(), told));
    monsters.remove(m->id);
    if (watch) monsters.remove(watch->id);
  }
}

TEST_F(KillRewards, OneEarPerName) {
  Monster* m = monster(RAT, 11, 11);
  m->name = "Old Grey";
  m->gives_ear = true;
  give_ear(0, m);
  Item ear(0x9127);
  ear.setName("Old Grey");
  EXPECT_EQ(1, player_inventories[0].get_qty(ear));
  EXPECT_EQ((Lines{"M \x09You receive the ear of Old Grey!", "M \x09Type /ears to list all of your notable kills."}),
            lines(0));
  give_ear(0, m);
  EXPECT_EQ(1, player_inventories[0].get_qty(ear));
  EXPECT_TRUE(lines(0).empty());
  m->gives_ear = false;
  m->name = "Young Grey";
  give_ear(0, m);
  EXPECT_TRUE(lines(0).empty()) << "not a notable kill";
}

// A slaughter quest of three counts the first three kills, the third completing it.
TEST_F(KillRewards, ASlaughterQuestCountsToItsGoal) {
  QuestFacts q;
  q.id = 7;
  q.goal = QuestGoalType::SlaughterAny;
  q.target_code = RAT;
  q.goal_quantity = 3;
  q.giver = "Mirela";
  Monster* rat = monster(RAT, 11, 11);
  count_slaughter_kill(*ann_, *rat, q);
  EXPECT_TRUE(lines(0).empty()) << "not under way";
  player_inventories[0].add(make_start_token(7), 1);
  const std::vector<Lines> expected = {
      {"M \x18giant rats killed: 1/3"},
      {"M \x18giant rats killed: 2/3"},
      {"M \x18giant rats killed: 3/3", "M \x12Quest complete! You should return to Mirela for your reward."},
      {},
  };
  for (const Lines& told : expected) {
    count_slaughter_kill(*ann_, *rat, q);
    EXPECT_EQ(told, lines(0));
  }
  EXPECT_EQ(3, player_inventories[0].get_qty(make_slaughter_token(7)));
  player_inventories[0].add(make_token(7), 1);
  q.goal = QuestGoalType::Kill;
  meet_kill_goal(*ann_, q, true);
  EXPECT_TRUE(lines(0).empty()) << "done already";
}

// The death hooks run after the loot; a monster its own death script heals is not dead after
// all: it shares no experience and stays in the world.
class KillRewardsWithScripts : public KillRewards {
 protected:
  void SetUp() override {
    KillRewards::SetUp();
    start_scripts(R"(
      deaths = ""
      function mob_dies(id, killer) deaths = deaths .. id .. " by " .. killer .. ";" end
      function revive(m, killer) m.hp = 5 end
    )");
  }
  std::string deaths() {
    lua_getglobal(lua_state, "deaths");
    const std::string text = lua_tostring(lua_state, -1);
    lua_pop(lua_state, 1);
    return text;
  }
};

TEST_F(KillRewardsWithScripts, ADeathScriptMayUndoTheDeath) {
  Monster* rat = monster(RAT, 11, 10, 3);
  rat->xp_kill = 50;
  rat->death_func = "revive";
  const int id = rat->id;
  int result = ATR_KILL;
  attack_cleanup(ann_, rat, &result, 10, ATT_NORMAL, 0);
  EXPECT_EQ(std::to_string(id) + " by 0;", deaths());
  ASSERT_EQ(rat, get_monster_ptr(id)) << "still in the world";
  EXPECT_EQ(5, rat->hp);
  EXPECT_EQ(0, ann_->xp) << "no experience for a monster that lives";

  Monster* other = monster(RAT, 11, 11, 3);
  other->xp_kill = 50;
  const int other_id = other->id;
  result = ATR_KILL;
  attack_cleanup(ann_, other, &result, 10, ATT_NORMAL, 0);
  EXPECT_EQ(nullptr, get_monster_ptr(other_id)) << "removed";
  EXPECT_EQ(50, ann_->xp);
}

}  // namespace
}  // namespace combattest
