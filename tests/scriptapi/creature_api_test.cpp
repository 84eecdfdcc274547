// Creatures through the script interface: a player record and a plain creature handed to
// the script as references, read and changed there, and the creature constants.
#include <gtest/gtest.h>

#include <tolua++.h>

#include <string>

#include "scriptapi/script_api.h"
#include "tests/creatures/creature_fixture.h"
#include "tests/script_runner.h"

namespace {

// Drives the script binding of creatures from both sides. Setup opens the interface in the test's
// Lua state and publishes two fixture members, a Player and a Sentient, as the globals me and
// beast. Scripts then work on those very objects, so a test can write through script text and
// check the C++ member, or prepare the member and read it from the script. Results come back as
// one comma-joined text, and a script error comes back as text too, which the tests search for the
// expected message.
class CreatureApi : public CreatureWorld {
 protected:
  void SetUp() override {
    CreatureWorld::SetUp();
    drel_script_api_open(script.L);
    me = fresh_player();
    me.name = "Ann";
    beast.name = "beast";
    beast.sight = 4;
    tolua_pushusertype(script.L, &me, "Player");
    lua_setglobal(script.L, "me");
    tolua_pushusertype(script.L, &beast, "Sentient");
    lua_setglobal(script.L, "beast");
  }
  std::string run(const std::string& chunk) { return script.run(chunk); }
  std::string eval(const std::string& expr) { return script.eval(expr); }

