/*
 * Checks the values that make up a view line, one function at a time: the body code a viewer sees,
 * the status bits, the alignment letter, and the identity, creature and position lines. The tests
 * stand a creature near Alice on a drawn level, change its fields or the configuration, and
 * compare what the function returns. No client is connected, so nothing is read from a connection.
 * The functions also depend on global state (configurations, view services, player and monster
 * records), so where a table runs independent cases in one test, its loop resets what they
 * changed.
 */
#include "world/view/view_lines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/mounts.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "world/creatures/creature_scripts.h"
#include "tests/view/view_fixture.h"
#include "world/creatures/monster.h"
#include "world/levels/level_table.h"

namespace {

using viewtest::b222;
using viewtest::ViewTest;

// Alice (slot 0) looks at Bob (slot 1) or at a monster standing at (12, 10) of level 7.
class ViewValues : public ViewTest {
 protected:
  // The shapes are given as hexadecimal text: "3a1" is expected back as 0x3a1. Each key gets a
  // value of its own, so a wrong result tells which shape was picked instead.
  void SetUp() override {
    ViewTest::SetUp();
    map_ = &add_level();
    alice_ = &place_player(*map_, 0, 10, 10);
    alice_->in_use = true;
    common_config.set("bcode_hexed", "3a1");
    common_config.set("bcode_lycan", "3a2");
    common_config.set("bcode_lycan_vamp", "3a3");
    common_config.set("bcode_dead", "3a4");
    server_config.set("bcode_red", "3b1");
    server_config.set("bcode_blue", "3b2");
    server_config.set("bcode_hallucinating", "3c0");
  }

  // Helpers the cases' functions use.
 public:
  // hp is above 0 because a player without any is drawn as dead. The code 0x1a0 is what shows when
  // no rule replaces it, so a case that expects 0x1a0 checks that a rule did not apply.
  Player& bob() {
    Player& b = place_player(*map_, 1, 12, 10);
    b.in_use = true;
    b.name = "Bob";
    b.code = 0x1a0;
    b.hp = 10;
    return b;
  }
  Monster& rat() {
    Monster* m = place(*map_, M_RAT, 12, 10);
    m->hp = m->hp_max = 12;
    return *m;
  }

