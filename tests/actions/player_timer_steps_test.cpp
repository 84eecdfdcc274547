// The per-player timer's steps on the bundled world's Proving Yard, each on a player the
// test sets up: regeneration and the status countdowns, rage, the mana tick and the decay
// of bonuses, meditation with its shrines and altar, the hazards along the yard's south
// wall, hunger, choking and poison, queued casts and the ammunition shot at a creature.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "actions/hazards.h"
#include "actions/meditation.h"
#include "actions/player_second.h"
#include "actions/player_timer.h"
#include "actions/regeneration.h"
#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/skills_classes.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "platform/random.h"
#include "rules/queued_casts.h"
#include "server/script_host.h"
#include "server/sessions/leaving.h"
#include "services/game_clock.h"
#include "tests/actions/squares_fixture.h"
#include "tests/actions/world_names.h"
#include "tests/server/script_host_fixture.h"
#include "world/creatures/health.h"

namespace {

constexpr int LAVA_X = 2, WATER_X = 4, HIGH_SEAS_X = 6, VOID_X = 8, ALTAR_X = 12, SOUTH_Y = 17;
constexpr int SCRIPTED_SHRINE_X = 16, PLAIN_SHRINE_X = 10;
constexpr int LAVA_BOOTS = 0x533, OAK_STAFF = 0xe;
constexpr int STATUS_ASCENDANCE = 62;

// What the yard's script hooks were called with, and a way for a script to take its
// player out of the game as a kick would.
constexpr const char* SCRIPTS = R"(
called = ""
function level_up_at_shrine(id, value) called = called .. "orbs " .. id .. ";" end
function altar(id, x, y) called = called .. "altar " .. x .. "," .. y .. ";" end
function check_achievement(id, name) called = called .. name .. ";" end
function yard_shrine(id, x, y, level) called = called .. "shrine " .. x .. "," .. y .. "," .. level .. ";" end
function shrine_that_kicks(id, x, y, level) called = called .. "kick;" remove_player_for_test(id) end
)";

int remove_player_for_test(lua_State* L) {
  remove_player(static_cast<int>(lua_tointeger(L, 1)), Removal::announced | Removal::saved);
  return 0;
}

class TimerSteps : public SquaresTest {
 protected:
  static constexpr int MAGE = 1;  // the class number of the bundled mages

  void SetUp() override {
    SquaresTest::SetUp();
    if (HasFatalFailure()) return;
    PLAYER_LEVELS = true;
    init_scripts();
    lua_register(lua_state, "remove_player_for_test", remove_player_for_test);
    ASSERT_EQ("nil", run_lua_chunk("return (function() " + std::string(SCRIPTS) + " end)()"));
    curr_s = 3000;  // a minute's first second, and a third one
    curr_tenths = 30000;
    timer_last_second = curr_s;
    timer_last_tenth = curr_tenths;
    server_config.set("hp_regen_rate", "0.1");
    server_config.set("mana_regen_rate", "0.1");
    server_config.set("min_poison", 5);
    server_config.set("cure_poison_chance", 0);
    anna_ = &enter_yard(0, "Anna", 5, 5);
    anna_->permanent_hp_bonus = 90;
    anna_->permanent_mana_bonus = 90;
    anna_->hp = 50;
    anna_->hunger = 1000;
    platform::seed_random(7);
  }

  Player& anna() { return *anna_; }
  // Her race's regeneration multiplier (the bundled races give a whole maximum).
  void race_regen(float mult) { sc.races.at(static_cast<size_t>(anna().race)).regen_mult = mult; }

  // The timer's call in the first pass of each of the next n seconds.
  void seconds(int n) {
    for (int i = 0; i < n; ++i) {
      ++curr_s;
      curr_tenths += 10;
      plyr_timer();
    }
  }
  std::string called() { return run_lua_chunk("return called"); }

  // The "D" lines her client got, and the "M" lines.
  std::vector<std::string> damage_lines() { return said(0, "D"); }

  Player* anna_ = nullptr;
  SavedGlobal<SkillsClasses> sc_{sc};
  SavedGlobal<bool> player_levels_{PLAYER_LEVELS};
  ScriptStateGuard state_;
};

