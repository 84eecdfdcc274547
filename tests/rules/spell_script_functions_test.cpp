// The spell and ability effects as scripts call them, through the script host: the three
// argument lists, a nil caster, what each call does as seen from the server's side, the
// spells written as scripts, and that a script's call costs the caster nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/event_types.h"
#include "platform/random.h"
#include "rules/spells.h"
#include "tests/rules/spell_fixture.h"
#include "tests/server/script_host_fixture.h"
#include "rules/creature_kind.h"

namespace combattest {
namespace {

// Every bound routine with its argument list: 'A' the target optional, 'B' the target
// required (nil allowed), 'C' the flag and the square required too.
const std::vector<std::pair<std::string, char>> BOUND = {
    {"spell_earthquake", 'A'},
    {"spell_turn", 'A'},
    {"spell_mass_confuse", 'A'},
    {"spell_blink_random", 'A'},
    {"spell_reveal", 'A'},
    {"spell_invisibility", 'A'},
    {"spell_light", 'A'},
    {"spell_polymorph", 'A'},
    {"spell_locate", 'A'},
    {"spell_mark", 'A'},
    {"spell_recall", 'A'},
    {"spell_minor_heal", 'B'},
    {"spell_full_heal", 'B'},
    {"spell_cure_poison", 'B'},
    {"spell_cure_disease", 'B'},
    {"spell_kill", 'B'},
    {"spell_charm", 'B'},
    {"spell_harm", 'B'},
    {"spell_paralyse", 'B'},
    {"spell_fireball", 'B'},
    {"spell_lightning_bolt_autotarget", 'B'},
    {"spell_chain_lightning", 'B'},
    {"spell_hex", 'B'},
    {"spell_mana_burn", 'B'},
    {"spell_clone", 'B'},
    {"spell_vampyric_attack", 'B'},
    {"spell_soultrap", 'B'},
    {"spell_armour", 'B'},
    {"spell_set_health", 'B'},
    {"spell_scripted", 'B'},
    {"spell_unlock", 'B'},
    {"spell_resurrect", 'B'},
    {"ability_sliceNdice", 'B'},
    {"ability_flurry", 'B'},
    {"ability_backstab", 'B'},
    {"ability_bash", 'B'},
    {"ability_qp", 'B'},
    {"ability_cleave", 'B'},
    {"ability_headshot", 'B'},
    {"ability_disarm", 'B'},
    {"ability_bloodbolt", 'B'},
    {"ability_thunderclap", 'B'},
    {"ability_zap", 'B'},
    {"ability_charge", 'B'},
    {"spell_spray", 'C'},
    {"spell_blink", 'C'},
    {"spell_lightning_bolt_directional", 'C'},
    {"spell_summon", 'A'},
};

// The spells written as scripts that the tests call, each noting its arguments.
constexpr const char* SCRIPTS = R"(
calls = ""
local function note(name, number, caster, target, free, x, y, params)
  calls = calls .. name .. " " .. number .. " " .. caster.id .. " " .. tostring(target and target.id) .. " " ..
          tostring(free) .. " " .. x .. " " .. y .. " [" .. params .. "];"
end
function spell_one(...) note(...) return 1 end
function spell_zero(...) note(...) return 0 end
function spell_yes(...) note(...) return true end
function spell_silent(...) note(...) end
function spell_broken(...) note(...) error("the spell broke") end
)";

class SpellScripts : public SpellTest {
 protected:
  void SetUp() override {
    SpellTest::SetUp();
    ann_ = &caster(0, "Ann", 10, 10, CLASS_MAGE, HARM);
    ann_->permanent_hp_bonus = 100;
    start_scripts(SCRIPTS);
    lines(0);
  }
  static std::string lua(const std::string& call) { return lua_results(call); }
  static std::string id_of(const Sentient* s) { return "get_sent_ptr(" + std::to_string(s->id) + ")"; }
  static bool argument_error(const std::string& got, const std::string& name) {
    return got.find("error in function '" + name + "'.") != std::string::npos;
  }
  std::string calls() { return lua("calls"); }
  Player* ann_ = nullptr;
};

// Each function's argument list: what it may leave out, what it must have, at most seven;
// with a nil caster it answers true and does nothing.
TEST_F(SpellScripts, TheArgumentListsAndANilCaster) {
  const std::string ann = id_of(ann_);
  for (const auto& [name, list] : BOUND) {
    SCOPED_TRACE(name);
    const std::string f = name + "('harm', ";
    if (list == 'A') {
      EXPECT_EQ("true", lua(f + "nil)"));
    } else {
      EXPECT_TRUE(argument_error(lua(f + "nil)"), name)) << "the target is required";
    }
    if (list == 'C') {
      EXPECT_TRUE(argument_error(lua(f + "nil, nil)"), name));
      EXPECT_TRUE(argument_error(lua(f + "nil, nil, false)"), name)) << "the square is required";
      EXPECT_EQ("true", lua(f + "nil, nil, nil, 3, 4)")) << "nil is false";
    } else {
      EXPECT_EQ("true", lua(f + "nil, nil)"));
    }
    EXPECT_TRUE(argument_error(lua(f + "nil, nil, 1, 3, 4)"), name)) << "a number for the flag";
    EXPECT_EQ("true", lua(f + "nil, nil, false, 3, 4)"));
    EXPECT_EQ("true", lua(f + "nil, nil, true, 3, 4, '1d1')"));
    EXPECT_TRUE(argument_error(lua(f + "nil, nil, false, 3, 4, '1d1', 1)"), name)) << "eight arguments";
    EXPECT_TRUE(argument_error(lua(f + "5, nil, false, 3, 4)"), name)) << "a number for the caster";
    EXPECT_TRUE(argument_error(lua(f + ann + ", nil, false, 'x', 4)"), name)) << "a text for x";
  }
  EXPECT_TRUE(lines(0).empty()) << "nothing happened";
  EXPECT_EQ("", calls());
}

// The explicit nil target of list B reaches the routine, which refuses it where it needs
// one; the list C with its flag and square reaches it too.
TEST_F(SpellScripts, ANilTargetIsHandedOn) {
  const std::string ann = id_of(ann_);
  EXPECT_EQ("true", lua("spell_fireball('harm', " + ann + ", nil)"));
  EXPECT_EQ("true", lua("spell_cure_poison('harm', " + ann + ", nil)"));
  EXPECT_TRUE(has_line(lines(0), "M No effect!")) << "the cure's own refusal";
  EXPECT_EQ("true", lua("spell_blink('harm', " + ann + ", nil, false, 10, 10)"));
  EXPECT_TRUE(has_line(lines(0), "M Blink failed!"));
}

// What the calls do, seen from the server's side and by Ann's client: statuses, damage,
// events, new creatures; and no call takes mana, rage or energy, or trains a skill.
TEST_F(SpellScripts, EffectsWithoutCost) {
  Monster* rat = monster(RAT, 12, 10, 500);
  const std::string ann = id_of(ann_), target = id_of(rat);
  const int scaled = scale_magic_damage(ann_->get_intel(), rat->get_magic_resistance(), 10, false);
  const int rat_id = rat->id;
  ann_->weapon = Item(I_SWORD);
  ann_->set_skill(SK_NECROMANCY, 40);
  const float skill = ann_->get_raw_skill(SK_NECROMANCY);
  const std::string magic_at_ann = "E 0 10 10 " + std::to_string(EVENT_MAGIC);
  server_config.set("max_summon_slots", 5);
  const struct {
    std::string chunk;
    const char* answer;
    std::function<void()> check;
  } cases[] = {
      {"spell_set_health('harm', " + ann + ", " + target + ", false, 0, 0, '2@7')", "false",
       [&] { EXPECT_EQ(7, rat->get_health(HN_BLIND)); }},
      {"spell_invisibility('harm', " + ann + ")", "false", [&] { EXPECT_EQ(20, ann_->get_health(HN_INVISIBLE)); }},
      {"spell_invisibility('harm', " + ann + ", nil, false, 0, 0, '5')", "false",
       [&] { EXPECT_EQ(5, ann_->get_health(HN_INVISIBLE)); }},
      {"spell_harm('harm', " + ann + ", " + target + ", true, 0, 0, '10d1')", "false",
       [&] { EXPECT_EQ(490, rat->hp) << "the free cast deals the roll as it fell"; }},
      {"spell_harm('harm', " + ann + ", " + target + ", false, 0, 0, '10d1')", "false",
       [&] { EXPECT_EQ(490 - scaled, rat->hp) << "scaled by the rat's resistance"; }},
      {"spell_light('harm', " + ann + ")", "false", [&] {
         EXPECT_EQ(3, ann_->get_torch());
         EXPECT_TRUE(line_starting(lines(0), magic_at_ann + " " + std::to_string(HARM)));
       }},
      {"spell_light('harm', " + target + ")", "true", [&] { EXPECT_TRUE(lines(0).empty()) << "a monster has no torch"; }},
      {"spell_cure_poison('no such spell', " + ann + ", " + ann + ")", "false", [&] {
         EXPECT_EQ(0, ann_->get_health(HN_POISONED));
         const Lines got = lines(0);
         EXPECT_TRUE(has_line(got, "M Cured!"));
         EXPECT_TRUE(has_line(got, magic_at_ann + " -1 -1 -1 " + std::to_string(LEVEL))) << "no spell: subtype -1";
       }},
      {"ability_cleave('no such spell', " + ann + ", " + target + ")", "true",
       [&] { EXPECT_TRUE(has_line(lines(0), "M Incorrect weapon type!")); }},
      {"spell_spray('frost', " + ann + ", nil, false, 10, 10, 'F')", "true",
       [&] { EXPECT_TRUE(has_line(lines(0), "M Invalid direction!")); }},
      {"spell_summon('harm', " + ann + ", nil, false, 0, 0, '205@60')", "false", [&] {
         int rats = 0;
         for (int y = 0; y < map_->height; ++y)
           for (int x = 0; x < map_->width; ++x)
             if (const Monster* m = monster_of(map_->get_sent_at(x, y)); m && m->code == RAT && m->id != rat_id) ++rats;
         EXPECT_EQ(1, rats) << "a second rat";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chunk);
    ann_->set_health(HN_POISONED, 5);
    ann_->mana = ann_->rage = ann_->energy = 100;
    lines(0);
    EXPECT_EQ(c.answer, lua(c.chunk));
    c.check();
    EXPECT_EQ(100, ann_->mana);
    EXPECT_EQ(100, ann_->rage);
    EXPECT_EQ(100, ann_->energy);
    EXPECT_EQ(skill, ann_->get_raw_skill(SK_NECROMANCY));
  }
}

// Every damage routine a script calls without the free-cast flag casts as the caster would
// (false): its damage is scaled by the target's magic resistance, as the explicit false
// and unlike the explicit true, from the same random draws. Each row is a routine whose
// outcome the flag changes with the arguments left at their defaults; the charm, resisted
// unless free, goes the same way.
TEST_F(SpellScripts, DamageRoutinesLeftWithoutTheFlagAreNoFreeCasts) {
  Monster* rat = monster(RAT, 12, 10, 500);
  rat->set_magic_resistance(200);
  const int align = rat->get_align();
  const std::string ann = id_of(ann_), target = id_of(rat);
  // What a cast did: its answer, the rat's hit points, mana, hex, charm, side and owner,
  // Ann's hit points.
  const auto cast = [&](const std::string& routine, const std::string& flag) {
    rat->hp = 500;
    rat->mana = 90;
    rat->set_health(HN_HEXED, 0);
    rat->set_health(HN_CHARMED, 0);
    rat->set_align(align, true);
    rat->owner_id = -1;
    ann_->hp = 20;
    ann_->mana = 100;
    platform::seed_random(77);
    const std::string answer = lua(routine + "('harm', " + ann + ", " + target + flag + ")");
    return answer + " rat " + std::to_string(rat->hp) + " " + std::to_string(rat->mana) + " " +
           std::to_string(rat->get_health(HN_HEXED)) + " " + std::to_string(rat->get_health(HN_CHARMED)) + " " +
           std::to_string(rat->get_align()) + " " + std::to_string(rat->owner_id) + " ann " +
           std::to_string(ann_->hp);
  };
  for (const char* routine : {"spell_harm", "ability_zap", "spell_lightning_bolt_autotarget", "spell_fireball",
                              "spell_vampyric_attack", "spell_mana_burn", "spell_chain_lightning", "spell_hex",
                              "spell_charm"}) {
    SCOPED_TRACE(routine);
    const std::string left_out = cast(routine, ""), cast_false = cast(routine, ", false"), free = cast(routine, ", true");
    EXPECT_NE(free, cast_false) << "the flag matters to this routine";
    EXPECT_EQ(cast_false, left_out) << "as the caster casts it";
  }
}

// A blink moves the caster toward its square, unless something refuses it.
TEST_F(SpellScripts, Blinks) {
  const std::string ann = id_of(ann_);
  EXPECT_EQ("false", lua("spell_blink('harm', " + ann + ", nil, false, 20, 10)"));
  EXPECT_GT(ann_->x, 10);
  EXPECT_EQ(10, ann_->y);
  const int x = ann_->x;
  ann_->set_health(HN_HAMSTRUNG, 5);
  EXPECT_EQ("true", lua("spell_blink('harm', " + ann + ", nil, false, 30, 10)"));
  EXPECT_EQ(x, ann_->x);
  EXPECT_TRUE(has_line(lines(0), "M Blink failed!"));
}

// A spell written as a script gets the eight arguments; a number not 0 from it, no such
// function or a broken one are no effect (true); 0, true or nothing are an effect.
TEST_F(SpellScripts, SpellsWrittenAsScripts) {
  Monster* rat = monster(RAT, 12, 10, 500);
  const std::string ann = id_of(ann_), target = id_of(rat), rat_id = std::to_string(rat->id);
  const struct {
    const char* spell;
    const char* answer;
    bool called;
  } cases[] = {
      {"one", "true", true}, {"zero", "false", true}, {"yes", "false", true}, {"silent", "false", true},
      {"broken", "true", true}, {"missing", "true", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spell);
    run_lua_chunk("calls = ''");
    EXPECT_EQ(c.answer, lua(std::string("spell_scripted('") + c.spell + "', " + ann + ", " + target +
                            ", true, 3, 4, 'p q')"));
    EXPECT_EQ(c.called ? std::string(c.spell) + " -1 0 " + rat_id + " true 3 4 [p q];" : "", calls());
  }
  run_lua_chunk("calls = ''");
  EXPECT_EQ("true", lua("spell_scripted('one', nil, " + target + ")"));
  EXPECT_EQ("", calls()) << "no caster: nothing called";
  EXPECT_EQ("false", lua("spell_scripted('zero', " + ann + ", nil)"));
  EXPECT_EQ("zero -1 0 nil false 0 0 [];", calls()) << "the defaults, and the target nil";
}

}  // namespace
}  // namespace combattest
