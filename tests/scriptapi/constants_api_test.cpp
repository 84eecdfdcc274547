// The named numbers scripts compare with: each family as the program's own enumerations
// hold it and with the value the game's files and lines carry.
#include <gtest/gtest.h>

#include <string>

#include "common/combat_codes.h"
#include "common/event_types.h"
#include "scriptapi/script_bindings.h"
#include "tests/scriptapi/script_api_fixture.h"
#include "world/creatures/ctf_teams.h"
#include "world/creatures/merchant_kinds.h"
#include "world/levels/cmap.h"
#include "world/levels/map_feature.h"
#include "world/levels/random_level.h"

namespace {

struct Constant {
  const char* name;
  int program;   // the program's own value
  int expected;  // the value scripts and files agree on
};

// The first, the last and the irregular members of every family, and one in between.
const Constant kConstants[] = {
    {"COUNT_DM", COUNT_DM, 1},
    {"HIDE_MESSAGE", HIDE_MESSAGE, 1},
    {"DONT_SAVE", DONT_SAVE, 1},
    {"INVALID_MAPTYPE", INVALID_MAPTYPE, -1},
    {"CONTINENT", CONTINENT, 0},
    {"DUNGEON", DUNGEON, 1},
    {"TOWNE", TOWNE, 2},
    {"TEAM_NONE", TEAM_NONE, 0},
    {"TEAM_BLUE", TEAM_BLUE, 2},
    {"ATR_MISS", ATR_MISS, 0},
    {"ATR_NOTHING", ATR_NOTHING, 3},
    {"ATR_HEIMLICH", ATR_HEIMLICH, 10},
    {"ATR_DODGED", ATR_DODGED, 17},
    {"ATT_NORMAL", ATT_NORMAL, 0},
    {"ATT_TURN", ATT_TURN, 2},
    {"SD_NORMAL", SD_NORMAL, 0},
    {"SD_CRITICAL", SD_CRITICAL, 3},
    {"EVENT_STEP", EVENT_STEP, 0},
    {"EVENT_MISSLE", EVENT_MISSLE, 6},
    {"EVENT_PORTAL_UP", EVENT_PORTAL_UP, 20},
    {"EVENT_EXPLOSION", EVENT_EXPLOSION, 26},
    {"EVENT_DAMAGE_NUMBER", EVENT_DAMAGE_NUMBER, 28},
    {"MISSLE_AMMO", MISSLE_AMMO, 0},
    {"MISSLE_FIREBALL", MISSLE_FIREBALL, 2},
    {"MISSLE_AXE", MISSLE_AXE, 5},
    {"BASH_DOOR", BASH_DOOR, 0},
    {"BASH_CHEST", BASH_CHEST, 1},
    {"FEATURE_NEWSTYLE", FEATURE_NEWSTYLE, -2},
    {"FEATURE_NONE", FEATURE_NONE, -1},
    {"LV_CHANGE", LV_CHANGE, 0},
    {"SPAWNER", SPAWNER, 4},
    {"QUEST_START", QUEST_START, 7},
    {"QUEST_END", QUEST_END, 8},
    {"TRIG_PORTAL", TRIG_PORTAL, 14},
    {"FEATURE_HOOK", FEATURE_HOOK, 25},
    {"FEATURE_RES_SQUARE", FEATURE_RES_SQUARE, 36},
    {"NUM_FEATURES", NUM_FEATURES, 37},
    {"CF_NO_FOV_UPDATE", CF_NO_FOV_UPDATE, 1},
    {"CF_CRITICAL", CF_CRITICAL, 16},
    {"CF_DONT_MAKE_ATTACKER_VISIBLE", CF_DONT_MAKE_ATTACKER_VISIBLE, 256},
    {"CF_NO_WEAPON_EFFECTS", CF_NO_WEAPON_EFFECTS, 512},
    {"MERCH_HEALING", MERCH_HEALING, 104},
    {"MERCH_NONE", MERCH_NONE, 120},
    {"MERCH_BANKER", MERCH_BANKER, 66},
    {"MERCH_NULLITEMTYPE", MERCH_NULLITEMTYPE, 48},
    {"MERCH_MAGIC", MERCH_MAGIC, 90},
    {"MERCH_TRAINER", MERCH_TRAINER, 84},
    {"MERCH_PLAYER_MERCHANT", MERCH_PLAYER_MERCHANT, 80},
    {"MERCH_ABILITY_TRAINER", MERCH_ABILITY_TRAINER, 65},
    {"RT_DUNGEON", RT_DUNGEON, 0},
    {"RT_CAVE", RT_CAVE, 1},
    {"RT_MAZE", RT_MAZE, 2},
};

class Constants : public ScriptApi {};

TEST_F(Constants, EveryFamilyHoldsTheProgramsValues) {
  for (const Constant& c : kConstants) {
    EXPECT_EQ(c.expected, c.program) << c.name;
    EXPECT_EQ(std::to_string(c.expected), eval(c.name)) << c.name;
  }
}

TEST_F(Constants, AllOfThemAreThere) {
  // Constants are plain numbers of the global table (the bound variables are reached
  // through its metatable instead), 432 of them.
  EXPECT_EQ("432", run(R"(
    local n = 0
    for _, v in pairs(_G) do
      if type(v) == "number" then n = n + 1 end
    end
    return n
  )"));
}

}  // namespace