// A player pushed off another's square goes back when his bounce comes due, unless he is
// aboard a ship by then: then the bounce is dropped.
TEST_F(TimerSteps, TheBounceComesDueInTenths) {
  for (const bool aboard : {false, true}) {
    SCOPED_TRACE(aboard);
    place(0, 5, 5);
    anna().set_health(HN_PASSENGER, aboard ? -1 : 0);
    anna().bounce_tenths = 2;
    anna().bounce_x = 6;
    anna().bounce_y = 6;
    ++curr_tenths;
    plyr_timer();
    EXPECT_EQ(5, anna().x);
    ++curr_tenths;
    plyr_timer();
    EXPECT_EQ(0, anna().bounce_tenths);
    EXPECT_EQ(aboard ? 5 : 6, anna().x);
    EXPECT_EQ(aboard ? 5 : 6, anna().y);
  }
}

// ---- regeneration, countdowns, rage, the mana tick, bonuses ----

TEST_F(TimerSteps, HitPointsComeBackByRateRaceAndRegeneration) {
  race_regen(0.0f);
  const int max = anna().get_hp_max();
  ASSERT_GT(max, 90);
  const int rate = max / 10, three_percent = static_cast<int>(max * 0.03f);
  const struct {
    const char* name;
    bool in_combat;
    int hunger;
    bool regeneration;
    float race;
    int64_t second;
    int gained;
  } cases[] = {
      {"fed, out of combat: the rate", false, 1000, false, 0.0f, 3001, rate},
      {"in combat: nothing on an ordinary second", true, 1000, true, 0.0f, 3001, 0},
      {"in combat: regeneration on a third second", true, 1000, true, 0.0f, 3003, three_percent},
      {"in combat: a neutral race gets one on a third second", true, 1000, false, 1.0f, 3003, 1},
      {"in combat: a fast race's multiplier is whole points", true, 1000, false, 2.5f, 3003, 2},
      {"hungry: no rate", false, 150, false, 0.0f, 3001, 0},
      {"hungry, third second: regeneration still", false, 150, true, 0.0f, 3003, three_percent},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    curr_s = c.second;
    anna().hp = 50;
    anna().hunger = static_cast<short>(c.hunger);
    anna().cooloffs[CO_COMBAT] = c.in_combat ? 10 : 0;
    anna().set_health(HN_REGENERATION, c.regeneration ? 100 : 0);
    race_regen(c.race);
    PlayerSecond ps(0);
    regenerate_hp(ps);
    EXPECT_EQ(50 + c.gained, anna().hp);
    EXPECT_EQ(c.gained != 0, ps.stats_changed);
  }
  // Capped at the maximum; nothing at all in the sun, or poisoned.
  anna().cooloffs[CO_COMBAT] = 0;
  anna().hunger = 1000;
  anna().hp = max - 1;
  PlayerSecond ps(0);
  regenerate_hp(ps);
  EXPECT_EQ(max, anna().hp);
  anna().hp = 50;
  ps.in_sunlight = true;
  regenerate_hp(ps);
  ps.in_sunlight = false;
  anna().set_health(HN_POISONED, 5);
  regenerate_hp(ps);
  EXPECT_EQ(50, anna().hp);
}

// A multiplier of 0.25: one hit point when a draw below 400 is at most 100, whatever
// the player's maximum.
TEST_F(TimerSteps, ASmallRaceMultiplierIsAChance) {
  race_regen(0.25f);
  anna().cooloffs[CO_COMBAT] = 10;
  curr_s = 3003;
  platform::seed_random(11);
  int expected = 0;
  for (int i = 0; i < 200; ++i) expected += int_rand(400) <= 100 ? 1 : 0;
  platform::seed_random(11);
  int gained = 0;
  for (int i = 0; i < 200; ++i) {
    anna().hp = 50;
    PlayerSecond ps(0);
    regenerate_hp(ps);
    gained += anna().hp - 50;
  }
  EXPECT_EQ(expected, gained);
  EXPECT_GT(gained, 25);
  EXPECT_LT(gained, 75);
}

