// attack_cleanup: what the players are told, what the blow does to both sides, the
// counter-attacks, and a clean-up that outlives scripts removing its creatures.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/config.h"
#include "common/items/item_queries.h"
#include "rules/combat.h"
#include "rules/pets.h"
#include "server/script_host.h"
#include "tests/rules/combat_fixture.h"
#include "world/levels/smap.h"

namespace combattest {
namespace {

// Ready-made attack results and damage are fed straight into attack_cleanup, so no test depends on
// a roll to hit. The checks then cover its return value, the result it may rewrite, the lines each
// player was sent and the state of both creatures. Ann is player 0 and Bea player 1, and reading a
// player's lines also empties them, so a test must read or discard them before the next blow.
// Monsters that may die are looked up again by id, and survivors are removed to free their squares
// for the next case. The last fixture adds Lua hooks that remove creatures in the middle of the
// call.
constexpr int I_AMULET = 0x1f6;
// A flag bit carried in the item number itself: I_AMULET | CURSED is 0x80001f6, still an amulet
// but a cursed one.
constexpr int CURSED = 1 << 27;

class Cleanup : public CombatTest {
 protected:
  // The amulet gets its definition here because the Heimlich test puts one on Bea. Discarding both
  // players' lines last keeps whatever the set-up sent out of the tests' exact comparisons.
  void SetUp() override {
    CombatTest::SetUp();
    ann_ = &player(0, "Ann", 10, 10);
    bea_ = &player(1, "Bea", 12, 10);
    wl.defs[I_AMULET] = std::make_unique<item_def_struct>(I_AMULET, "amulet", ITEM_AMULET);
    lines(0);
    lines(1);
  }
  // The clean-up of a blow: its return and the result as rewritten.
  struct Done {
    // In these tests rc is 1 when the attacker died or was removed during the call and 0
    // otherwise. The result can differ from the one passed in: a hit may come back as ATR_PARRIED
    // or ATR_KILL.
    int rc, result;
  };
  // The damage must not be taken from the defender beforehand, since attack_cleanup subtracts it:
  // 10 against 1000 hit points leaves 990. The result goes in through a pointer to Done, so the
  // caller sees any rewriting.
  static Done cleanup(Sentient* a, Sentient* d, int result, int damage, int type = ATT_NORMAL, int flags = 0) {
    Done done{0, result};
    done.rc = attack_cleanup(a, d, &done.result, damage, type, flags);
    return done;
  }