  ScriptRunner script;
  Player me;
  Sentient beast;
};

TEST_F(CreatureApi, Constants) {
  EXPECT_EQ("61,63,10,14,17,18,-1,13,60,false,1",
            eval("HN_MOUNTAINWALK, MAXHEALTHNUMS, CO_CANT_BE_HEIMLICHED, CO_MAX_COOLOFFS, PERK_VAMPIRE, "
                 "PERK_MAX_PERKS, SLOT_INVALID, SLOT_BELT, MAX_BINDS, PLAYER_LEVELS, STAT_VALUE"));
  EXPECT_EQ("0,33,4,10,1048576,1792", eval("HN_POISONED, HN_WOUNDED, SLOT_LEGS, CO_CANT_BE_HEIMLICHED, MT_DODGEABLE, "
                                         "MT_PARALYSE"));
  // A read-only global keeps the program's value.
  EXPECT_EQ("5", run("MAX_BINDS = 5 return MAX_BINDS"));
  EXPECT_EQ(60, MAX_BINDS);
}

TEST_F(CreatureApi, CreatureVariables) {
  EXPECT_EQ("Ann,0,18,0", eval("me.name, me.id, me.hp, me.xp"));
  // The store narrows the number: 70000 - 65536 = 4464, which is what C++ then holds as well.
  EXPECT_EQ("4464", run("me.x = 70000 return me.x"));  // a 16-bit member
  EXPECT_EQ(4464, me.x);
  // The write to id does not reach the creature, yet it does not stop the chunk either: hp,
  // assigned after it, does change.
  run("me.id = 9 me.hp = 7");
  EXPECT_EQ(0, me.id);
  EXPECT_EQ(7, me.hp);
  // An equipped item is the creature's own: changing it through the script changes it.
  run("me.weapon = Item(0x10) local w = me.weapon w:setModifier(3)");
  EXPECT_EQ(3, get_modifier(me.weapon));
  // Nil cannot empty the slot; the weapon keeps its code and the modifier 3 set above.
  EXPECT_NE(std::string::npos, run("me.weapon = nil").find("invalid type in variable assignment."));
  EXPECT_TRUE(me.weapon == make_code(0x10, 0, 0, 3));
  me.set_buff(B_MIGHT, 4);
  EXPECT_EQ("5", eval("buffs:get(me.my_buffs, BUFF_STR, 20)"));
  // direction is a Player variable only.
  EXPECT_EQ("1,nil", eval("me.direction, beast.direction"));
}

TEST_F(CreatureApi, CreatureMethods) {
  EXPECT_EQ("0", eval("me:mov_to(3, 4)"));
  EXPECT_EQ(3, me.x);
  EXPECT_EQ("", run("me:set_health(HN_ASLEEP, 2) return me:dec_health(HN_ASLEEP)"));
  EXPECT_EQ(1, me.health[HN_ASLEEP]);
  // A result of 0 means learned; 1 comes back for a spell already known and for the empty name.
  EXPECT_EQ("0,0,1,1", eval("me:learn_spell('2'), me:learn_spell('heal'), me:learn_spell('heal'), me:learn_spell('')"));
  EXPECT_EQ((std::vector<int>{2, 1}), me.known_spells);  // the text "2" is the spell number 2
  EXPECT_EQ("false,true,1", eval("me:has_spell('nosuch'), me:has_spell(1), me:unlearn_spell(3)"));
  // Without a second argument buff 1 gets its own 10 turns, while an explicit 0 leaves buff 6
  // absent.
  run("me:set_buff(1) me:set_buff(6, 0)");  // the fixture's buffs 1 (10 turns) and 6
  EXPECT_EQ(10, me.my_buffs[B_MIGHT]);
  EXPECT_FALSE(me.has_buff(B_AGILITY));
  // The setter yields nothing that counts as true, so "or" goes on to the getter, which reads the
  // stored 5.
  EXPECT_EQ("5,0", eval("me:set_resistance(MT_COLD, 5) or me:get_resistance(MT_COLD), me:get_resistance(2048)"));
  EXPECT_EQ("103,110,true", eval("me:get_align(), beast:get_align(), beast:is_organic()"));
  EXPECT_NE(std::string::npos, run("return Sentient.get_health(nil, 1)").find("invalid 'self' in function 'get_health'"));
}

TEST_F(CreatureApi, PlayerArrays) {
  EXPECT_EQ("false,true", run("local before = me:undead() me.perks[PERK_UNDEAD] = true return before, me:undead()"));
  EXPECT_TRUE(me.perks[PERK_UNDEAD]);
  // Indexes start at 0, so the first refused one equals the size: 18 is PERK_MAX_PERKS, 14 is
  // CO_MAX_COOLOFFS and 60 is MAX_BINDS. The -1 covers the lower end.
  for (const char* expr : {"me.perks[18]", "me.cooloffs[14]", "me.skill_bonuses[100]", "me.item_binds[60]",
                           "me.spell_binds[-1]"})
    EXPECT_NE(std::string::npos, eval(expr).find("array indexing out of range.")) << expr;
  EXPECT_NE(std::string::npos, eval("me.item_binds['x']").find("invalid type in array indexing."));
  run("me.item_binds[0] = Item(0x12) me.spell_binds[3] = 7 me.skill_bonuses[1] = 2.5 me.cooloffs[CO_DROP] = 4");
  EXPECT_TRUE(me.item_binds[0] == Item(0x12));
  EXPECT_EQ(7, me.spell_binds[3]);
  // Scripts say skill_bonuses where the C++ member is skill_bonus.
  EXPECT_FLOAT_EQ(2.5f, me.skill_bonus[1]);
  EXPECT_EQ(4, me.cooloffs[CO_DROP]);
  // A fractional index is cut to a whole one: 0.5 reads bind 0, whose 0x12 is 18.
  EXPECT_EQ("18", eval("me.item_binds[0.5]:intVal()"));
  // Anything but an Item is refused, and the bind keeps its item.
  EXPECT_NE(std::string::npos, run("me.item_binds[0] = 5").find("invalid type in variable assignment."));
  EXPECT_TRUE(me.item_binds[0] == Item(0x12));
  EXPECT_NE(std::string::npos, run("me.item_binds[0] = nil").find("invalid type in variable assignment."));
  EXPECT_EQ("60", eval("MAX_BINDS"));
}

TEST_F(CreatureApi, PlayerMethods) {
  // A torch is replaced only by a larger value here: 5 over 3 is accepted, then 2 over 5 is
  // refused and 5 stays.
  EXPECT_EQ("true,5,false,5", run("me.extinguish_torch(me) me:set_torch(3)\n"
                                 "local a = me:set_torch(5) local b = me:get_torch()\n"
                                 "return a, b, me:set_torch(2), me:get_torch()"));
  // Two toggles cancel out; "and true or false" turns dm into a plain boolean for the text.
  EXPECT_EQ("false", run("me:toggle_see_all() me:toggle_see_all() return me.dm and true or false"));
  EXPECT_FALSE(me.see_all);
  EXPECT_EQ("0,0", eval("me:get_raw_skill(-1), me:get_raw_skill(8)"));
  me.weapon = Item(0x10);
  me.set_skill(0, 50);
  EXPECT_EQ("true", eval("me:bump_rage()"));
  EXPECT_EQ(15, me.cooloffs[CO_RAGE]);
  me.dm = true;
  PLAYER_LEVELS = true;
  EXPECT_EQ("0", eval("me:check_requirement(Item(0x31))"));
  EXPECT_EQ("1,1,true", eval("me:get_base_sight(), me:check_mag_prop(0), me:can_ready(Item(1), 3)"));
  // The 50 given to skill 0 above is the whole total, so the difference is 0.
  EXPECT_EQ("0", eval("me:get_total_skill_points() - 50"));
  // A surplus argument is an error, not ignored.
  EXPECT_NE(std::string::npos, eval("me:get_total_skill_points(true)").find("get_total_skill_points"));
  EXPECT_EQ("200", eval("me:get_delay()"));
  EXPECT_EQ("Ann", eval("me:mk_display_name()"));
  // The Player table takes only players; the Sentient table any creature.
  EXPECT_EQ("4", eval("Sentient.get_sight(beast)"));
  EXPECT_NE(std::string::npos, eval("Player.get_sight(beast)").find("error in function 'get_sight'."));
}

}  // namespace