TEST_F(TimerSteps, ManaComesBackForManaClassesWhoAreFed) {
  const struct {
    const char* name;
    int cls, hunger;
    bool in_combat, choking;
    bool gains;
  } cases[] = {
      {"a mage", MAGE, 1000, false, false, true},
      {"a warrior", 0, 1000, false, false, false},
      {"hungry", MAGE, 150, false, false, false},
      {"in combat", MAGE, 1000, true, false, false},
      {"choking", MAGE, 1000, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    anna().cls = static_cast<short>(c.cls);
    anna().mana = 0;
    anna().hunger = static_cast<short>(c.hunger);
    anna().cooloffs[CO_COMBAT] = c.in_combat ? 5 : 0;
    anna().health[HN_CHOKING] = c.choking ? 5 : 0;
    PlayerSecond ps(0);
    regenerate_mana(ps);
    EXPECT_EQ(c.gains ? anna().get_mana_max() / 10 : 0, anna().mana);
  }
}

// A wounded player bleeds a tenth of his maximum a second and regenerates nothing until
// the wound closes.
TEST_F(TimerSteps, AWoundBleedsUntilItCloses) {
  anna().hp = 100;
  const int max = anna().get_hp_max();
  anna().set_health(HN_WOUNDED, 3);
  ASSERT_EQ(3, anna().get_health(HN_WOUNDED));
  seconds(3);
  EXPECT_EQ(100 - 3 * (max / 10), anna().hp);
  EXPECT_EQ(0, anna().get_health(HN_WOUNDED));
  EXPECT_EQ(3u, damage_lines().size());
  seconds(1);
  EXPECT_GT(anna().hp, 100 - 3 * (max / 10)) << "healing again";
}

TEST_F(TimerSteps, StatusesThatRunOut) {
  anna().set_health(HN_REALLY_STONED, 2);
  anna().set_health(HN_CONFUSED, -1);  // without a time limit: never counted
  anna().set_health(HN_ENRAGED, 1);
  anna().rage = 80;
  anna().set_health(HN_HELD, 1);
  anna().tmp_code = 0x222;
  seconds(1);
  EXPECT_EQ(1, anna().get_health(HN_REALLY_STONED));
  EXPECT_EQ(0, anna().rage) << "enraged no more";
  EXPECT_EQ(0, anna().tmp_code) << "held no more";
  seconds(1);
  EXPECT_EQ(0, anna().get_health(HN_REALLY_STONED));
  EXPECT_EQ(600, anna().get_health(HN_STONED));
  EXPECT_EQ(-1, anna().get_health(HN_CONFUSED));
  // A dead player keeps his statuses.
  anna().hp = 0;
  seconds(3);
  EXPECT_EQ(600, anna().get_health(HN_STONED));
}

TEST_F(TimerSteps, RageCoolsOnceNothingHoldsIt) {
  const struct {
    const char* name;
    int rage, rage_cooloff, enraged;
    bool turn_based;
    int after;
  } cases[] = {
      {"ten a second", 35, 0, 0, false, 25},
      {"not below 0", 5, 0, 0, false, 0},
      {"two in turn-based play", 35, 0, 0, true, 33},
      {"held by a fresh gain", 35, 3, 0, false, 35},
      {"held while enraged", 35, 0, -1, false, 35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    common_config.set("turn_based", c.turn_based ? 1 : 0);
    anna().rage = static_cast<short>(c.rage);
    anna().cooloffs[CO_RAGE] = c.rage_cooloff;
    anna().health[HN_ENRAGED] = c.enraged;
    PlayerSecond ps(0);
    decay_rage(ps);
    EXPECT_EQ(c.after, anna().rage);
  }
}

// The staggered tick: vigour 1 gives 2, vigour 4 gives 3, a mage weapon with a free hand
// twice that; at full mana, energy instead.
TEST_F(TimerSteps, TheStaggeredManaTick) {
  const struct {
    const char* name;
    int vigour;
    bool staff;
    int gained;
  } cases[] = {
      {"no vigour", 0, false, 1},    {"vigour 1", 1, false, 2},        {"vigour 4", 4, false, 3},
      {"vigour 4, a staff", 4, true, 6}, {"no vigour, a staff", 0, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    anna().armour = c.vigour ? make_code(LEATHER_ARMOUR, 0, MP_VIGOUR, c.vigour) : Item();
    anna().weapon = c.staff ? Item(OAK_STAFF) : Item();
    ASSERT_EQ(c.vigour, anna().get_magic_modifier(MP_VIGOUR) + anna().get_vigour_from_items());
    anna().mana = 0;
    PlayerSecond ps(0);
    tick_mana_or_energy(ps);
    EXPECT_EQ(c.gained, anna().mana);
  }
  anna().mana = static_cast<short>(anna().get_mana_max());
  anna().energy = 95;
  PlayerSecond ps(0);
  tick_mana_or_energy(ps);
  EXPECT_EQ(100, anna().energy);
}

TEST_F(TimerSteps, BonusesDecayTowardZero) {
  anna().ac_bonus = -3;
  anna().dmg_bonus = 2;
  anna().str_bonus = -3;
  anna().load_bonus = 1;
  for (int i = 0; i < 3; ++i) {
    PlayerSecond ps(0);
    decay_non_stat_bonuses(ps);
    decay_stat_bonuses(ps);
    EXPECT_TRUE(ps.statuses_changed);
  }
  EXPECT_EQ(0, anna().ac_bonus);
  EXPECT_EQ(0, anna().dmg_bonus);
  EXPECT_EQ(0, anna().str_bonus);
  EXPECT_EQ(0, anna().load_bonus);
  // A bonus that falls takes the maximum with it.
  anna().health_bonus = 5;
  anna().hp = anna().get_hp_max();
  PlayerSecond ps(0);
  decay_stat_bonuses(ps);
  EXPECT_EQ(anna().get_hp_max(), anna().hp);
  EXPECT_TRUE(ps.stats_changed);
}

TEST_F(TimerSteps, CoolOffsRunOut) {
  anna().cooloffs[CO_INVITE] = 2;
  anna().party_invite_from = 3;
  anna().cooloffs[CO_CLAN_INVITE] = 1;
  anna().clan_invite_from = 2;
  anna().set_health(HN_WEREWOLF_FORM, -1);
  anna().cooloffs[CO_WOLF_FORM] = 57;
  seconds(1);
  EXPECT_EQ(-1, anna().clan_invite_from);
  EXPECT_EQ(3, anna().party_invite_from);
  EXPECT_EQ(58, anna().cooloffs[CO_WOLF_FORM]);
  seconds(1);
  EXPECT_EQ(-1, anna().party_invite_from);
  seconds(5);
  EXPECT_EQ(60, anna().cooloffs[CO_WOLF_FORM]) << "one a second, up to 60";
  anna().set_health(HN_LYCANTHROPY, -1);
  seconds(1);
  EXPECT_EQ(59, anna().cooloffs[CO_WOLF_FORM]);
}

TEST_F(TimerSteps, HealingAndDamageOverTime) {
  SavedGlobal<Buffs> saved_buffs{buffs};
  ASSERT_GT(buffs.load(), 0);
  anna().hp = 50;
  constexpr int REGENERATION = 9, BURNING = 10;  // a healing and a damaging buff of the world's table
  anna().my_buffs[REGENERATION] = 10;
  PlayerSecond ps(0);
  apply_buffs_over_time(ps);
  EXPECT_GT(anna().hp, 50);
  const int healed = anna().hp;
  ps.in_sunlight = true;
  apply_buffs_over_time(ps);
  EXPECT_EQ(healed, anna().hp) << "not in the sun";
  anna().my_buffs.clear();
  anna().my_buffs[BURNING] = 10;
  apply_buffs_over_time(ps);
  EXPECT_LT(anna().hp, healed);
  anna().hp = 0;
  damage_lines();
  apply_buffs_over_time(ps);
  EXPECT_TRUE(damage_lines().empty()) << "the dead are not hurt again";
}

// ---- meditation, shrines, the altar ----

class Meditation : public TimerSteps {
 protected:
  void SetUp() override {
    TimerSteps::SetUp();
    if (HasFatalFailure()) return;
    skill_ = common_config.get_int("skill_SK_MEDITATION");
    anna().cls = MAGE;
    anna().hp = 1;
    anna().mana = 0;
    anna().set_health(HN_MEDITATING, -1);
    curr_s = 3000;  // no practice this second
  }
  void skill(float s) { anna().skills[skill_] = s; }
  // One meditating second: what she gained.
  std::pair<int, int> meditate_once() {
    const int hp = anna().hp, mana = anna().mana;
    PlayerSecond ps(0);
    meditate(ps);
    return {anna().hp - hp, anna().mana - mana};
  }
  int skill_ = 0;
};

TEST_F(Meditation, GainsBySkillVigourAndStaff) {
  const struct {
    const char* name;
    float skill;
    int vigour;
    bool staff;
    std::pair<int, int> gained;
  } cases[] = {
      {"skill 40", 40, 0, false, {2, 2}},
      {"skill 40, a staff", 40, 0, true, {2, 3}},
      {"skill 100, vigour 2", 100, 2, false, {5, 7}},
      {"skill 100, vigour 2, a staff", 100, 2, true, {5, 11}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    skill(c.skill);
    anna().armour = c.vigour ? make_code(LEATHER_ARMOUR, 0, MP_VIGOUR, c.vigour) : Item();
    anna().weapon = c.staff ? Item(OAK_STAFF) : Item();
    anna().hp = 1;
    anna().mana = 0;
    EXPECT_EQ(c.gained, meditate_once());
  }
  // Nothing on lava without the boots, nor poisoned, nor for a warrior.
  skill(40);
  place(0, LAVA_X, SOUTH_Y);
  EXPECT_EQ(std::make_pair(0, 0), meditate_once());
  anna().boots = Item(LAVA_BOOTS);
  EXPECT_EQ(2, meditate_once().first);
  anna().set_health(HN_POISONED, 5);
  EXPECT_EQ(std::make_pair(0, 0), meditate_once());
  anna().set_health(HN_POISONED, 0);
  anna().cls = 0;
  EXPECT_EQ(std::make_pair(0, 0), meditate_once());
}

// Below 20 a gain is one point of each, on the seconds a draw allows.
TEST_F(Meditation, LowSkillsGainOnSomeSeconds) {
  const struct {
    float skill;
    int draw_range;  // 0: no draw, never; 1: every second
  } cases[] = {{0.0f, 0}, {0.5f, 5}, {3.0f, 4}, {7.0f, 3}, {9.0f, 2}, {15.0f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skill);
    skill(c.skill);
    platform::seed_random(5);
    int expected = 0;
    for (int i = 0; i < 100; ++i)
      if (c.draw_range > 0 && int_rand(c.draw_range) <= 1) ++expected;
    platform::seed_random(5);
    int gains = 0;
    for (int i = 0; i < 100; ++i) {
      anna().hp = 1;
      anna().mana = 0;
      const auto g = meditate_once();
      EXPECT_EQ(g.first, g.second);
      gains += g.first;
    }
    EXPECT_EQ(expected, gains);
    if (c.draw_range <= 2) EXPECT_EQ(c.draw_range == 0 ? 0 : 100, gains);
  }
}

TEST_F(Meditation, DeepMeditationBuildsRage) {
  skill(100);
  anna().hp = anna().get_hp_max();
  anna().mana = static_cast<short>(anna().get_mana_max());
  anna().rage = 94;
  anna().set_health(HN_MEDITATING, -17);
  meditate_once();
  EXPECT_EQ(94, anna().rage) << "not deep yet: full, so nothing";
  meditate_once();  // -19
  EXPECT_EQ(97, anna().rage);
  EXPECT_EQ(15, anna().cooloffs[CO_RAGE]);
  EXPECT_EQ(0, anna().get_health(STATUS_ASCENDANCE));
  meditate_once();
  EXPECT_EQ(100, anna().rage);
  EXPECT_EQ(5, anna().get_health(STATUS_ASCENDANCE));
  meditate_once();
  EXPECT_EQ(100, anna().rage) << "capped";
}

TEST_F(Meditation, ShrinesAndTheAltar) {
  server_config.set("resurrection_sickness", 1);
  server_config.set("level_up_orbs", 3);
  skill(40);
  // The plain shrine: ten seconds cure resurrection sickness.
  place(0, PLAIN_SHRINE_X, SOUTH_Y);
  anna().set_health(HN_RES_SICKNESS, 300);
  lines(0);
  seconds(9);
  EXPECT_NE(0, anna().get_health(HN_RES_SICKNESS));
  seconds(1);
  EXPECT_EQ(0, anna().get_health(HN_RES_SICKNESS));
  EXPECT_EQ(0, anna().get_health(HN_MEDITATING)) << "cured, and no longer meditating";
  EXPECT_EQ(anna().get_hp_max(), anna().hp);
  EXPECT_EQ(std::vector<std::string>{"M Resurrection sickness removed!"}, said(0, "M"));
  // With orbs instead: the level-up hook.
  anna().stat_orbs = 3;
  anna().set_health(HN_MEDITATING, -1);
  seconds(10);
  EXPECT_EQ("orbs 0;", called());
  // The scripted shrine calls its script.
  place(0, SCRIPTED_SHRINE_X, SOUTH_Y);
  seconds(10);
  EXPECT_EQ("orbs 0;shrine 16,17,4;", called());
  // The altar beside her: its hook every fifth second.
  place(0, ALTAR_X - 1, SOUTH_Y);
  seconds(4);
  EXPECT_EQ("orbs 0;shrine 16,17,4;", called());
  seconds(1);
  EXPECT_EQ("orbs 0;shrine 16,17,4;altar 12,17;", called());
  // A flying player gets nothing of shrines or altars.
  anna().idle_count = 0;  // what her client's lines would do
  anna().set_health(HN_FLYING, -1);
  seconds(10);
  EXPECT_EQ("orbs 0;shrine 16,17,4;altar 12,17;", called());
  int x = 0, y = 0;
  EXPECT_TRUE(find_adjacent_altar(0, x, y));
  EXPECT_EQ(std::make_pair(ALTAR_X, SOUTH_Y), std::make_pair(x, y));
}

// A shrine's script that takes its player out of the game: nothing of the rest of his
// second touches the slot, and nothing gathered for him reaches the next connection.
TEST_F(Meditation, AShrineScriptThatRemovesItsPlayer) {
  yard().set_feat_text(PLAIN_SHRINE_X, SOUTH_Y, "shrine_that_kicks");
  place(0, PLAIN_SHRINE_X, SOUTH_Y);
  anna().set_health(HN_POISONED, 0);
  anna().hp = 1;
  Player& bert = enter_yard(1, "Bert", 7, 7);
  seconds(9);
  lines(0);
  anna().set_health(HN_CONFUSED, 20);  // changed after the shrine: would be synced
  seconds(1);
  EXPECT_EQ("kick;", called());
  EXPECT_FALSE(anna().in_use);
  EXPECT_EQ(10, bert.online_seconds) << "the next slot's second ran";
  // The slot's next connection gets nothing meant for her.
  Player& cleo = enter_yard(0, "Cleo", 9, 9);
  EXPECT_TRUE(said(0, "@H").empty());
  EXPECT_TRUE(cleo.in_use);
}

// ---- hazards, hunger, choking, poison ----

TEST_F(TimerSteps, TheHazardsOfTheSouthWall) {
  const struct {
    const char* name;
    int x;
    std::function<void(Player&)> dress;
    const char* cause;  // null: unharmed
  } cases[] = {
      {"lava", LAVA_X, [](Player&) {}, "lava"},
      {"lava, in the boots", LAVA_X, [](Player& p) { p.boots = Item(LAVA_BOOTS); }, nullptr},
      {"lava, flying", LAVA_X, [](Player& p) { p.set_health(HN_FLYING, -1); }, nullptr},
      {"lava, a dungeon master", LAVA_X, [](Player& p) { p.dm = true; }, nullptr},
      {"deep water", WATER_X, [](Player&) {}, "drowning"},
      {"deep water, floating", WATER_X, [](Player& p) { p.set_health(HN_FLOATING, -1); }, nullptr},
      {"deep water, undead", WATER_X, [](Player& p) { p.perks[PERK_UNDEAD] = true; }, nullptr},
      {"the high seas", HIGH_SEAS_X, [](Player&) {}, "high_seas"},
      {"the high seas, a pilot", HIGH_SEAS_X, [](Player& p) { p.set_health(HN_PILOT, -1); }, nullptr},
      {"the void", VOID_X, [](Player&) {}, "the_void"},
      {"the void, flying", VOID_X, [](Player& p) { p.set_health(HN_FLYING, -1); }, nullptr},
      {"plain floor", 10, [](Player&) {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Player& p = enter_yard(0, "Anna", 5, 5);
    p.hp = 1000;
    place(0, c.x, SOUTH_Y);
    c.dress(p);
    PlayerSecond ps(0);
    apply_hazards(ps);
    const std::vector<std::string> hurt = damage_lines();
    if (!c.cause) {
      EXPECT_EQ(1000, p.hp);
      EXPECT_TRUE(hurt.empty());
      continue;
    }
    EXPECT_LT(p.hp, 1000);
    const std::string cause = std::string(" ") + c.cause + " ";
    EXPECT_TRUE(std::any_of(hurt.begin(), hurt.end(), [&](const std::string& l) { return contains(l, cause); }))
        << ::testing::PrintToString(hurt);
  }
  EXPECT_EQ("voiddeath;", called());
}

TEST_F(TimerSteps, SunlightAndSilver) {
  const int max = anna().get_hp_max();
  anna().hp = 1000;
  PlayerSecond ps(0);
  ps.in_sunlight = true;
  apply_hazards(ps);
  EXPECT_EQ(1000 - std::max(1, max / 33), anna().hp);
  ps.in_sunlight = false;
  anna().perks[PERK_UNDEAD] = true;
  anna().ring1 = Item(0x6000 | PLAIN_RING);
  anna().ring2 = Item(0x6000 | PLAIN_RING);
  ASSERT_EQ(MAT_SILVER, get_material(anna().ring1));
  curr_s = 3001;
  anna().hp = 1000;
  apply_hazards(ps);
  EXPECT_EQ(1000 - std::max(1, max * 2 / 100), anna().hp);
  curr_s = 3002;
  apply_hazards(ps);
  EXPECT_EQ(1000 - std::max(1, max * 2 / 100), anna().hp) << "every third second only";
  // Silver sigils count outside an arena only.
  anna().ring1 = anna().ring2 = Item();
  anna().sigil1 = Item(0x6000 | PLAIN_RING);
  anna().in_arena = true;
  curr_s = 3004;
  apply_hazards(ps);
  EXPECT_EQ(1000 - std::max(1, max * 2 / 100), anna().hp);
}

// Offences wear off one at a time on three of each minute's seconds of his connection (0,
// 20 and 40), never below 0: occasional offences do not add up to the ban at five. The
// timer counts the second of his connection in before its chores.
TEST_F(TimerSteps, OffencesWearOff) {
  const struct {
    int online_second, before, after;
  } cases[] = {
      {0, 3, 2},  {1, 3, 3},  {19, 3, 3}, {20, 3, 2}, {21, 3, 3}, {39, 3, 3},
      {40, 3, 2}, {41, 3, 3}, {59, 3, 3}, {60, 3, 2}, {120, 1, 0}, {20, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("second " + std::to_string(c.online_second) + " of his connection");
    anna().online_seconds = c.online_second - 1;
    anna().offences = c.before;
    seconds(1);
    EXPECT_EQ(c.after, anna().offences);
  }
  // Four offences, then a quiet minute: one left.
  anna().offences = 4;
  for (int i = 0; i < 60; ++i) {
    anna().online_seconds = 99 + i;
    anna().idle_count = 0;  // her client keeps talking
    seconds(1);
  }
  EXPECT_EQ(1, anna().offences);
}

// Sun protection shields a vampire only once he has stood still three seconds: the timer
// counts the second in before it looks, so two still seconds before it still burn.
TEST_F(TimerSteps, SunProtectionAfterThreeStillSeconds) {
  SavedGlobal<int> clock(world_time);
  world_time = 12 * 60;
  yard().set_vis(1);
  ASSERT_TRUE(yard().is_sunny());
  anna().perks[PERK_VAMPIRE] = true;
  const struct {
    const char* label;
    int still_before;  // seconds_since_step before the timer's second
    bool protection, burns;
  } cases[] = {
      {"protected, 1 s still", 1, true, true},
      {"protected, 2 s still: the third is counted in", 2, true, false},
      {"protected, long still", 40, true, false},
      {"unprotected, long still", 40, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    anna().set_health(HN_SUN_PROTECTION, c.protection ? 100 : 0);
    anna().seconds_since_step = c.still_before;
    anna().hp = 1000;
    anna().online_seconds = 3;  // the timer's second 4: no chore
    damage_lines();
    seconds(1);
    EXPECT_EQ(c.burns, anna().hp < 1000) << anna().hp;
    EXPECT_EQ(c.burns, !damage_lines().empty());
  }
}

TEST_F(TimerSteps, HungerOnceAMinute) {
  server_config.set("resurrection_sickness", 1);
  const struct {
    const char* name;
    int hunger;
    std::function<void(Player&)> prepare;
    std::vector<std::string> said;
    std::function<void(Player&)> check;
  } cases[] = {
      {"overeating", 2500, [](Player&) {},
       {"M You vomit all over the place!", "M You're a little less bloated now, but still feel sick."},
       [](Player& p) {
         EXPECT_GE(p.hunger, 200);
         EXPECT_LT(p.hunger, 400);
         EXPECT_EQ(-1, p.get_health(HN_SICK));
         EXPECT_EQ(49, p.hp);
       }},
      {"sick until hunger falls below 150", 165, [](Player& p) { p.set_health(HN_SICK, -1); },
       {"M Your stomach feels better now. Maybe it's finally time for a meal."},
       [](Player& p) { EXPECT_EQ(0, p.get_health(HN_SICK)); }},
      {"starving", -50, [](Player&) {}, {"M \x13You are starving!"}, [](Player&) {}},
      {"a dungeon master does not digest", 1000, [](Player& p) { p.dm = true; }, {},
       [](Player& p) { EXPECT_EQ(1000, p.hunger); }},
      {"the dead do not digest, and are reminded", 1000, [](Player& p) { p.hp = 0; },
       {"M \x13You are dead! Press Alt-F1 to resurrect."}, [](Player& p) { EXPECT_EQ(1000, p.hunger); }},
      {"resurrection sickness", 1000, [](Player& p) { p.set_health(HN_RES_SICKNESS, 100); },
       {"M \x13You should meditate at a shrine to cure your resurrection sickness."}, [](Player&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Player& p = enter_yard(0, "Anna", 5, 5);
    p.hp = 50;
    p.hunger = static_cast<short>(c.hunger);
    c.prepare(p);
    PlayerSecond ps(0);
    minute_of_hunger(ps);
    EXPECT_EQ(c.said, said(0, "M"));
    c.check(p);
  }
}

// A stoned player digests twice: the draws of two digestions.
TEST_F(TimerSteps, AStonedPlayerDigestsTwice) {
  for (const bool stoned : {false, true}) {
    SCOPED_TRACE(stoned);
    anna().hunger = 1000;
    anna().set_health(HN_STONED, stoned ? 100 : 0);
    platform::seed_random(3);
    int expected = 1000 - (20 + int_rand(20));
    if (stoned) expected -= 20 + int_rand(20);
    platform::seed_random(3);
    PlayerSecond ps(0);
    minute_of_hunger(ps);
    EXPECT_EQ(expected, anna().hunger);
  }
}

TEST_F(TimerSteps, ChokingAndTheCursedAmulet) {
  const int max = anna().get_hp_max();
  anna().hp = max;
  anna().set_health(HN_CHOKING, 100);
  PlayerSecond ps(0);
  choke(ps);
  EXPECT_EQ(max - max / 15, anna().hp) << "at full health, a fifteenth";
  anna().hp = max / 2;
  choke(ps);
  EXPECT_EQ(max / 2 - static_cast<int>((max - max / 2) * 0.3), anna().hp) << "wounded: 30 % of what is missing";
  // While meditating, one time in four.
  anna().set_health(HN_MEDITATING, -1);
  platform::seed_random(9);
  int chokes = 0;
  for (int i = 0; i < 80; ++i) {
    anna().hp = max;
    choke(ps);
    chokes += anna().hp < max ? 1 : 0;
  }
  EXPECT_GT(chokes, 8);
  EXPECT_LT(chokes, 32);
  // A death by choking empties a cursed amulet.
  anna().set_health(HN_MEDITATING, 0);
  anna().amulet = Item(static_cast<int32_t>(PENDANT | ITEM_BIT_CURSED));
  anna().hp = 1;
  choke(ps);
  EXPECT_LT(anna().hp, 1);
  EXPECT_EQ(Item(), anna().amulet);
}

TEST_F(TimerSteps, PoisonStopsAtTheMinimum) {
  anna().hp = 10;
  anna().set_health(HN_POISONED, 100);
  ASSERT_NE(0, anna().get_health(HN_POISONED));
  std::vector<int> hp;
  for (int i = 0; i < 4; ++i) {
    PlayerSecond ps(0);
    suffer_poison(ps);
    hp.push_back(anna().hp);
  }
  EXPECT_EQ((std::vector<int>{7, 4, 4, 4}), hp);
}

// ---- queued casts, ammunition ----

TEST_F(TimerSteps, QueuedCastsGoOffOneASecond) {
  // "M 2 0": a cast the client reported as failed, which, cast free, counts as gone off;
  // spell 999 does not exist, so its line fails.
  const std::string goes_off = "M 2 0", fails = "M 999 1";
  queue_spell_cast(0, goes_off);
  queue_spell_cast(0, goes_off);
  run_queued_casts(0);
  EXPECT_EQ(1u, anna().queued_casts.size());
  run_queued_casts(0);
  EXPECT_TRUE(anna().queued_casts.empty());
  // A line that fails is dropped and the next one tried at once.
  queue_spell_cast(0, fails);
  queue_spell_cast(0, goes_off);
  queue_spell_cast(0, goes_off);
  run_queued_casts(0);
  EXPECT_EQ(std::deque<std::string>{goes_off}, anna().queued_casts);
  // The timer runs the queue once a second.
  queue_spell_cast(0, fails);
  seconds(1);
  EXPECT_EQ(std::deque<std::string>{fails}, anna().queued_casts);
  seconds(1);
  EXPECT_TRUE(anna().queued_casts.empty());
  // The queue is bounded.
  for (size_t i = 0; i < MAX_QUEUED_CASTS + 5; ++i) queue_spell_cast(0, goes_off);
  EXPECT_EQ(MAX_QUEUED_CASTS, anna().queued_casts.size());
}

TEST_F(TimerSteps, AmmunitionGoesBackToItsShooters) {
  const Item arrows(0xa0);
  int kept = 0, lost = 0;
  for (uint32_t seed = 1; seed < 40 && (kept == 0 || lost == 0); ++seed) {
    player_inventories[0].clear();
    Monster m;
    m.items_given["Anna|" + arrows.str()] = 12;
    m.items_given["Gone|" + arrows.str()] = 5;  // logged off
    m.items_given["no bar"] = 3;
    m.items_given["Anna|a0|x"] = 4;
    platform::seed_random(seed);
    const bool gets_them = int_rand(10) < 5;
    platform::seed_random(seed);
    recover_ammo(&m);
    EXPECT_EQ(gets_them ? std::vector<std::string>{arrows.str() + " x12"} : std::vector<std::string>{}, carried(0));
    (gets_them ? kept : lost) += 1;
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(lost, 0);
  recover_ammo(nullptr);
}

}  // namespace
