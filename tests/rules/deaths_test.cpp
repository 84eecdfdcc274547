// A player's death: the "D" line, the one death a life has, what the party is told, the
// gold and corpse left behind, permanent death with its stones, ghost and scoreboard, and
// the ways back to life.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/encoding.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "rules/deaths.h"
#include "tests/common/temp_dir.h"
#include "tests/rules/combat_fixture.h"
#include "world/creatures/monsters.h"
#include "world/levels/map_feature.h"
#include "world/levels/smap.h"
#include "world/view/view_lines.h"

namespace combattest {
namespace {

// Drives deaths through damage_player or kill_player and returns to life through res_player, then
// compares the client lines, the player's fields and the item pile on the square with exact
// expected values. The two fixtures build on each other: Deaths places Ann and Bea and sets the
// options, and PermanentDeath adds the permanent-death switch on top. Reading a slot's lines also
// empties them, so a test reads off old lines before the step whose news it wants to see alone.
// The table-driven tests reuse one player for several lives, so each round first puts back the
// state the last one changed.
constexpr int GOLD = 0x100, CORPSE = 0x10A, VAMPIRE_CORPSE = 0x151;

class Deaths : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    PLAYER_LEVELS = true;
    ann_ = &player(0, "Ann", 10, 10);
    bea_ = &player(1, "Bea", 12, 10);
    // Both settings come back as results: 10 is the cooloff expected after a rat's kill, and "213"
    // is read as hexadecimal, giving the ghost's code 0x213.
    common_config.set("combat_cooloff", 10);
    common_config.set("bcode_dead", "213");
    // Drops whatever placing the players sent, so that a test's first read holds only its own
    // lines.
    lines(0);
    lines(1);
  }
  // The messages a slot received: no state, equipment, inventory or party panel lines.
  std::vector<std::string> told(int slot) { return CombatTest::told(slot, "H@#JIp"); }
  static int count_lines(const Lines& lines, const std::string& head) {
    int n = 0;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test and
    // a head found later in a line does not count.
    for (const std::string& l : lines) n += l.rfind(head, 0) == 0 ? 1 : 0;
    return n;
  }
  // The items lying on the square: (code, quantity), top first.
  std::vector<std::pair<uint32_t, int>> pile(int x, int y) {
    std::vector<std::pair<uint32_t, int>> out;
    // Follows the chain from the top item down. The order is part of the result, so the expected
    // lists must name the corpse before the gold under it.
    for (const MapItem* i = map_->get_item_ptr(x, y); i; i = i->next) out.emplace_back(i->code.code, i->qty);
    return out;
  }
  void clear_pile(int x, int y) { map_->destroy_pile(x, y); }

  Player* ann_ = nullptr;
  Player* bea_ = nullptr;
  // Initialised while the fixture is constructed, before SetUp runs, so it takes the value
  // PLAYER_LEVELS had before SetUp turns it on.
  SavedGlobal<bool> levels_{PLAYER_LEVELS};
};

// The blow that ends a life reports it and kills; a dead player hit again is only told of
// the blow: no second corpse, no second news.
TEST_F(Deaths, OneDeathPerLife) {
  Monster* wolf = monster(RAT, 11, 10);
  wolf->direction = 3;
  // Bea hears of the death as a member of the same party.
  ann_->party = bea_->party = 12;
  ann_->mana = 7;
  damage_player(0, 150, wolf->id, wolf->code, "a giant_rat", ATT_NORMAL, SD_CRITICAL);
  const Lines got = lines(0);
  const std::string* report = line_starting(got, "D ");
  ASSERT_TRUE(report);
  EXPECT_EQ("D 150 " + std::to_string(wolf->id) + " 0 a_giant_rat 3 0 -50 7 0 0 " +
                encode_b222(get_sent_status_bits(wolf)) + " 3",
            *report)
      << "hit points, then mana, rage and energy as death left them";
  EXPECT_TRUE(has_line(got, "M \x13You have died! Press Alt-F1 to resurrect."));
  // The literal is split after \x13 because a hexadecimal escape takes every hex digit that
  // follows: "\x13Ann" would read the A as part of the number. "\x13You" above needs no split, as
  // Y is no hex digit.
  EXPECT_EQ((std::vector<std::string>{"M \x13" "Ann has died, killed by a giant_rat!"}), told(1));
  EXPECT_EQ(wolf->id, ann_->killer_id);
  EXPECT_EQ(500, ann_->hunger);
  EXPECT_EQ(10, ann_->cooloffs[CO_COMBAT]);
  EXPECT_EQ((std::vector<std::pair<uint32_t, int>>{{CORPSE, 1}}), pile(10, 10));

  // Hit points still fall on a dead player, from -50 to -70, but the "D" line is all that is sent.
  damage_player(0, 20, wolf->id, wolf->code, "a giant_rat", ATT_NORMAL, SD_NORMAL);
  const Lines again = lines(0);
  EXPECT_EQ(1, count_lines(again, "D 20 "));
  EXPECT_EQ(1u, again.size()) << ::testing::PrintToString(again);
  EXPECT_TRUE(told(1).empty());
  EXPECT_EQ(-70, ann_->hp);
  EXPECT_EQ((std::vector<std::pair<uint32_t, int>>{{CORPSE, 1}}), pile(10, 10));

  damage_player(0, -5, wolf->id, wolf->code, "a giant_rat", ATT_NORMAL, SD_NORMAL);
  EXPECT_EQ(-70, ann_->hp) << "negative damage counts as none";
  // Slot 100 and slot 3 hold no player placed by this test. No expectation follows: the calls only
  // have to return.
  damage_player(100, 5, wolf->id, wolf->code, "x", ATT_NORMAL, SD_NORMAL);
  damage_player(3, 5, wolf->id, wolf->code, "x", ATT_NORMAL, SD_NORMAL);
}

