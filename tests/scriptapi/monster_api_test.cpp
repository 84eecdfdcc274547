// The registry (global monsters) and the monster class as scripts see them, on the
// fixture monsters of tests/data/monsters.
#include <gtest/gtest.h>

#include <string>

#include "scriptapi/script_api.h"
#include "tests/creatures/monster_fixture.h"
#include "tests/script_runner.h"

namespace {

// Adds a script state to the monster fixture, so a test can make a monster in C++, change it from
// a script and then inspect the same object through its pointer.
class MonsterScripts : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    ASSERT_EQ(1, drel_script_api_open(script.L));
  }
  std::string run(const std::string& chunk) { return script.run(chunk); }

  ScriptRunner script;
};

// Asks about monsters by code or id without making a live one. An unknown id such as 99999 gets a
// fixed answer rather than an error. The heartbeat lookups return two values, the monster or nil
// and then the name passed in. Evolution changes only the low part of the code: 0x3206 becomes
// 0x3215 and the leading 3 stays.
TEST_F(MonsterScripts, RegistryQuestions) {
  EXPECT_EQ("ok", run(R"(
    assert(monsters:get_inv_for_id(99999) == 48)
    assert(monsters:get_align_from_id(99999) == 110)
    assert(monsters:get_exp_by_id(99999) == 0)
    assert(monsters:get_by_id(99999) == nil)
    assert(monsters:get_name_from_code(0x205) == "a_giant rat")
    assert(monsters:get_name_from_code(0x205, false) == "giant rat")
    assert(monsters:get_name(nil) == "")
    local none, name = monsters:get_by_heartbeat_func("nope")
    assert(none == nil and name == "nope")
    none, name = monsters:get_by_heartbeat_func_within_radius("nope", 1, 1, 0, 5)
    assert(none == nil and name == "nope")
    assert(monsters:get_item(0x212, true) == Item(0x1f3) and monsters:get_item(0x212, false) == Item(0x1f3))
    assert(monsters:get_fav_food(0x206) == Item(0x536))
    assert(monsters:get_rand_code_from_family(5) == 0x215)
    assert(monsters:get_rand_code_from_family(4) == -1)
    assert(monsters:in_family(0x207, 0x1a) and not monsters:in_family(0x150, 2))
    assert(monsters:do_evolution(0x3206) == 0x3215)
    assert(monsters:get_treasure(0x212) == 255)
    assert(monsters:get_intel(0x212) == 40 and monsters:get_magic_resistance(0x212) == 9000)
    assert(monsters:get_tamability(0x212) == 60)
    assert(monsters:get_summon_slots_by_code(0x150) == -1)
    assert(monsters:get_diet(0x150) == DIET_CARNIVORE and monsters:get_diet(0x207) == DIET_HERBIVORE)
    assert(monsters:is_poisonous(0x205) and monsters:spreads_disease(0x205) and not monsters:is_aquatic(0x205))
    assert(monsters:can_fly(0x213) and not monsters:is_lycan(0x213) and not monsters:is_vampyric(0x213))
    assert(not monsters:has_mountainwalk(0x205))
    assert(ALIGN_GOOD == 103 and ALIGN_CUSTOM == 99 and MON_INVALID == -1 and MON_MERCHANT == 1)
    assert(MA_NOTHING == 0 and MA_REVEAL == 11 and PS_WILD == 119 and PS_GUARDING == 103)
    return "ok"
  )"));
}

// Drives one monster through its getters, setters and fields, then checks from C++ what really
// changed. The steps build on each other, so moving a line in the script can alter the values
// expected after it.
TEST_F(MonsterScripts, ALiveMonster) {
  Monster* m = make(0x212, 5, 5, 0);
  ASSERT_NE(nullptr, m);
  // The name is set from C++ so that both heartbeat lookups in the script have a monster to find.
  m->heartbeat_func = "tick";
  const std::string id = std::to_string(m->id);
  EXPECT_EQ("ok", run("local m = monsters:get_by_id(" + id + ")\n" + R"(
    assert(m ~= nil and m.hp_max == 60 and m.magic_resistance == 9000)
    assert(monsters:get_by_xyz(5, 5, 0) == m and monsters:get_by_xyz(5, 6, 0) == nil)
    local found, name = monsters:get_by_heartbeat_func("tick")
    assert(found == m and name == "tick")
    assert(monsters:get_by_heartbeat_func_within_radius("tick", 7, 7, 0, 3) == m)
    assert(monsters:is_adj_to(m, m) == 1 and monsters:is_adj_to(m, nil) == 0)
    assert(monsters:get_name(m) == "a_bone knight")
    assert(m:get_dmg_dice() == 2 and m:get_dmg_sides() == 6 and m:get_thaco() == 9)
    assert(m:get_hp_max() == 60 and m:get_mana_max() == 40 and m:get_ac() == 4)
    assert(m:has_custom_spells() and m:magic_using() == m:has_custom_spells())
    assert(not m:is_flying() and not m:is_lycan() and not m:is_vampyric())
    m:set_mana_max(40000)
    assert(m:get_mana_max() == 32000)
    m:set_hp_max(50)
    assert(m.hp_max == 50)
    m:set_sight(12) m:set_dmg_dice(3) m:set_dmg_sides(4) m:set_thaco(7) m:set_magic_resistance(55)
    assert(m:get_dmg_dice() == 3 and m:get_dmg_sides() == 4 and m:get_thaco() == 7 and m:get_magic_resistance() == 55)
    assert(m:set_species_name("ogre") == "ogre" and m.species_name == "ogre")
    m:set_name("Grim")
    assert(m.named)
    assert(m:mk_boss() == 0 and m.boss)
    m:set_align(ALIGN_GOOD)
    assert(m:get_align() == ALIGN_GOOD)
    local p = m:get_next_waypoint()
    assert(p.x == 5 and p.y == 5)
    m:add_waypoint(1, 1) m:add_waypoint(5, 5)
    assert(m:has_waypoints())
    p = m:get_next_waypoint()
    assert(p.x == 1 and p.y == 1)
    m:clear_waypoints()
    assert(not m:has_waypoints())
    assert(m:delete_first_item():intVal() == 0 and m:count_items() == 0)
    m:give_item(Item(0x1f3), 3)
    assert(m:count_items() == 1)
    m:map_threat("Bob", 5)
    m.treasure = -1
    assert(m.treasure == 4294967295)
    m.time_alive = 25 m.morale = 0.5 m.owner_id = 2 m.action = MA_FLEE m.typ = MON_MERCHANT
    m.boss = false m.hp_max = 1
    m:unset_pet() m:level_up() m:decrease_loyalty()
    assert(monsters:copy_from_base(0x150, m) == 1 and m.species_name == "ogre")
    assert(monsters:copy_from_base(0x205, nil) == 1)
    return "ok"
  )"));
  // mk_boss set the flag, and the script's later m.boss = false must leave it standing.
  EXPECT_TRUE(m->boss) << "read-only to scripts";
  // The field is unsigned and 32 bits wide, so the -1 assigned by the script wraps to 4294967295,
  // the same value the script reads back.
  EXPECT_EQ(0xFFFFFFFFu, m->treasure);
  EXPECT_EQ(30, m->time_alive) << "25, then released as a pet";
  EXPECT_FLOAT_EQ(0.5f, m->morale);
  // The script assigned owner 2 before calling unset_pet, so -1 shows that the release cleared it.
  EXPECT_EQ(-1, m->owner_id);
  EXPECT_EQ(MA_FLEE, m->action);
  EXPECT_EQ(MON_MERCHANT, m->typ);
  EXPECT_EQ(5, m->threat_map["Bob"]);
  // Giving three of one item makes a single inventory entry with quantity 3, which is why
  // count_items answered 1 in the script.
  EXPECT_EQ(3, m->inventory->get_qty(Item(0x1f3)));
  EXPECT_EQ(12, m->sight);
  EXPECT_EQ(ALIGN_GOOD, m->align);
  // This copy succeeds with 0 and turns the monster from code 0x212 into 0x205, so it has to come
  // after the checks on the values set by the script. The earlier tries, with code 0x150 or a nil
  // monster, answered 1, and the first left the species name alone.
  EXPECT_EQ("0", run("return monsters:copy_from_base(0x205, monsters:get_by_id(" + id + "))"));
  EXPECT_EQ(0x205, m->code);
}

// Covers a bad argument, a bad self and a bad field value. Calling .mk_boss(nil) with a dot puts
// nil where the colon would pass the monster, so the complaint is about self and not about an
// argument.
TEST_F(MonsterScripts, WrongArgumentsRaiseTheWrapperErrors) {
  Monster* m = make(0x205);
  const std::string get = "monsters:get_by_id(" + std::to_string(m->id) + ")";
  const struct {
    std::string chunk;
    const char* error;
  } cases[] = {
      {get + ":give_item(nil, 1)", "error in function 'give_item'."},
      {get + ".mk_boss(nil)", "invalid 'self' in function 'mk_boss'"},
      {"monsters:get_by_id('x')", "error in function 'get_by_id'."},
      {"monsters:get_name(5)", "error in function 'get_name'."},
      {get + ".typ = 'x'", "invalid type in variable assignment."},
  };
  for (const auto& c : cases) {
    const std::string result = run(c.chunk);
    // The message is searched for anywhere in the result, because the run time puts text such as
    // the chunk position around it.
    EXPECT_NE(std::string::npos, result.find(c.error)) << c.chunk << " gave " << result;
  }
}

}  // namespace
