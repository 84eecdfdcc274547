// The request lines' rules inside the test process: a player logged in to the bundled
// world, his lines handed to process_packet one at a time and his state read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/strings.h"
#include "server/dispatcher.h"
#include "services/messages.h"
#include "social/ctf.h"
#include "tests/saved_global.h"
#include "tests/server/session_fixture.h"
#include "world/creatures/health.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/levels/map_feature.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class PacketRules : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    if (HasFatalFailure()) return;
    slot_ = enter(client_, new_warrior("Anna"));
    ASSERT_GE(slot_, 0);
  }

  Player& anna() { return player_table[slot_]; }
  int line(const std::string& text) { return process_packet(slot_, text); }

  // Puts Anna on (x, y) of a loaded level, off the square she held.
  void put(int level, int x, int y) {
    Player& p = anna();
    if (SMap* old = get_loaded_map(p.map_level)) old->remove_sent_data(&p);
    p.map_level = static_cast<short>(level);
    p.x = static_cast<short>(x);
    p.y = static_cast<short>(y);
    get_loaded_map(level)->set_sent_data(x, y, p.id, p.code, &p);
  }

  TestClient client_;
  int slot_ = -1;
};

// What every line does before its handler: meditation ends except for the client's own
// reports, chat and a view refresh; "+" and "i" mark the client ready; the lines of loading,
// login, file transfer and level change leave the lag count alone.
TEST_F(PacketRules, TheActivityStepDependsOnTheLetter) {
  const struct {
    const char* line;
    bool keeps_meditation, sets_ready, keeps_lag;
  } cases[] = {
      {"x 1 2", true, false, false},  {"H 1 1 1", true, false, false}, {"+", true, true, false},
      {"T hello", true, false, false}, {"F", true, false, false},       {"E smiles", false, false, false},
      {"i", false, true, true},       {"Y", false, false, true},       {"^", false, false, true},
      {"*", false, false, true},      {"m 0 0 9", false, false, false}, {"A what", false, false, false},
      {"~", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Player& p = anna();
    p.set_health(HN_MEDITATING, -1);
    p.entered = false;
    p.lag_count = 20;
    p.idle_count = 20;
    EXPECT_EQ(0, line(c.line));
    EXPECT_EQ(c.keeps_meditation, p.get_health(HN_MEDITATING) != 0);
    EXPECT_EQ(c.sets_ready, p.entered);
    EXPECT_EQ(c.keeps_lag ? 20 : 0, p.lag_count);
    EXPECT_EQ(0, p.idle_count);
  }
}

TEST_F(PacketRules, EmptyAndOverlongLinesAreRefusedBeforeAnythingChanges) {
  Player& p = anna();
  for (const std::string& text : {std::string(), std::string(1001, 'E')}) {
    p.idle_count = 20;
    EXPECT_EQ(1, line(text));
    EXPECT_EQ(20, p.idle_count);
  }
  EXPECT_TRUE(contains(log(), "packet zero len on id 0"));
  EXPECT_EQ(0, line("E " + std::string(998, 'a')));
  EXPECT_EQ(0, p.idle_count);
}

// Getting off a mount or a ship's deck moves the player one step at most, and only when he
// is mounted or aboard.
TEST_F(PacketRules, GettingOffTakesOneStepAndOnlyFromAMountOrShip) {
  const struct {
    const char* name;
    int flag;  // -1: neither mounted nor aboard
    int dx, dy;
    bool moves;
  } cases[] = {
      {"mounted, next square", HN_MOUNTED, 1, 0, true},
      {"mounted, diagonal", HN_MOUNTED, 1, 1, true},
      {"mounted, two squares", HN_MOUNTED, 2, 0, false},
      {"mounted, far away", HN_MOUNTED, 0, 20, false},
      {"passenger, next square", HN_PASSENGER, 0, 1, true},
      {"on foot, next square", -1, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put(TOWN, 7, 7);
    Player& p = anna();
    if (c.flag >= 0) p.set_health(c.flag, 1);
    EXPECT_EQ(0, line("X 0 " + std::to_string(7 + c.dx) + " " + std::to_string(7 + c.dy)));
    EXPECT_EQ(c.moves ? 7 + c.dx : 7, p.x);
    EXPECT_EQ(c.moves ? 7 + c.dy : 7, p.y);
    if (c.flag >= 0) {
      EXPECT_EQ(c.moves, p.get_health(c.flag) == 0);
    }
    p.set_health(HN_MOUNTED, 0);
    p.set_health(HN_PASSENGER, 0);
    p.cooloffs[CO_MOVEMENT] = 0;
  }
}

// Across the east-west seam of a continent (level 0, 64 squares wide) a step wraps from
// one edge column to the other, but not with a vertical step of more than one.
TEST_F(PacketRules, TheContinentSeamTakesOnlyASingleStep) {
  load_level(0);
  const struct {
    int from_x, from_y, to_x, to_y;
    bool crosses;
  } cases[] = {
      {63, 10, 0, 10, true}, {63, 10, 0, 11, true}, {0, 10, 63, 9, true},
      {63, 10, 0, 12, false}, {0, 10, 63, 30, false}, {62, 10, 0, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from_x) + "," + std::to_string(c.from_y) + " to " + std::to_string(c.to_x) + "," +
                 std::to_string(c.to_y));
    put(0, c.from_x, c.from_y);
    EXPECT_EQ(0, line("m " + std::to_string(c.to_x) + " " + std::to_string(c.to_y) + " 0"));
    EXPECT_EQ(c.crosses ? c.to_x : c.from_x, anna().x);
    EXPECT_EQ(c.crosses ? c.to_y : c.from_y, anna().y);
  }
}

// A client may only ask to go where the server sent it; the server's own lines are trusted.
TEST_F(PacketRules, AForcedLevelChangeNeedsTheServersOrderOrTrust) {
  load_level(0);
  Player& p = anna();
  EXPECT_EQ(1, line("^ f 0 10 10"));
  EXPECT_EQ(TOWN, p.map_level);
  EXPECT_EQ(0, process_packet(slot_, "^ f 0 10 10", true));
  EXPECT_EQ(0, p.map_level);
  EXPECT_EQ(10, p.x);
  EXPECT_EQ(10, p.y);
  // The order is used up by the change it allowed.
  send_player_to_xyz(slot_, 5, 6, TOWN);
  EXPECT_EQ(1, line("^ f 1 5 7"));
  EXPECT_EQ(0, line("^ f 1 5 6"));
  EXPECT_EQ(TOWN, p.map_level);
  EXPECT_EQ(5, p.x);
  EXPECT_EQ(6, p.y);
  EXPECT_EQ(1, line("^ f 0 10 10"));
  EXPECT_EQ(TOWN, p.map_level);
}

TEST_F(PacketRules, StatOrbsAreSpentOnlyInWholeNonNegativeAmounts) {
  server_config.set("fast_level_up", 1);
  server_config.set("level_up_orbs", 3);
  const struct {
    const char* line;
    int orbs_after;
    float str_gain;
    int level_gain;
  } cases[] = {
      {"H 1 1 1", 0, 1.0f, 1},  {"H 1 1", 3, 0.0f, 0},     {"H -1 2 2", 3, 0.0f, 0},
      {"H 2 2 0", 3, 0.0f, 0},  {"H 0 0 -3", 3, 0.0f, 0},  {"H 2147483647 2147483647 1", 3, 0.0f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Player& p = anna();
    p.stat_orbs = 3;
    const float str = p.get_float_str();
    const int lvl = p.lvl;
    EXPECT_EQ(0, line(c.line));
    EXPECT_EQ(c.orbs_after, p.stat_orbs);
    EXPECT_FLOAT_EQ(str + c.str_gain, p.get_float_str());
    EXPECT_EQ(lvl + c.level_gain, p.lvl);
    p.lvl = static_cast<short>(lvl);
  }
}

TEST_F(PacketRules, KeyBindingsStayWithinTheSixtySlots) {
  Player& p = anna();
  EXPECT_EQ(0, line("n s 3 2f"));
  EXPECT_EQ(0x2f, p.spell_binds[3]);
  EXPECT_FALSE(p.item_binds[3].isValid());
  EXPECT_EQ(0, line("n i 59 10"));
  EXPECT_TRUE(p.item_binds[59] == Item(0x10));

  // A slot outside 0..59 is refused with a log line, and neither table nor what lies
  // around them in the record changes.
  p.spell_binds[0] = 5;
  p.spell_binds[59] = 7;
  p.perks[PERK_MAX_PERKS - 1] = true;
  p.view_map[1234] = 5;
  const Player before = p;
  const struct {
    const char* line;
    const char* why;
  } refusals[] = {
      {"n s 60 2f", "key slot 60"},          {"n i 60 10", "key slot 60"},
      {"n s -1 2f", "key slot -1"},          {"n i -1 10", "key slot -1"},
      {"n s 2147483647 2f", "key slot 2147483647"},
      {"n q 59 2f", "kind of binding"},      {"n s 59", "fields missing"},
  };
  for (const auto& r : refusals) {
    EXPECT_EQ(0, line(r.line)) << r.line;
    const std::string refusal = "refused 'n' from Anna (id=" + std::to_string(slot_) + "): " + r.why;
    EXPECT_TRUE(contains(log(), refusal)) << r.line << "\n" << log();
  }
  for (int i = 0; i < MAX_BINDS; ++i) {
    EXPECT_EQ(before.spell_binds[i], p.spell_binds[i]) << i;
    EXPECT_TRUE(before.item_binds[i] == p.item_binds[i]) << i;
  }
  EXPECT_TRUE(std::equal(std::begin(before.perks), std::end(before.perks), std::begin(p.perks)));
  EXPECT_EQ(before.view_map, p.view_map);
  EXPECT_EQ(before.known_names, p.known_names);
}

// "| id" keeps alive only the player's own temporary creature, on his level and in view.
TEST_F(PacketRules, AKeepAliveCountsOnlyForTheOwnCreatureInView) {
  load_level(0);
  constexpr int RAT = 0x210, FIRST_ID = 600;
  MonsterBase& base = monsters.bases[RAT - FIRST_MONSTER_CODE];
  struct Restore {
    MonsterBase& base;
    const MonsterBase saved;
    ~Restore() { base = saved; }
  } restore{base, base};
  base.code = RAT;
  base.name = "rat";
  base.hp = 5;
  const struct {
    const char* name;
    int owner;  // -1: Anna
    int level, x, y;
    short time_alive;
    short after;
  } cases[] = {
      {"own, beside him", -1, TOWN, 9, 7, 5, 15},
      {"own, at the edge of view", -1, TOWN, 16, 7, 5, 15},
      {"own, out of view", -1, TOWN, 30, 7, 5, 5},
      {"own, on another level", -1, 0, 8, 7, 5, 5},
      {"somebody else's", 3, TOWN, 9, 8, 5, 5},
      {"own, lifetime over", -1, TOWN, 10, 8, 0, 0},
  };
  int id = FIRST_ID;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put(TOWN, 7, 7);
    Monster* m = monsters.summon(id, RAT, c.x, c.y, c.level, c.owner < 0 ? slot_ : c.owner, c.time_alive);
    ASSERT_NE(nullptr, m);
    EXPECT_EQ(0, line("| " + std::to_string(id)));
    EXPECT_EQ(c.after, m->time_alive);
    monsters.remove(id);
    ++id;
  }
  EXPECT_EQ(0, line("| 0"));
  EXPECT_EQ(0, line("|"));
}

// A dead player of a capture-the-flag team comes back on a free square within two of his
// team's bind point; with every square there blocked, on the bind point itself after a
// bounded number of draws; with no team bind point, at the level's own bind point.
TEST_F(PacketRules, ATeamResurrectionNeverLoops) {
  constexpr int TEAM_BIND_X = 30, TEAM_BIND_Y = 8, WALL = 35;
  // Anna plays for the red team: her party is the one the red team plays as.
  SavedGlobal<CtfTeams> teams(ctf_teams);
  ctf_teams.set_ctf_team_party(TEAM_RED, 1);
  SMap& town = *get_loaded_map(TOWN);
  town.ctf = true;
  Player& p = anna();
  struct RestoreParty {
    Player& p;
    int party;
    ~RestoreParty() { p.party = party; }
  } restore_party{p, p.party};
  p.party = 1;
  auto resurrect = [&] {
    put(TOWN, 20, 8);
    p.hp = 0;
    EXPECT_EQ(0, line("^ d"));
    EXPECT_EQ(TOWN, p.map_level);
  };

  resurrect();
  EXPECT_EQ(BIND_X, p.x) << "no team bind point: the level's own";
  EXPECT_EQ(BIND_Y, p.y);

  ASSERT_EQ(0, town.add_feat(TEAM_BIND_X, TEAM_BIND_Y, FEATURE_BIND, 1, 0, 0, Item(0), ""));
  for (int i = 0; i < 20; ++i) {
    resurrect();
    EXPECT_LE(std::abs(p.x - TEAM_BIND_X), 2);
    EXPECT_LE(std::abs(p.y - TEAM_BIND_Y), 2);
    town.remove_sent_data(&p);
    EXPECT_TRUE(town.notblocked(p.x, p.y, Mover::walker)) << p.x << " " << p.y;
  }

  for (int x = TEAM_BIND_X - 2; x <= TEAM_BIND_X + 2; ++x)
    for (int y = TEAM_BIND_Y - 2; y <= TEAM_BIND_Y + 2; ++y) town.tile_grid[x][y] = WALL;
  resurrect();
  EXPECT_EQ(TEAM_BIND_X, p.x);
  EXPECT_EQ(TEAM_BIND_Y, p.y);
}

TEST(ControlBytes, AreRemovedFromRelayedText) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain words", "plain words"},
      {std::string("col\x12our"), "colour"},
      {std::string("a\x1e") + "b\x1f" + "c\x05" + "d", "abcd"},
      {"line\nbreak\r\t", "linebreak"},
      {std::string("\0x", 2), "x"},
      {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, strip_control_bytes(c.in)) << c.in;
}

}  // namespace
