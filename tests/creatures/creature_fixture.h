#pragma once
// A small world for the creature tests: the tables of tests/data/creatures/dat (five
// classes, two races, a few weapons, armour pieces, buffs and spells) loaded into the
// global stores, the shared settings the rules read, and the server's program kind.
// Everything the fixture changes is put back on tear-down.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/mounts.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/program.h"
#include "common/utils.h"
#include "platform/random.h"
#include "tests/common/temp_dir.h"
#include "world/creatures/player.h"

// Base codes of the fixture's items.
enum TestItem {
  LONG_SWORD = 0x10,    // swords, 2d6, one hand, speed 2.0, weight 3.5
  GREAT_SWORD = 0x11,   // swords, 3d8, two hands, speed 3.0
  CESTUS = 0x12,        // unarmed fist weapon
  LONG_BOW = 0x13,      // bows, two hands, ranged
  STAFF = 0x14,         // mage weapon
  SHORT_SWORD = 0x15,   // swords, 1d6, speed 1.5
  LEATHER_CAP = 0x30,   // light, ac 1, weight 0.5
  PLATE_MAIL = 0x31,    // heavy, ac 8, weight 20, warriors and knights only
  ROUND_SHIELD = 0x32,  // medium, ac 3, weight 5
  BUCKLER = 0x33,       // a shield whose base has no armour class
  GOLD_RING = 0x34,
  SIGIL = 0x35,
  LEATHER_GLOVES = 0x36,
  CHAIN_BOOTS = 0x37,
  LEATHER_TROUSERS = 0x38,
  AMULET = 0x39,
  BELT = 0x3a,
  ROBE = 0x3b,          // an unarmoured body piece
  ARROW = 0x40,
};

// Skill, class and race numbers of the fixture.
enum TestSkill { SK_SWORDS, SK_MAGIC, SK_UNARMED, SK_TACTICS, SK_STEALTH, SK_NECROMANCY, SK_LANCES, SK_BOWS };
enum TestClass { CLS_WARRIOR, CLS_MAGE, CLS_ROGUE, CLS_KNIGHT, CLS_MONK };
enum TestRace { RACE_HUMAN, RACE_ORC };
// Buff ids of the fixture.
enum TestBuff {
  B_MIGHT = 1,        // strength +5
  B_VIGOUR = 2,       // hit points +10%
  B_FIRE_WARD = 3,    // fire resistance +20
  B_COLD_WARD = 4,    // cold resistance +50%
  B_SHIELDING = 5,    // armour class +4
  B_AGILITY = 6,      // dexterity +3
  B_EVASION = 7,      // dodge +500
  B_BALANCE = 8,      // the 75/25 effect
  B_SWING = 9,        // two-handed attack speed -20%
  B_FURY = 10,        // rage gain +100%
  B_ACCURACY = 11,    // to-hit +2
  B_MIND_SHIELD = 12, // magic resistance +10
  B_NIGHT_EYE = 13,   // sight +2
  B_BRAIN = 14,       // mana +10
  B_NOTHING = 15,     // default duration 0
  B_STORM = 16,       // lightning attacks
  B_FLAME = 17,       // fire attacks
};

class CreatureWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_kind_ = program_kind;
    program_kind = PROGRAM_SERVER;
    saved_common_ = common_config;
    saved_server_ = server_config;
    saved_wl_ = wl;
    saved_sc_ = sc;
    saved_buffs_ = buffs;
    saved_mounts_ = mounts;
    saved_spells_ = spells;
    saved_log_ = log_file_name;
    saved_flags_ = {PLAYER_LEVELS, PERMADEATH, disable_level_req, enforced_pvp};
    saved_stat_value_ = STAT_VALUE;
    saved_pvp_level_ = enforced_pvp_min_level;
    log_file_name = tmp_.file("log.txt");

    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(DREL_TEST_DATA "/creatures");
    common_config.clear();
    common_config.set("stats", "strength,dexterity,intelligence");
    sc.load();
    spells.load();
    wl.reload();
    buffs.load();
    mounts.mounts.clear();
    mounts.load();
    std::filesystem::current_path(old);

    common_config.set("skill_SK_UNARMED", SK_UNARMED);
    common_config.set("skill_SK_TACTICS", SK_TACTICS);
    common_config.set("skill_SK_STEALTH", SK_STEALTH);
    common_config.set("skill_SK_NECROMANCY", SK_NECROMANCY);
    server_config.clear();
    PLAYER_LEVELS = PERMADEATH = disable_level_req = enforced_pvp = false;
    STAT_VALUE = 1.0f;
    enforced_pvp_min_level = 0;
    platform::seed_random(20240601);
  }

  void TearDown() override {
    platform::seed_random(1);
    PLAYER_LEVELS = saved_flags_[0];
    PERMADEATH = saved_flags_[1];
    disable_level_req = saved_flags_[2];
    enforced_pvp = saved_flags_[3];
    STAT_VALUE = saved_stat_value_;
    enforced_pvp_min_level = saved_pvp_level_;
    log_file_name = saved_log_;
    spells = saved_spells_;
    mounts = saved_mounts_;
    buffs = saved_buffs_;
    sc = saved_sc_;
    wl = saved_wl_;
    server_config = saved_server_;
    common_config = saved_common_;
    program_kind = saved_kind_;
  }

  // Helpers the test files' free functions use too.
 public:
  // A player as a fresh character of the fixture: a human warrior with all three stats
  // at `stat`, full hit points, in slot 0.
  static Player fresh_player(float stat = 25) {
    Player p;
    p.mknew(0, "Tester", "1a0", "0", "", "M", "0");
    p.str = p.dex = p.intel = stat;
    return p;
  }

  static Item item(int base, int material = 0) { return make_code(base, material, 0, 0); }

  // Runs `check` on a fresh character after `setup`, then puts back what the setup changed
  // in the shared settings and rule switches, so that the cases of a table stay apart.
  template <class Setup, class Check>
  static void on_fresh_player(const Setup& setup, const Check& check) {
    const Config settings = common_config;
    const bool levels = PLAYER_LEVELS;
    const float scale = STAT_VALUE;
    const float avg_speed = wl.avg_wep_speed;
    Player p = fresh_player();
    setup(p);
    check(p);
    common_config = settings;
    PLAYER_LEVELS = levels;
    STAT_VALUE = scale;
    wl.avg_wep_speed = avg_speed;
  }

 protected:
  std::string log_text() const { return slurp(tmp_.file("log.txt")); }

  TempDir tmp_;

 private:
  int saved_kind_ = 0;
  Config saved_common_, saved_server_;
  ItemData saved_wl_;
  SkillsClasses saved_sc_;
  Buffs saved_buffs_;
  Mounts saved_mounts_;
  Spells saved_spells_;
  std::string saved_log_;
  std::array<bool, 4> saved_flags_{};
  float saved_stat_value_ = 1.0f;
  int saved_pvp_level_ = 0;
};