  SMap* map_ = nullptr;
  Player* alice_ = nullptr;
};

// Both are combined by OR with the body code and lie above the codes written as numbers in the
// cases: the largest, 1320261, is below 0x1000000 (16777216). A held rat is therefore M_RAT |
// HELD_BIT.
constexpr int HELD_BIT = 0x1000000, BIT_62 = 0x2000000;

using Fill = std::function<Sentient*(ViewValues&)>;

// Bob, or a rat, with one status set.
Fill bob_with(int hn, int value = 1) {
  return [=](ViewValues& t) -> Sentient* {
    Player& b = t.bob();
    b.set_health(hn, value);
    return &b;
  };
}
Fill rat_with(int hn, int value = 1) {
  return [=](ViewValues& t) -> Sentient* {
    Monster& m = t.rat();
    m.set_health(hn, value);
    return &m;
  };
}
// Bob steering a ship, facing the direction.
Fill pilot_facing(int direction) {
  return [=](ViewValues& t) -> Sentient* {
    Player& b = t.bob();
    b.set_health(HN_PILOT, 1);
    b.direction = static_cast<short>(direction);
    return &b;
  };
}

// Bob on horse 1 (looks 230 west, 231 east), facing the direction.
Fill rider(int direction, int colour) {
  return [=](ViewValues& t) -> Sentient* {
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before load reads it. The looks are hexadecimal, and the colour is added in steps
    // of 4096: facing east with colour 2 gives 0x231 + 0x2000 = 0x2231.
    std::ofstream("dat/mounts.txt") << "1\thorse\t221\t60\tl\tN\t230\t231\n";
    mounts.load();
    Player& b = t.bob();
    b.set_health(HN_MOUNTED, 1);
    b.mount_id = 1;
    b.mount_colour = colour;
    b.direction = static_cast<short>(direction);
    return &b;
  };
}

// Several cases set two states at once, and the expected code tells which one wins. Tile 156 alone
// turns a player out of combat into 1292, so a hexed player there who shows 0x3a1 proves that the
// hex goes first. Likewise a flag carrier on team 2 shows the flag, 379, and not the team's 0x3b2.
TEST_F(ViewValues, DrawCodeInItsOrderOfPrecedence) {
  struct Case {
    const char* label;
    Fill fill;
    int32_t expected;
  };
  const Case cases[] = {
      {"a monster as it is", [](ViewValues& t) -> Sentient* { return &t.rat(); }, M_RAT},
      {"a hallucinating viewer, held and bit 62 still shown",
       [](ViewValues& t) -> Sentient* {
         // Hallucination replaces only the shape; the two flags still come from the creature:
         // 0x3c0 | 0x1000000 | 0x2000000 = 0x30003c0.
         t.alice_->set_health(HN_HALLUCINATING, 3);
         Monster& m = t.rat();
         m.set_health(HN_ASLEEP, 3);
         m.set_health(62, 1);
         return &m;
       },
       0x3c0 | HELD_BIT | BIT_62},
      {"a really stoned viewer and the one monster",
       [](ViewValues& t) -> Sentient* {
         t.alice_->set_health(HN_REALLY_STONED, 3);
         Monster& m = t.rat();
         m.name = STONED_VISION_MONSTER;
         return &m;
       },
       STONED_VISION_CODE},
      {"a really stoned viewer and another monster",
       [](ViewValues& t) -> Sentient* {
         t.alice_->set_health(HN_REALLY_STONED, 3);
         return &t.rat();
       },
       M_RAT},
      {"a flag carrier",
       [](ViewValues& t) -> Sentient* {
         t.map_->ctf = true;
         view_services.ctf_team = [](int slot) { return slot == 1 ? 2 : 0; };
         player_inventories[1].add(Item(379), 1, 0, false);
         return &t.bob();
       },
       379},
      {"a team member without a flag",
       [](ViewValues& t) -> Sentient* {
         t.map_->ctf = true;
         view_services.ctf_team = [](int slot) { return slot == 1 ? 2 : 0; };
         return &t.bob();
       },
       0x3b2},
      {"no team on a capture-the-flag level",
       [](ViewValues& t) -> Sentient* {
         t.map_->ctf = true;
         return &t.bob();
       },
       0x1a0},
      {"a monster in the stocks", rat_with(HN_IN_STOCKS), 382},
      {"a pilot facing east", pilot_facing(3), 1092},
      {"a pilot facing south", pilot_facing(5), 1091},
      {"a pilot facing west", pilot_facing(7), 1093},
      {"a pilot facing north-east", pilot_facing(2), 1090},
      {"a sleeping player", bob_with(HN_ASLEEP, 5), 1287 | HELD_BIT},
      {"a rider facing east, mount colour 2", rider(3, 2), 0x231 + 2 * 4096},
      {"a rider facing west", rider(7, 0), 0x230},
      {"a monster of stone", rat_with(HN_STONE_FORM), 1320261},
      {"a meditating player", bob_with(HN_MEDITATING), 322},
      {"a hexed player, not changed by the tile",
       [](ViewValues& t) -> Sentient* {
         t.map_->set_tile(12, 10, 156);
         Player& b = t.bob();
         b.set_health(HN_HEXED, 1);
         return &b;
       },
       0x3a1},
      {"a hexed player without a hex shape",
       [](ViewValues& t) -> Sentient* {
         // A configured shape of 0 counts as none, and the player keeps 0x1a0. The loop below
         // restores the configuration, so that the hexed monster further down gets 0x3a1 again.
         common_config.set("bcode_hexed", "0");
         Player& b = t.bob();
         b.set_health(HN_HEXED, 1);
         return &b;
       },
       0x1a0},
      {"a werewolf", bob_with(HN_WEREWOLF_FORM), 0x3a2},
      {"a vampire werewolf",
       [](ViewValues& t) -> Sentient* {
         Player& b = t.bob();
         b.perks[PERK_VAMPIRE] = true;
         b.set_health(HN_WEREWOLF_FORM, 1);
         return &b;
       },
       0x3a3},
      {"a polymorphed player, not changed by the tile",
       [](ViewValues& t) -> Sentient* {
         t.map_->set_tile(12, 10, 156);
         Player& b = t.bob();
         b.set_health(HN_POLYMORPHED, 1);
         b.polymorph_code = 0x215;
         return &b;
       },
       0x215},
      {"a monster in a borrowed shape",
       [](ViewValues& t) -> Sentient* {
         Monster& m = t.rat();
         m.tmp_code = 0x207;
         return &m;
       },
       0x207},
      {"a hexed monster", rat_with(HN_HEXED), 0x3a1},
      {"a player out of combat on tile 156",
       [](ViewValues& t) -> Sentient* {
         t.map_->set_tile(12, 10, 156);
         return &t.bob();
       },
       1292},
      {"a player in combat on tile 156",
       [](ViewValues& t) -> Sentient* {
         t.map_->set_tile(12, 10, 156);
         Player& b = t.bob();
         b.cooloffs[CO_COMBAT] = 3;
         return &b;
       },
       0x1a0},
      {"a held shape of base 1085 keeps its look",
       [](ViewValues& t) -> Sentient* {
         Monster& m = t.rat();
         m.tmp_code = 1085;
         m.set_health(HN_HELD, 2);
         return &m;
       },
       1085},
      {"a held monster", rat_with(HN_HELD, 2), M_RAT | HELD_BIT},
      {"a dead player",
       [](ViewValues& t) -> Sentient* {
         Player& b = t.bob();
         b.hp = 0;
         // Death wins over sleep: neither the sleeping shape 1287 nor the held flag is part of the
         // expected 0x3a4.
         b.set_health(HN_ASLEEP, 3);
         return &b;
       },
       0x3a4},
      {"a dead player on the void",
       [](ViewValues& t) -> Sentient* {
         t.map_->set_tile(12, 10, TILE_VOID);
         Player& b = t.bob();
         b.hp = -5;
         b.set_health(62, 1);
         return &b;
       },
       -1},
      {"health number 62", rat_with(62), M_RAT | BIT_62},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Config shared = common_config;
    Sentient* s = c.fill(*this);
    EXPECT_EQ(Item(c.expected), get_seen_body_code(0, s->id));
    // Clean slate for the next case.
    monsters.delete_all();
    // A new record drops health, perks, borrowed codes and cool-offs together, so a field that a
    // new case sets on Bob needs no reset of its own here.
    player_table[1] = Player();
    player_inventories[1].clear();
    alice_->reset_health();
    map_->ctf = false;
    map_->set_tile(12, 10, T_FLOOR);
    map_->clear_sent_at(12, 10);
    view_services = ViewServices();
    common_config = shared;
  }
  EXPECT_EQ(Item(0), get_seen_body_code(0, 4321));
}

// The shapes from the configurations are kept between creature lines; a change by set,
// erase, clear or a reload of the file shows in the very next line.
TEST_F(ViewValues, TheSharedShapesFollowEveryChangeOfTheConfiguration) {
  const Config shared = common_config;
  Player& b = bob();
  b.set_health(HN_HEXED, 1);
  EXPECT_EQ(Item(0x3a1), get_seen_body_code(0, b.id));
  std::ofstream("reloaded.cfg") << "bcode_hexed=3a6\nbcode_dead=3a7\n";
  common_config.set_file_name("reloaded.cfg");
  // The steps build on each other, so their order matters. Setting the hex leaves the dead shape
  // at 0x3a4; the reload brings both values of the file; erasing the hex returns Bob to 0x1a0
  // while the dead shape stays 0x3a7. After the clear a dead player shows 0, since the fallback to
  // his own code holds for the hex and not for death.
  const struct {
    const char* change;
    std::function<void()> apply;
    int32_t hexed, dead;
  } steps[] = {
      {"set", [] { common_config.set("bcode_hexed", "3a5"); }, 0x3a5, 0x3a4},
      {"reload", [] { ASSERT_EQ(0, common_config.load()); }, 0x3a6, 0x3a7},
      {"erase", [] { common_config.erase("bcode_hexed"); }, 0x1a0, 0x3a7},
      {"clear", [] { common_config.clear(); }, 0x1a0, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.change);
    step.apply();
    // The previous step left hp at 0, and the dead shape would hide the hex.
    b.hp = 10;
    EXPECT_EQ(Item(step.hexed), get_seen_body_code(0, b.id));
    b.hp = 0;
    EXPECT_EQ(Item(step.dead), get_seen_body_code(0, b.id));
  }
  b.hp = 10;
  // What a hallucinating player sees follows the server's configuration alike.
  alice_->set_health(HN_HALLUCINATING, 3);
  EXPECT_EQ(Item(0x3c0), get_seen_body_code(0, b.id));
  server_config.set("bcode_hallucinating", "3c5");
  EXPECT_EQ(Item(0x3c5), get_seen_body_code(0, b.id));
  alice_->set_health(HN_HALLUCINATING, 0);
  common_config = shared;
  EXPECT_EQ(Item(0x3a1), get_seen_body_code(0, b.id)) << "an assignment counts as a change";
}

TEST_F(ViewValues, StatusBits) {
  Monster& m = rat();
  EXPECT_EQ(0, get_sent_status_bits(&m));
  m.set_health(HN_CONFUSED, 3);
  m.set_health(HN_POISONED, 3);
  m.set_health(HN_DISEASED, 3);
  EXPECT_EQ(1 + 512 + 4096, get_sent_status_bits(&m));

  const struct {
    int hn;
    int bit;
  } each[] = {{HN_CONFUSED, 1},   {HN_ASLEEP, 2},       {HN_HELD, 4},       {HN_WOUNDED, 8},
              {HN_CHOKING, 16},   {HN_DISARMED, 32},    {HN_QP, 64},        {HN_CLEAVED, 128},
              {HN_MR_CLEAVED, 256}, {HN_POISONED, 512}, {HN_BLIND, 1024},   {HN_SLOWED, 2048},
              {HN_DISEASED, 4096}};
  for (const auto& e : each) {
    m.reset_health();
    m.set_health(e.hn, -1);  // set until something clears it
    m.set_health(HN_INVISIBLE, 5);  // not a status bit
    EXPECT_EQ(e.bit, get_sent_status_bits(&m)) << e.hn;
  }
  EXPECT_EQ(0, get_sent_status_bits(nullptr));
}

TEST_F(ViewValues, AProtectedCreatureDoesNotShowTheStatus) {
  constexpr int RING = 0x120;
  wl.defs[RING] = std::make_unique<item_def_struct>(RING, "ring", ITEM_RING);
  Monster& m = rat();
  m.set_health(HN_POISONED, 5);
  m.set_health(HN_BLIND, 5);
  m.ring1 = make_code(RING, 0, MP_HEALTH_STATUS, HN_POISONED);
  // Protection is reported as -1, which is not zero, so testing get_health for a non-zero value
  // would wrongly count the rat as poisoned. Only the 1024 of blindness may remain below.
  ASSERT_EQ(-1, m.get_health(HN_POISONED));
  EXPECT_EQ(1024, get_sent_status_bits(&m));
  // Nor is it drawn held while protected against holding.
  m.set_health(HN_HELD, 5);
  EXPECT_EQ(Item(M_RAT | HELD_BIT), get_seen_body_code(0, m.id));
  m.ring2 = make_code(RING, 0, MP_HEALTH_STATUS, HN_HELD);
  EXPECT_EQ(Item(M_RAT), get_seen_body_code(0, m.id));
  // A protected creature is not counted as suffering what it never suffered either.
  m.reset_health();
  EXPECT_EQ(0, get_sent_status_bits(&m));
}

TEST_F(ViewValues, DamageOverTimeShowsAsWounded) {
  std::ofstream("dat/buffs.txt") << "1\tbleeding\t10\t9\t-5\n";
  ASSERT_GT(buffs.load(), 0);
  Monster& m = rat();
  // HN_WOUNDED is not set here: the buff alone switches on bit 8, the one listed for wounded
  // above.
  m.set_buff(1, 5);
  EXPECT_EQ(8, get_sent_status_bits(&m));
}

TEST_F(ViewValues, AlignmentLetters) {
  Player& b = bob();
  // The settings on Bob pile up, so each new letter must win over the earlier ones: a criminal is
  // shown as 'e' although pvp is still on, and a shared party gives 'p' although he is still a
  // criminal.
  EXPECT_EQ('g', view_align_letter(*alice_, &b));
  b.pvp = true;
  EXPECT_EQ('f', view_align_letter(*alice_, &b));
  b.set_health(HN_CRIMINAL, 5);
  EXPECT_EQ('e', view_align_letter(*alice_, &b));
  b.party = alice_->party = 2;
  EXPECT_EQ('p', view_align_letter(*alice_, &b));

  Monster& m = rat();
  EXPECT_EQ('e', view_align_letter(*alice_, &m));
  m.owner_id = 0;
  EXPECT_EQ('s', view_align_letter(*alice_, &m));
  m.owner_id = 1;  // Bob, in Alice's party
  EXPECT_EQ('s', view_align_letter(*alice_, &m));
  b.party = 5;
  EXPECT_EQ('e', view_align_letter(*alice_, &m));
  // A custom alignment asks the scripts.
  m.owner_id = -1;
  m.align = ALIGN_CUSTOM;
  // The script is asked about the player who looks, not about the monster alone: it answers 1 for
  // id 0, so Alice gets 'e', and 0 for id 1, so Bob gets 'g' for the same monster.
  creature_scripts.monster_will_attack = [](Monster*, Player* p) { return p->id == 0 ? 1 : 0; };
  EXPECT_EQ('e', view_align_letter(*alice_, &m));
  EXPECT_EQ('g', view_align_letter(b, &m));
}

TEST_F(ViewValues, IdentityLines) {
  struct Case {
    const char* label;
    std::function<void(Monster&)> fill;
    bool show_bosses;
    std::string name;  // the shown name field
  };
  // An underscore is shown as a space. The quest marker, 1 for ! and 2 for ?, follows the name,
  // and the equals signs of a listening monster go around both, hence "=Mayor!=". The last name is
  // written as two literals because the c would otherwise be read as a further digit of the \x1e
  // escape.
  const Case cases[] = {
      {"a named monster", [](Monster& m) { m.set_name("Old_Whiskers"); }, false, "Old Whiskers"},
      {"an unnamed monster", [](Monster&) {}, false, ""},
      {"a quest giver with a quest to give, lending an ear",
       [](Monster& m) {
         m.set_name("Mayor");
         m.quest_npc = m.gives_ear = true;
         view_services.npc_quest_marker = [](Monster*, Player*) { return 1; };
       },
       false, "=Mayor!="},
      {"a quest under way",
       [](Monster& m) {
         m.set_name("Mayor");
         view_services.npc_quest_marker = [](Monster*, Player*) { return 2; };
       },
       false, "Mayor?"},
      {"an evil boss with a hidden name",
       [](Monster& m) {
         m.boss = true;
         m.name = "Rat_King";
         m.weapon = Item(I_SWORD);
       },
       false, ""},
      {"an evil boss while bosses are shown",
       [](Monster& m) {
         m.boss = true;
         m.name = "Rat_King";
       },
       true, "Rat King"},
      {"an evil boss whose name is known",
       [](Monster& m) {
         m.boss = true;
         m.hide_boss_name = false;
         m.name = "Rat_King";
       },
       false, "Rat King"},
      {"a name with line-breaking bytes", [](Monster& m) { m.set_name("a\tb\x1e" "c\nd\re"); }, false, "a b c d e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Monster& m = rat();
    c.fill(m);
    const std::string line = identity_line(*alice_, m, c.show_bosses);
    EXPECT_EQ("i\t" + std::to_string(m.id) + "\te\t" + c.name + "\t" + m.weapon.str() + "\t" + m.shield.str(), line);
    // Five tabs make six fields. A tab left inside a name would add one and shift the weapon and
    // shield for the client.
    EXPECT_EQ(5, std::count(line.begin(), line.end(), '\t'));
    monsters.delete_all();
    map_->clear_sent_at(12, 10);
    view_services = ViewServices();
  }
}

// Each reason is withdrawn before the next is tried, so that it alone decides the answer. The flag
// for showing bosses matters only for the boss: a plain rat gets no line even when it is true.
TEST_F(ViewValues, WhoGetsAnIdentityLine) {
  Monster& m = rat();
  EXPECT_FALSE(needs_identity_line(m, true));
  m.shield = Item(I_SWORD);
  EXPECT_TRUE(needs_identity_line(m, false));
  m.shield = Item();
  m.boss = true;
  EXPECT_FALSE(needs_identity_line(m, false));
  EXPECT_TRUE(needs_identity_line(m, true));
  m.boss = false;
  m.named = true;
  EXPECT_TRUE(needs_identity_line(m, false));
  m.named = false;
  m.quest_target = true;
  EXPECT_TRUE(needs_identity_line(m, false));
}

TEST_F(ViewValues, CreatureLines) {
  map_->set_tile(12, 10, 156);
  Player& b = bob();
  b.direction = 4;
  const int health = b.get_health_percent();
  // The body is the code as seen, 1292 from tile 156, and not Bob's own 0x1a0. The 1 after it says
  // that he is on the ground; health, status bits and the direction in plain decimal follow.
  EXPECT_EQ("o " + b222(1) + " " + b222(12) + " " + b222(10) + " " + b222(LEVEL) + " " + b222(1292) + " " + b222(1) +
                " " + b222(health) + " " + b222(0) + " 4",
            creature_line(0, &b));
  // Floating, flying, in another body, dead, unseen or in a flying shape, a player is not
  // on the ground (no footsteps).
  const std::function<void(Player&)> off_ground[] = {
      [](Player& p) { p.set_health(HN_FLOATING, 3); }, [](Player& p) { p.set_health(HN_FLYING, 3); },
      [](Player& p) { p.possessed_id = 150; },           [](Player& p) { p.hp = 0; },
      [](Player& p) { p.set_health(HN_HIDING, 3); },     [](Player& p) { p.code = 0x213; }};
  for (const auto& change : off_ground) {
    Player saved = b;
    change(b);
    std::vector<std::string> fields;
    // Base 222 writes numbers with bytes 29, 31 and 33 to 254, never with the space (32), so
    // splitting at spaces finds exactly the ten fields. Field 6, counted from 0, is the one for
    // being on the ground.
    split(creature_line(0, &b), " ", fields);
    ASSERT_EQ(10u, fields.size());
    EXPECT_EQ(b222(0), fields[6]);
    b = saved;
  }
  // The rat stands on the same tile 156 but keeps M_RAT, as the tile changes players only, and its
  // ground field is 0. With 6 of 12 hp the health is 50.
  Monster& m = rat();
  m.set_health(HN_CONFUSED, 1);
  m.direction = 6;
  m.hp = 6;
  EXPECT_EQ("o " + b222(m.id) + " " + b222(12) + " " + b222(10) + " " + b222(LEVEL) + " " + b222(M_RAT) + " " +
                b222(0) + " " + b222(50) + " " + b222(1) + " 6",
            creature_line(0, &m));
  EXPECT_EQ("o " + b222(m.id) + " " + b222(-1), creature_gone_line(m.id));
}

TEST_F(ViewValues, APositionLineAnswersItsMove) {
  // 300 needs two digits in base 222: 300 = 1 * 222 + 78, which gives the bytes 34 and 111. The
  // number of the move goes last and stays plain decimal.
  alice_->x = 300;
  EXPECT_EQ("R " + b222(300) + " " + b222(10) + " " + b222(LEVEL) + " 17", position_line(*alice_, 17));
}

}  // namespace
