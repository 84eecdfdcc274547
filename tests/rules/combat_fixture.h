#pragma once
// Fights on a drawn floor level (40 x 40, number 7) with the fixture monsters, players in
// the game with clients connected over loopback (so a test reads the lines exactly as a
// client receives them), a small skill table, and the game's random stream seeded afresh
// for every test. Everything global a test changes is put back afterwards (the view
// fixture's guards, and the rule switches, buffs and inventories here).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/data/buffs.h"
#include "common/data/skills_classes.h"
#include "common/items/item_data.h"
#include "platform/random.h"
#include "rules/combat.h"
#include "server/script_host.h"
#include "tests/saved_global.h"
#include "tests/view/view_fixture.h"
#include "world/creatures/lookups.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/creatures/player.h"

namespace combattest {

using viewtest::Lines;

// Skill numbers of the test's skill table.
constexpr int SK_UNARMED = 0, SK_SWORDS = 1, SK_TACTICS = 2, SK_MUSIC = 3, SK_NECROMANCY = 4, SK_BLOCKING = 5;

// Items of the fixture: the sword of the level fixture (a weapon of the swords skill), a
// shield and a helmet; of_material makes one of another material.
constexpr int I_SHIELD = 0x1f4, I_HELMET = 0x1f5;
inline Item of_material(int base, int material) { return Item(base | (material << 12)); }

// Monsters of the fixture (tests/data/monsters): evil, neutral and good.
constexpr int RAT = 0x205, FROG = 0x207, WATCH = 0x210;

class CombatTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    map_ = &add_level();
    platform::seed_random(20240601);
    PERMADEATH = false;
    for (const char* name : {"unarmed", "swords", "tactics", "musicianship", "necromancy", "blocking"}) {
      skill_struct s;
      s.name = name;
      sc.skills.push_back(s);
    }
    common_config.set("skill_SK_UNARMED", SK_UNARMED);
    common_config.set("skill_SK_TACTICS", SK_TACTICS);
    common_config.set("skill_SK_NECROMANCY", SK_NECROMANCY);
    item_def_struct& sword = *wl.defs[I_SWORD];
    sword.weapon_type = W_MELEE;
    sword.skill = SK_SWORDS;
    sword.no_dice = sword.no_sides = 1;
    wl.defs[I_SHIELD] = std::make_unique<item_def_struct>(I_SHIELD, "shield", ITEM_SHIELD);
    wl.defs[I_HELMET] = std::make_unique<item_def_struct>(I_HELMET, "helmet", ITEM_HAT);
  }
  void TearDown() override {
    if (lua_state) close_scripts();
    for (int i = 0; i < MAX_PLAYERS; ++i) player_inventories[i].clear();
    ViewTest::TearDown();
  }

  // A script host running the text as the game's only script; closed after the test.
  void start_scripts(const std::string& text) {
    std::filesystem::create_directories("scripts");
    std::ofstream("scripts/test.lua") << text;
    init_scripts();
    ASSERT_NE(nullptr, lua_state);
  }

  // Player slot `slot` in the game on the level, alive with 100 hit points, no party.
  Player& player(int slot, const std::string& name, int x, int y) {
    Player& p = join(slot, name, *map_, x, y);
    p.id = slot;
    p.hp = 100;
    return p;
  }
  // A monster of the fixture on the level, with a fixed blow: `dice` rolls of 1 (the same
  // damage every time) and armour and to-hit that make the armour factor exactly 1.
  Monster* monster(int code, int x, int y, int hp = 50, int dice = 10) {
    Monster* m = place(*map_, code, x, y);
    m->hp_max = m->hp = hp;
    m->set_dmg_dice(static_cast<short>(dice));
    m->set_dmg_sides(1);
    m->set_thaco(0);
    m->set_base_ac(2);
    return m;
  }
  // do_combat with its damage.
  struct Outcome {
    int result, damage;
  };
  static Outcome fight(Sentient* a, Sentient* d, int word = ATT_NORMAL, int magic = 0, float mult = 0) {
    Outcome o{0, -12345};
    o.result = do_combat(a, d, word, &o.damage, magic, mult);
    return o;
  }
  // What the slot's client received, without the lines that begin with a character of
  // `ignored` (by default the state lines).
  std::vector<std::string> told(int slot, const std::string& ignored = "H@") {
    std::vector<std::string> out;
    for (const std::string& l : lines(slot))
      if (l.empty() || ignored.find(l[0]) == std::string::npos) out.push_back(l);
    return out;
  }
  static bool has_line(const Lines& lines, const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
  static const std::string* line_starting(const Lines& lines, const std::string& head) {
    for (const std::string& l : lines)
      if (l.rfind(head, 0) == 0) return &l;
    return nullptr;
  }
  static std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    for (char c : line) {
      if (c == ' ') {
        out.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    out.push_back(word);
    return out;
  }

  SMap* map_ = nullptr;
  SavedGlobal<bool> permadeath_{PERMADEATH};
};

}  // namespace combattest