// Death takes a cursed amulet off (it would choke him in his next life); any other amulet
// and the rest of his equipment stay on.
TEST_F(Deaths, ACursedAmuletComesOffAtDeath) {
  // A code other than the sword's, so that the amulet and the weapon cannot be mistaken for each
  // other. Both are cursed in the first case, which shows that the slot decides and not the curse
  // alone.
  Item cursed(I_SWORD + 1);
  set_as_cursed(cursed);
  Item cursed_sword(I_SWORD);
  set_as_cursed(cursed_sword);
  const struct {
    const char* label;
    Item amulet;
    Item left;
  } cases[] = {
      {"a cursed amulet", cursed, Item()},
      {"a plain amulet", Item(I_SWORD + 1), Item(I_SWORD + 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts a new life; without it the second case would kill a player who is already dead.
    ann_->res();
    ann_->hp = -5;
    ann_->amulet = c.amulet;
    ann_->weapon = cursed_sword;
    kill_player(0, -1, false, "a falling stone");
    EXPECT_EQ(c.left, ann_->amulet);
    EXPECT_EQ(cursed_sword, ann_->weapon) << "only the amulet";
    clear_pile(10, 10);
    lines(0);
  }
}

TEST_F(Deaths, DrowningAndTelefragNews) {
  ann_->party = bea_->party = 12;
  damage_player(0, 500, ATTACKER_DROWNING, 0, "drowning", 0, SD_NORMAL);
  EXPECT_EQ((std::vector<std::string>{"M \x13" "Ann has drowned!"}), told(1));
  EXPECT_EQ(0, ann_->cooloffs[CO_COMBAT]) << "no fight";
  // Removes Ann's own death lines, so that told(0) below holds only the news about Bea. Ann still
  // receives it although she is dead.
  lines(0);
  bea_->lvl = 2;
  damage_player(1, 500, 0, 0, "Ann", 0, SD_TELEFRAG);
  EXPECT_EQ((std::vector<std::string>{"M \x13" "Bea has died, telefragged by Ann!"}), told(0));
  EXPECT_FALSE(has_line(lines(1), "M \x13You have died! Press Alt-F1 to resurrect.")) << "level 2";
}

// Gold falls to a monster's or the land's kill at drop_gold_level, to a player's kill
// only from a criminal; the corpse falls always but to a telefrag; water and arenas keep
// nothing.
TEST_F(Deaths, GoldAndCorpse) {
  server_config.set("drop_gold_level", 2);
  // The curse changes the item's code, so cursed and plain gold lie as two stacks and are counted
  // apart.
  Item cursed(GOLD);
  set_as_cursed(cursed);
  const struct {
    const char* name;
    // Killer 1 is Bea's slot. Killer 200 counts as a monster although this test places none with
    // that identifier.
    int killer, level, tile;
    bool criminal, telefrag, vampire, arena;
    std::vector<std::pair<uint32_t, int>> left;
  } cases[] = {
      {"a monster's kill", 200, 2, T_FLOOR, false, false, false, false, {{CORPSE, 1}, {cursed.code, 3}, {GOLD, 40}}},
      {"below the level", 200, 1, T_FLOOR, false, false, false, false, {{CORPSE, 1}}},
      {"the land's kill", ATTACKER_NONE, 2, T_FLOOR, false, false, false, false, {{CORPSE, 1}, {cursed.code, 3}, {GOLD, 40}}},
      {"a player's kill", 1, 2, T_FLOOR, false, false, false, false, {{CORPSE, 1}}},
      {"a player's kill of a criminal", 1, 2, T_FLOOR, true, false, false, false, {{CORPSE, 1}, {cursed.code, 3}, {GOLD, 40}}},
      {"telefragged", 1, 1, T_FLOOR, false, true, false, false, {}},
      {"a vampire", 200, 1, T_FLOOR, false, false, true, false, {{VAMPIRE_CORPSE, 1}}},
      {"in deep water", 200, 2, TILE_DEEP_WATER, false, false, false, false, {}},
      {"in the arena", 200, 2, T_FLOOR, false, false, false, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clear_pile(10, 10);
    player_inventories[0].clear();
    player_inventories[0].add(Item(GOLD), 40);
    player_inventories[0].add(cursed, 3);
    map_->set_tile(10, 10, c.tile);
    map_->arena = c.arena;
    // Raising the hit points above zero is enough for the next blow to count as a new death: 10
    // less 50 leaves -40.
    ann_->hp = 10;
    ann_->lvl = static_cast<short>(c.level);
    // Must come before the criminal status is set: it clears what the previous round left, and in
    // the other order it would wipe the new status too.
    ann_->reset_health();
    if (c.criminal) ann_->set_health(HN_CRIMINAL, 30);
    ann_->perks[PERK_VAMPIRE] = c.vampire;
    damage_player(0, 50, c.killer, 0, "x", 0, c.telefrag ? SD_TELEFRAG : SD_NORMAL);
    EXPECT_EQ(c.left, pile(10, 10));
    // Three entries mean the corpse and both gold stacks fell, so no plain gold is left. In every
    // other case the 40 stay with him, in deep water and in the arena as well.
    const int gold_left = c.left.size() == 3 ? 0 : 40;
    EXPECT_EQ(gold_left, player_inventories[0].get_qty(Item(GOLD)));
    lines(0);
    lines(1);
  }
}

// Under permanent death a stone saves the player (the unbreakable one every time); without
// one he is gone: "Q", a ghost, the scoreboard from level 25, no file kept.
class PermanentDeath : public Deaths {
 protected:
  void SetUp() override {
    Deaths::SetUp();
    PERMADEATH = true;
    std::filesystem::create_directories("etc");
  }
  std::string scoreboard() { return slurp(get_server_dir_path("etc", "scoreboard.txt")); }
};

TEST_F(PermanentDeath, StonesSaveThePlayer) {
  player_inventories[0].add(make_unbreakable_life_token(), 1);
  player_inventories[1].add(make_life_token(), 1);
  // Two deaths on one stone: the saved tokens go from 1 to 2 while the stone's count stays at 1.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ann_->hp = 5;
    damage_player(0, 50, ATTACKER_NONE, 0, "x", 0, SD_NORMAL);
    const Lines got = lines(0);
    EXPECT_TRUE(has_line(got, "M Permanent death saved by a resurrection stone!"));
    EXPECT_FALSE(has_line(got, "Q"));
    EXPECT_FALSE(ann_->permadeath_delete);
    EXPECT_EQ(1, player_inventories[0].get_qty(make_unbreakable_life_token())) << "never used up";
    EXPECT_EQ(round + 1, player_inventories[0].get_qty(make_saved_token()));
  }
  bea_->hp = 5;
  damage_player(1, 50, ATTACKER_NONE, 0, "x", 0, SD_NORMAL);
  EXPECT_TRUE(has_line(lines(1), "M Permanent death saved by a resurrection stone!"));
  EXPECT_EQ(0, player_inventories[1].get_qty(make_life_token())) << "used up";
  bea_->hp = 5;
  damage_player(1, 50, ATTACKER_NONE, 0, "x", 0, SD_NORMAL);
  EXPECT_TRUE(has_line(lines(1), "Q")) << "no stone left";
  EXPECT_TRUE(bea_->permadeath_delete);
}

TEST_F(PermanentDeath, TheEndOfACharacter) {
  player_inventories[0].add(Item(I_BREAD), 4);
  ann_->lvl = 25;
  ann_->xp = 12345;
  ann_->age = 77;
  damage_player(0, 500, ATTACKER_NONE, 0, "a fall", 0, SD_NORMAL);
  const Lines got = lines(0);
  EXPECT_TRUE(has_line(got, "Q"));
  EXPECT_FALSE(has_line(got, "M \x13You have died! Press Alt-F1 to resurrect."));
  EXPECT_TRUE(ann_->permadeath_delete);
  const std::string board = scoreboard();
  // The fields are name, experience, level, age and cause of death. The search starts at the first
  // separator, so whatever stands before the name is left open.
  EXPECT_NE(std::string::npos, board.find("::Ann::12345::25::77::a fall\n")) << board;

  Monster* ghost = map_->get_mon_ptr(10, 10);
  ASSERT_TRUE(ghost) << "a ghost where he fell";
  EXPECT_EQ("Ann's ghost", ghost->name);
  EXPECT_EQ(0x213, ghost->code);
  EXPECT_EQ(ALIGN_EVIL, ghost->get_align());
  EXPECT_TRUE(ghost->named);
  ASSERT_TRUE(ghost->inventory);
  EXPECT_EQ(1, ghost->inventory->get_qty(make_saved_token()));
  const int bread = ghost->inventory->get_qty(Item(I_BREAD));
  // Either outcome is accepted, but a part of the stack, such as 2 of the 4, fails.
  EXPECT_TRUE(bread == 0 || bread == 4) << "the whole stack or none";

  bea_->lvl = 24;
  damage_player(1, 500, ATTACKER_NONE, 0, "x", 0, SD_NORMAL);
  EXPECT_TRUE(has_line(lines(1), "Q"));
  EXPECT_EQ(board, scoreboard()) << "level 24 is not remembered";
}

// Automatic resurrection brings back a third, never sick, and permanent death spares it;
// neither do staff members die for good.
TEST_F(PermanentDeath, AutomaticResurrectionAndStaff) {
  // Sickness is switched on so that its absence after the automatic resurrection means something.
  server_config.set("resurrection_sickness", 1);
  ann_->lvl = 30;
  ann_->set_health(HN_AUTORES, -1);
  damage_player(0, 500, ATTACKER_NONE, 0, "x", 0, SD_NORMAL);
  const Lines got = lines(0);
  EXPECT_FALSE(has_line(got, "Q"));
  EXPECT_TRUE(has_line(got, "r"));
  EXPECT_EQ(ann_->get_hp_max() / 3, ann_->hp);
  EXPECT_EQ(0, ann_->get_health(HN_RES_SICKNESS));
  bea_->dm = true;
  damage_player(1, 500, ATTACKER_NONE, 0, "x", 0, SD_NORMAL);
  EXPECT_FALSE(has_line(lines(1), "Q"));
  EXPECT_FALSE(bea_->permadeath_delete);
}

TEST_F(Deaths, Resurrection) {
  server_config.set("resurrection_sickness", 1);
  server_config.set("pvp_level", 5);
  const struct {
    const char* name;
    int level;
    bool res_square;
    // The type here is the enumeration passed to res_player. The test of the same name does not
    // hide it, because TEST_F names its class Deaths_Resurrection_Test.
    Resurrection how;
    bool dm;
    int hp_share;  // of the maximum: 0 one hit point, else 1 / this
    bool sick;
  } cases[] = {
      {"a low level is never sick", 4, false, Resurrection::usual, false, 0, false},
      {"sick from pvp_level on", 5, false, Resurrection::usual, false, 0, true},
      {"unless spared", 5, false, Resurrection::without_sickness, false, 0, false},
      {"staff are never sick", 5, false, Resurrection::usual, true, 0, false},
      {"a third", 5, false, Resurrection::with_a_third, false, 3, false},
      {"everything on a resurrection square", 5, true, Resurrection::usual, false, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the feature first, so that a resurrection square cannot carry over into another
    // case.
    map_->del_feat(10, 10);
    if (c.res_square) map_->add_feat(10, 10, FEATURE_RES_SQUARE, 0, 0, 0, Item(), "");
    // Clears the sickness and the just-resurrected status of the round before, which would
    // otherwise satisfy or spoil the checks below.
    ann_->reset_health();
    ann_->dm = c.dm;
    ann_->lvl = static_cast<short>(c.level);
    ann_->hp = -5;
    res_player(0, c.how);
    const Lines got = lines(0);
    // Stops here on an empty list, since front() on one is undefined.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ("r", got.front());
    // Share 0 is picked out before the division, so nothing is divided by zero. Share 3 gives a
    // third, rounded down, and share 1 the full maximum.
    EXPECT_EQ(c.hp_share == 0 ? 1 : ann_->get_hp_max() / c.hp_share, ann_->hp);
    // Sickness is stored as -1, not as a count, so a positive number would fail here too.
    EXPECT_EQ(c.sick ? -1 : 0, ann_->get_health(HN_RES_SICKNESS));
    EXPECT_EQ(60, ann_->get_health(HN_JUST_RESSED));
  }
}

}  // namespace
}  // namespace combattest