  Player* ann_ = nullptr;
  Player* bea_ = nullptr;
};

// A blocked blow applies no damage, but a silver shield strikes an undead attacker back
// with the whole of it; the defender then hears of the blow he blocked ("D 0", kind 1),
// unless the counter killed the attacker.
TEST_F(Cleanup, ASilverShieldCountersAnUndeadAttacker) {
  bea_->shield = of_material(I_SHIELD, MAT_SILVER);
  for (const bool survives : {true, false}) {
    SCOPED_TRACE(survives ? "the attacker survives" : "the counter kills");
    // The counter does the blocked 8 points: 30 hit points leave 22, while 8 leave none and the
    // knight dies.
    Monster* knight = monster(RAT, 11, 10, survives ? 30 : 8);
    knight->undead_flag = true;
    // Kept apart because the counter may free the knight, after which the pointer must not be
    // used.
    const int id = knight->id;
    const Done done = cleanup(knight, bea_, ATR_BLOCKED, 8);
    const Lines got = lines(1);
    EXPECT_EQ(100, bea_->hp) << "the blocked blow did no damage";
    EXPECT_EQ(ATR_BLOCKED, done.result);
    EXPECT_TRUE(line_starting(got, "O Attack from a_giant rat blocked!")) << ::testing::PrintToString(got);
    // The 6 marks an automatic attack and the 8 is the damage, followed by the id of the creature
    // struck.
    const std::string* counter = line_starting(got, "A 6 8 " + std::to_string(id) + " ");
    ASSERT_TRUE(counter) << "the counter is reported as an automatic attack for the full damage";
    EXPECT_EQ(19u, fields(*counter).size());
    const std::string* avoided = line_starting(got, "D 0 " + std::to_string(id) + " 1 foo 0 0 100 ");
    if (survives) {
      EXPECT_EQ(0, done.rc);
      EXPECT_EQ(22, knight->hp);
      ASSERT_TRUE(avoided);
      EXPECT_EQ(13u, fields(*avoided).size());
      monsters.remove(id);
    } else {
      EXPECT_EQ(1, done.rc) << "the attacker died in the clean-up";
      EXPECT_FALSE(avoided);
      EXPECT_EQ(nullptr, get_monster_ptr(id));
      EXPECT_EQ(nullptr, map_->get_sent_at(11, 10));
    }
  }
}

// The automatic attack's report carries 6 whatever the result; otherwise the result.
TEST_F(Cleanup, AnAutomaticAttackReportsSix) {
  // A critical is added onto the result, yet ATR_HIT + ATR_CRITICAL still reports "2" in field 1;
  // the critical shows only as 16 in field 12.
  const struct {
    int result, damage, flags;
    const char* code;
  } cases[] = {
      {ATR_HIT, 5, CF_AUTO_ATTACK, "6"}, {ATR_MISS, 0, CF_AUTO_ATTACK, "6"}, {ATR_KILL, 1000, CF_AUTO_ATTACK, "6"},
      {ATR_HIT, 5, 0, "2"},              {ATR_HIT + ATR_CRITICAL, 5, 0, "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.result) + " flags " + std::to_string(c.flags));
    // Only the id is kept, as the case with 1000 damage kills the rat; the removal at the end of
    // the loop checks for that.
    const int rat = monster(RAT, 11, 10, 500)->id;
    cleanup(ann_, get_monster_ptr(rat), c.result, c.damage, ATT_NORMAL, c.flags);
    const Lines got = lines(0);
    const std::string* report = line_starting(got, "A ");
    ASSERT_TRUE(report);
    const std::vector<std::string> f = fields(*report);
    ASSERT_EQ(19u, f.size()) << *report;
    EXPECT_EQ(c.code, f[1]);
    EXPECT_EQ(std::to_string(c.damage), f[2]);
    // Underscores replace the spaces of the name so that it stays one field and the line still
    // splits into 19.
    EXPECT_EQ("a_giant_rat", f[5]);
    EXPECT_EQ("N", f[10]);
    EXPECT_EQ(c.result >= ATR_CRITICAL ? "16" : "0", f[12]) << "the critical flag";
    if (get_monster_ptr(rat)) monsters.remove(rat);
  }
}

// A neutral monster takes the side opposite its attacker's, except in the betting ring; an
// evil one without a target turns on its attacker.
TEST_F(Cleanup, ANeutralMonsterTakesTheOtherSide) {
  // The align column is the side the frog ends on: evil after Ann's blow, good after the evil
  // rat's, and still neutral in the ring even though Ann struck it.
  const struct {
    const char* name;
    bool by_player, ring;
    int align;
  } cases[] = {
      {"hit by a player", true, false, ALIGN_EVIL},
      {"hit by an evil monster", false, false, ALIGN_GOOD},
      {"hit in the betting ring", true, true, ALIGN_NEUTRAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    map_->betting_ring = c.ring;
    Monster* frog = monster(FROG, 11, 11, 500);
    Monster* rat = c.by_player ? nullptr : monster(RAT, 10, 11);
    Sentient* attacker = c.by_player ? static_cast<Sentient*>(ann_) : rat;
    ASSERT_EQ(ALIGN_NEUTRAL, frog->get_align());
    cleanup(attacker, frog, ATR_HIT, 1);
    EXPECT_EQ(c.align, frog->get_align());
    // Ann's blow has two effects in turn: the frog becomes evil, and as an evil monster without a
    // target it then takes her as its target and gives chase.
    if (c.align == ALIGN_EVIL) {
      EXPECT_EQ(attacker->id, frog->target_id);
      EXPECT_EQ(MA_CHASE, frog->action);
    }
    monsters.remove(frog->id);
    if (rat) monsters.remove(rat->id);
  }
}

// What an attacking player is told when the attack was refused; a monster is told nothing,
// and nothing happens to the defender.
TEST_F(Cleanup, RefusalsAreToldToTheAttackingPlayer) {
  // ATR_NON_PVP_ATTACKER stands for several refusals, and the text depends on the attacker's
  // state: res-sickness, a token in the inventory, or neither, which gives the advice about /pvp.
  // ATR_FRIENDLY_FIRE is refused without a word.
  const struct {
    int result;
    // Runs after Ann's health and inventory are cleared, so sickness or a token from one case
    // cannot choose the text of the next.
    std::function<void()> setup;
    const char* text;  // "" for none
  } cases[] = {
      {ATR_NOTHING, [] {}, "M Nothing there!"},
      {ATR_FRIENDLY_FIRE, [] {}, ""},
      {ATR_GOOD_NPC, [] {}, "M Attacking good NPCs is illegal!"},
      {ATR_NO_PVP, [] {}, "M PVP is illegal in this area!"},
      {ATR_NOOB, [] {}, "M PvP with players with 0 XP is disallowed!"},
      {ATR_NON_PVP_TARGET, [] {}, "M This player is not available for PvP!"},
      {ATR_NON_PVP_ATTACKER, [&] { ann_->set_health(HN_RES_SICKNESS, -1); },
       "M You may not engage in PvP whilst having res-sickness!"},
      {ATR_NON_PVP_ATTACKER, [] { player_inventories[0].add(make_nopvp_token(), 1); },
       "M You've been temporarily banned from PvP! Go and meditate at the Shrine of Humility."},
      {ATR_NON_PVP_ATTACKER, [] {},
       "M You have not elected to engage in PvP combat! Use /pvp to flag yourself for PvP combat."},
      {ATR_NOT_MY_TARGET, [] {}, "M You may not attack this target at this time."},
      {ATR_QUEST_OWNER_MUST_KILL, [] {}, "M Only the quest initiator may kill this target!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ann_->reset_health();
    player_inventories[0].clear();
    c.setup();
    // The 40 points would show on Bea if a refusal let damage through; she must stay at 100.
    const Done done = cleanup(ann_, bea_, c.result, 40);
    EXPECT_EQ(0, done.rc);
    const Lines got = lines(0);
    if (*c.text) {
      // The whole list is compared, so a second line would fail the case as surely as a wrong
      // text.
      EXPECT_EQ(Lines{c.text}, got);
    } else {
      EXPECT_TRUE(got.empty());
    }
    EXPECT_TRUE(lines(1).empty());
    EXPECT_EQ(100, bea_->hp);
    EXPECT_EQ(0, ann_->cooloffs[CO_COMBAT]) << "a refused attack starts no combat";
  }
  // The rat has no player to be told, so what is checked is that Bea, its target, hears nothing of
  // the refusal.
  Monster* rat = monster(RAT, 11, 10);
  cleanup(rat, bea_, ATR_GOOD_NPC, 40);
  EXPECT_TRUE(lines(1).empty());
}

// Bare hands on a choking player: the rescue, told to both; a cursed amulet keeps him
// choking.
TEST_F(Cleanup, TheHeimlichManeuver) {
  // A value other than 0 means he is choking, and the rescue sets it back to 0.
  bea_->set_health(HN_CHOKING, -1);
  cleanup(ann_, bea_, ATR_HEIMLICH, 0);
  EXPECT_TRUE(has_line(lines(0), "M You perform a Heimlich Maneuver on Bea!"));
  const Lines saved = lines(1);
  EXPECT_TRUE(has_line(saved, "M Ann performs a Heimlich Maneuver and you are saved!"));
  EXPECT_TRUE(line_starting(saved, "@")) << "his status line";
  EXPECT_EQ(0, bea_->get_health(HN_CHOKING));

  // The first rescue cleared the choking, so it has to be set again before the amulet can be seen
  // to defeat the second.
  bea_->amulet = Item(I_AMULET | CURSED);
  bea_->set_health(HN_CHOKING, -1);
  cleanup(ann_, bea_, ATR_HEIMLICH, 0);
  EXPECT_TRUE(has_line(lines(0), "M Heimlich failed!"));
  EXPECT_NE(0, bea_->get_health(HN_CHOKING));
}

// Who damaged a monster, by the keys the experience split reads back.
TEST_F(Cleanup, DamageAndThreatMaps) {
  // Half of a pet's or summon's damage is credited to its owner. The highest level matters because
  // a pet at 60 keeps no share of its own.
  server_config.set("xp_from_pet", "0.5");
  server_config.set("xp_from_summon", "0.5");
  server_config.set("max_monster_level", "60");
  // Damage and threat are divided differently. Of a young pet's 10 points, 5 go to its key and 5
  // to Ann, but all 10 of the threat stay with the pet. At level 60 Ann gets the full 10 of
  // damage, and the threat is still the pet's. A spell of 10 counts as 10 damage but only 7
  // threat.
  const struct {
    const char* name;
    std::function<Sentient*()> attacker;
    int type;
    std::vector<std::pair<std::string, int>> damage, threat;
  } cases[] = {
      {"a player", [&] { return ann_; }, ATT_NORMAL, {{"Ann", 10}}, {{"Ann", 10}}},
      {"a player's spell", [&] { return ann_; }, ATT_MAGIC, {{"Ann", 10}}, {{"Ann", 7}}},
      {"a young pet",
       [&] {
         Monster* pet = monster(RAT, 9, 9);
         pet->pet = true;
         pet->owner_id = 0;
         // The spaces in the name become underscores in the key, which itself uses spaces between
         // its parts.
         pet->set_name("Rex the Brave");
         return pet;
       },
       ATT_NORMAL, {{"PET Ann Rex_the_Brave", 5}, {"Ann", 5}}, {{"PET Ann Rex_the_Brave", 10}}},
      {"a pet of the highest level",
       [&] {
         Monster* pet = monster(RAT, 9, 9);
         pet->pet = true;
         pet->owner_id = 0;
         pet->set_name("Rex");
         pet->lvl = 60;
         return pet;
       },
       ATT_NORMAL, {{"Ann", 10}}, {{"PET Ann Rex", 10}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Monster* rat = monster(RAT, 11, 10, 1000);
    cleanup(c.attacker(), rat, ATR_HIT, 10, c.type, CF_NO_FOV_UPDATE);
    const std::map<std::string, int> damage(c.damage.begin(), c.damage.end()), threat(c.threat.begin(), c.threat.end());
    EXPECT_EQ(damage, rat->damage_map);
    EXPECT_EQ(threat, rat->threat_map);
    EXPECT_EQ(990, rat->hp);
    // The list can hold empty slots, hence the null check. Clearing it removes the attacking pet
    // along with the rat, so the next case starts with both squares free.
    for (Monster* m : monsters.get_list())
      if (m) monsters.remove(m->id);
  }
  // A summon shares with the player who raised it; any other monster keeps its own key.
  Monster* summon = monster(RAT, 9, 9);
  // An owner without the pet flag is what makes this rat a summon rather than a pet.
  summon->owner_id = 0;
  Monster* rat = monster(RAT, 11, 10, 1000);
  cleanup(summon, rat, ATR_HIT, 10);
  // The damage key also carries the owner as " oid=0", while the threat key ends after the
  // summon's own id.
  const std::string key = "PLYRSUMMON id=" + std::to_string(summon->id);
  const std::map<std::string, int> summon_damage{{key + " oid=0", 5}, {"Ann", 5}};
  const std::map<std::string, int> summon_threat{{key, 10}};
  EXPECT_EQ(summon_damage, rat->damage_map);
  EXPECT_EQ(summon_threat, rat->threat_map);
  // Without an owner the same rat falls under OTHERMOB and keeps all 10 points. The damage map is
  // emptied first so that the earlier shares do not mix in.
  summon->owner_id = -1;
  rat->damage_map.clear();
  cleanup(summon, rat, ATR_HIT, 10);
  const std::map<std::string, int> other_damage{{"OTHERMOB id=" + std::to_string(summon->id), 10}};
  EXPECT_EQ(other_damage, rat->damage_map);
}

// Hitting a good monster or an innocent player makes a criminal; a kill of a good monster
// adds to it even for a criminal, who is not told again.
TEST_F(Cleanup, CriminalFlags) {
  const char* const flagged = "M You've been flagged as a criminal!";
  // A hit on a good monster sets 900 only when Ann was not yet a criminal, so 50 stays 50. A kill
  // adds 1800 either way: 0 becomes 1800 and 50 becomes 1850. The message comes only when the
  // value started at 0.
  const struct {
    const char* name;
    int result, criminal_before, criminal_after;
    bool player_victim, told;
  } cases[] = {
      {"hitting a good monster", ATR_HIT, 0, 900, false, true},
      {"hitting a good monster, a criminal already", ATR_HIT, 50, 50, false, false},
      {"killing a good monster", ATR_KILL, 0, 1800, false, true},
      {"killing a good monster, a criminal already", ATR_KILL, 50, 1850, false, false},
      {"hitting an innocent player", ATR_HIT, 0, 120, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ann_->set_health(HN_CRIMINAL, c.criminal_before);
    Monster* watch = monster(WATCH, 11, 10, 5);
    const int watch_id = watch->id;
    // The watch has 5 hit points, so the killing cases deal exactly 5 and the others 1.
    cleanup(ann_, c.player_victim ? static_cast<Sentient*>(bea_) : watch, c.result, c.result == ATR_KILL ? 5 : 1);
    EXPECT_EQ(c.criminal_after, ann_->get_health(HN_CRIMINAL));
    EXPECT_EQ(c.told, has_line(lines(0), flagged));
    // Discards what Bea was told, so that her lines do not pile up over the cases.
    lines(1);
    if (get_monster_ptr(watch_id)) monsters.remove(watch_id);
    // The case that strikes Bea costs her a point, which is given back here.
    bea_->hp = 100;
  }
}

// A glass weapon shatters on the first blow that does damage, the killing blow included.
TEST_F(Cleanup, GlassShattersOnTheKillingBlow) {
  ann_->weapon = of_material(I_SWORD, MAT_GLASS);
  // The sword is both wielded and carried, so shattering has to clear two places: the weapon slot
  // and the inventory entry, whose count drops to 0.
  player_inventories[0].add(ann_->weapon, 1);
  Monster* rat = monster(RAT, 11, 10, 5);
  // The 6 points exceed the rat's 5, so the weapon breaks on a blow whose victim is gone; the
  // result must still be ATR_KILL.
  const Done done = cleanup(ann_, rat, ATR_KILL, 6);
  EXPECT_EQ(ATR_KILL, done.result);
  EXPECT_EQ(Item(), ann_->weapon);
  EXPECT_EQ(0, player_inventories[0].count);
  const Lines got = lines(0);
  EXPECT_TRUE(has_line(got, "M Your weapon has shattered!"));
  EXPECT_TRUE(line_starting(got, "#")) << "the equipment line";
}

// A parried blow hurts nobody; now and then, for a master of the parrying skill, the
// parry strikes back with half the blow, after the shield's counters.
TEST_F(Cleanup, ParryAndRiposte) {
  // With these settings and a skill of 200 every blow in the loop is expected to be parried; only
  // the riposte is left to chance.
  server_config.set("parry", "1");
  server_config.set("parry_weapon_skill", "swords");
  bea_->weapon = Item(I_SWORD);
  bea_->skills[SK_SWORDS] = 200;
  bool riposte = false;
  // The loop ends at the first riposte. At one chance in three, 50 parries without any would
  // happen about twice in a billion runs.
  for (int i = 0; i < 50 && !riposte; ++i) {
    Monster* rat = monster(RAT, 11, 10, 500);
    // Each parry adds 25 rage, so it is reset to let the check below compare with exactly 25.
    bea_->rage = 0;
    const Done done = cleanup(rat, bea_, ATR_HIT, 10);
    EXPECT_EQ(ATR_PARRIED, done.result);
    EXPECT_EQ(100, bea_->hp);
    EXPECT_EQ(25, bea_->rage);
    const Lines got = lines(1);
    EXPECT_TRUE(line_starting(got, "D 0 " + std::to_string(rat->id) + " 1 foo "));
    // Half of the 10 points goes back, which takes the rat from 500 to 495; a plain parry leaves
    // it at 500.
    riposte = has_line(got, "O Attack from a_giant rat reflected with a riposte! (5 damage)");
    if (riposte) {
      EXPECT_EQ(495, rat->hp);
    } else {
      EXPECT_TRUE(has_line(got, "O Attack from a_giant rat parried!"));
      EXPECT_EQ(500, rat->hp);
    }
    monsters.remove(rat->id);
  }
  EXPECT_TRUE(riposte) << "one parry in three strikes back";
}

// Scripts that remove a creature inside the clean-up's hooks: the clean-up carries on
// with what is left, and never touches what was freed (the sanitizers watch).
class CleanupWithScripts : public Cleanup {
 protected:
  // The order matters: the script file has to be there before init_scripts reads it, and
  // remove_creature can be registered only once lua_state exists. The hooks look that name up when
  // they are called, so registering it after loading is early enough. Until a test sets remove_in,
  // it is nil and no hook removes anything.
  void SetUp() override {
    Cleanup::SetUp();
    std::filesystem::create_directories("scripts");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    // In the hooks, "remove_attacker and id or defender" picks the first id when the flag is true
    // and the second otherwise; an id of 0 works too, since 0 counts as true in Lua.
    std::ofstream("scripts/hooks.lua") << R"(
      function hit(defender, attacker) if remove_in == "hit" then remove_creature(defender) end end
      function mob_hits(id, defender)
        if remove_in == "mob_hits" then remove_creature(remove_attacker and id or defender) end
      end
      function mob_kills(id, victim)
        if remove_in == "mob_kills" then remove_creature(remove_attacker and id or victim) end
      end
    )";
    init_scripts();
    ASSERT_NE(nullptr, lua_state);
    lua_register(lua_state, "remove_creature", remove_creature);
  }
  // Scripting is shut down before the base fixture takes down what the hooks act on.
  void TearDown() override {
    close_scripts();
    Cleanup::TearDown();
  }
  // Called from Lua with a creature's id as its one argument; the 0 tells Lua that no values are
  // returned.
  static int remove_creature(lua_State* L) {
    remove_mob(static_cast<int>(lua_tonumber(L, 1)), true);
    return 0;
  }
  // Sets the two globals the hooks read, so one script serves every case. The hit hook ignores the
  // second of them and always removes the defender.
  void remove_in(const char* hook, bool attacker) {
    lua_pushstring(lua_state, hook);
    lua_setglobal(lua_state, "remove_in");
    lua_pushboolean(lua_state, attacker);
    lua_setglobal(lua_state, "remove_attacker");
  }
};

TEST_F(CleanupWithScripts, CreaturesRemovedInsideHooks) {
  // Two rules show in the columns: rc is 1 exactly where the attacker is removed, and a hit whose
  // victim is removed by the hook comes back as ATR_KILL. Removing the attacker instead leaves the
  // result a hit.
  const struct {
    const char* name;
    const char* hook;
    bool remove_attacker, player_attacker, player_victim;
    int result, rc, result_after;
  } cases[] = {
      {"hit removes the monster the player hit", "hit", false, true, false, ATR_HIT, 0, ATR_KILL},
      {"mob_hits removes the attacking monster", "mob_hits", true, false, true, ATR_HIT, 1, ATR_HIT},
      {"mob_hits removes the monster it hit", "mob_hits", false, false, false, ATR_HIT, 0, ATR_KILL},
      {"mob_kills removes the monster that killed a player", "mob_kills", true, false, true, ATR_KILL, 1, ATR_KILL},
      {"mob_kills removes the monster that killed a monster", "mob_kills", true, false, false, ATR_KILL, 1, ATR_KILL},
      {"mob_kills removes the monster it killed", "mob_kills", false, false, false, ATR_KILL, 0, ATR_KILL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    remove_in(c.hook, c.remove_attacker);
    Sentient* attacker = c.player_attacker ? static_cast<Sentient*>(ann_) : monster(RAT, 11, 11, 50);
    Sentient* victim = c.player_victim ? static_cast<Sentient*>(bea_) : monster(FROG, 11, 10, 20);
    // Read before the call because the hook may free the attacker; afterwards only a lookup by id
    // is allowed.
    const int attacker_id = attacker->id;
    // The 200 points exceed Bea's 100 and the frog's 20, while 5 leaves either alive, so in the
    // hit cases a missing victim is the hook's doing.
    const Done done = cleanup(attacker, victim, c.result, c.result == ATR_KILL ? 200 : 5);
    EXPECT_EQ(c.rc, done.rc);
    EXPECT_EQ(c.result_after, done.result);
    if (c.remove_attacker) {
      EXPECT_EQ(nullptr, get_sent_ptr(attacker_id));
    }
    lines(0);
    lines(1);
    for (Monster* m : monsters.get_list())
      if (m) monsters.remove(m->id);
    // A killing case takes Bea's hit points, and she is the victim again later, so she is restored
    // for the next one.
    bea_->hp = 100;
  }
}

}  // namespace
}  // namespace combattest
