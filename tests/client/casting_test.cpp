// Casting: the client's checks before a cast goes out, in the order they apply, and the
// spells of hotkeys cast at once, at a step, or queued until the cool-off ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/input.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/spell_casting.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "tests/client/input_fixture.h"

namespace {

// Exercises the client's casting path and watches three results: the return value, the messages on
// the display and the lines sent. The constructor provides seven spells, all learned, whose ids
// reappear as the first number of an "M" line and as the values in spell_binds. The parameterised
// cases call cast_spell directly. Later tests press keys and buttons and let time run through
// pass, where the cast_ready gate and its cast_delay decide whether a spell goes out at once or
// waits in input_state.
class Casting : public InputTest {
 protected:
  Casting() {
    // Four spells are each made to fail one check: rite asks level 10, lore 50% skill, roar
    // another class, and drain 100 mana where the player has 20. The 1000 is the cool-off that
    // cast_delay takes over after a sent cast.
    use_spells(spell_line(1, "zap", 1, "m", 'm', "elementalism", 0, 4, 1000, "none") +
               spell_line(2, "bolt", 1, "m", 'm', "elementalism", 0, 4, 1000, "directional") +
               spell_line(3, "seek", 1, "m", 'm', "elementalism", 0, 4, 1000, "autotarget") +
               spell_line(4, "rite", 10, "m", 'm', "elementalism", 0, 4, 1000, "none") +
               spell_line(5, "lore", 1, "m", 'm', "elementalism", 50, 4, 1000, "none") +
               spell_line(6, "roar", 1, "w", 'r', "soldiering", 0, 10, 1000, "none") +
               spell_line(7, "drain", 1, "m", 'm', "necromancy", 0, 100, 1000, "none"));
    me.cls = static_cast<short>(sc.get_class_nr('m'));
    me.mana = 20;
    // Even the spells he cannot use are learned, so a refusal for class, level, mana or skill
    // cannot be mistaken for an unknown spell.
    for (int id = 1; id <= 7; ++id) me.learn_spell(id);
    me.set_skill(sc.get_skill_nr("elementalism"), 10);
  }
};

struct CastCase {
  const char* name;
  const char* spell;
  std::function<void()> prepare;
  // 0 means sent and -1 that a direction is awaited; the rest are refusals. Some share a number,
  // such as 8 for werewolf form, class and level, so only the message tells those apart.
  int result;
  const char* told;  // "" for no message
  std::vector<std::string> sent;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CastCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const CastCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest builds a new fixture for each case, so the constructor restores mana, spells and
// skill before the next prepare runs.
class CastSpell : public Casting, public ::testing::WithParamInterface<CastCase> {};

TEST_P(CastSpell, ChecksInOrderThenSends) {
  const CastCase& c = GetParam();
  if (c.prepare) c.prepare();
  // Cleared after prepare, so that only what the cast itself says is compared.
  display_.messages.clear();
  EXPECT_EQ(c.result, cast_spell(c.spell, true));
  if (*c.told)
    EXPECT_EQ((std::vector<std::string>{c.told}), display_.messages);
  else
    EXPECT_TRUE(display_.messages.empty()) << display_.transcript();
  EXPECT_EQ(c.sent, lines_sent());
}

// The name generator turns each case's name into part of a test name, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Client, CastSpell,
    ::testing::Values(
        CastCase{"NoSuchSpell", "fizz", nullptr, 1, "No such spell!", {}},
        CastCase{"WerewolfForm", "zap", [] { me.health[HN_WEREWOLF_FORM] = -1; }, 8,
                 "You cannot cast that when in werewolf form!", {}},
        CastCase{"WrongClass", "roar", nullptr, 8, "You can't use this ability - incorrect Class!", {}},
        CastCase{"LevelTooLow", "rite", [] { PLAYER_LEVELS = true; }, 8,
                 "You need to be level 10 to use this ability!", {}},
        CastCase{"LevelsNotInForce", "rite", nullptr, 0, "Spell/ability: rite", {"M 4 1"}},
        CastCase{"NotKnown", "zap", [] { me.unlearn_spell(1); }, 6, "You do not know that spell!", {}},
        CastCase{"TooLittleMana", "drain", nullptr, 2, "Not enough mana!", {"M -1 0"}},
        CastCase{"SkillTooLow", "lore", nullptr, 4, "Requires 50% in elementalism!", {}},
        CastCase{"Directional", "bolt", nullptr, -1, "Which direction? (press enter to target self)", {}},
        CastCase{"AutoTargetWithoutATarget", "seek", nullptr, 1, "No target!", {}},
        CastCase{"AutoTargetAtTheTarget", "seek", [] { add_drawn_being(140, 7, 5); }, 0, "Spell/ability: seek",
                 {"M 3 1 7 5 140 0"}},
        CastCase{"Plain", "zap", nullptr, 0, "Spell/ability: zap", {"M 1 1"}},
        CastCase{"DungeonMasterSkipsWhatHeLacks", "drain",
                 [] {
                   me.dm = true;
                   // Two checks are bypassed in one case: the spell is no longer known, which
                   // otherwise gives 6, and it costs 100 of his 20 mana, which otherwise gives 2.
                   me.unlearn_spell(7);
                 },
                 0, "Spell/ability: drain", {"M 7 1"}}),
    [](const ::testing::TestParamInfo<CastCase>& info) { return std::string(info.param.name); });

TEST_F(Casting, ASentCastClosesTheGateForTheSpellsCoolOffAndARefusalForHalfASecond) {
  cast_spell("zap", true);
  EXPECT_FALSE(client.gates.cast_ready);
  EXPECT_EQ(1000, client.gates.cast_delay);
  EXPECT_TRUE(input_state.last_cast_passed);
  // Reopened by hand after the first cast closed it; otherwise the check below could not show that
  // a refusal leaves the gate open.
  client.gates.cast_ready = true;
  cast_spell("lore", true);
  EXPECT_EQ(500, client.gates.cast_delay);
  EXPECT_TRUE(client.gates.cast_ready) << "a refused cast does not start";
  cast_spell("seek", true);
  EXPECT_EQ(250, client.gates.cast_delay) << "no target";
}

TEST_F(Casting, TooLittleManaTwiceIsSaidOnceButToldTheServerEachTime) {
  me.mana = 1;
  EXPECT_EQ(2, cast_spell("drain", true));
  EXPECT_EQ(2, cast_spell("drain", true));
  EXPECT_EQ((std::vector<std::string>{"Not enough mana!"}), display_.messages);
  EXPECT_EQ((std::vector<std::string>{"M -1 0", "M -1 0"}), lines_sent());
}

// Casting has two stages here: cast_spell answers -1 and keeps the spell waiting, then
// use_ability_at supplies the cell and sends it. cast_spell_at does both in one call.
TEST_F(Casting, ADirectionalSpellGoesAtTheBeingOnTheChosenCell) {
  EXPECT_EQ(-1, cast_spell("bolt", true));
  EXPECT_TRUE(lines_sent().empty()) << "nothing until a cell is chosen";
  EXPECT_EQ(0, use_ability_at(5, 3, 77));
  EXPECT_EQ((std::vector<std::string>{"M 2 1 5 3 77 0"}), lines_sent());
  // He stands on (5, 5), so aiming at (5, 3) also turns him north.
  EXPECT_EQ(DIR_NORTH, me.direction);
  EXPECT_EQ(0, cast_spell_at("bolt", 6, 6));
  EXPECT_EQ((std::vector<std::string>{"M 2 1 6 6 -1 0"}), lines_sent()) << "no being there";
}

TEST_F(Casting, ShiftAndAKeypadStepCastsTheShiftSlotsSpellThatWay) {
  // The shift slot for steps is 10. Keypad 2 points one square down, from (5, 5) to (5, 6), which
  // becomes the target instead of a walk.
  me.spell_binds[10] = 2;
  input_.hold(scan::LSHIFT);
  input_.hold(scan::PAD_2);
  pass();
  EXPECT_EQ((std::vector<std::string>{"M 2 1 5 6 -1 1"}), lines_sent()) << "a millisecond since the last step";
  EXPECT_EQ(5, me.y) << "a step with a modifier is no walk";
  EXPECT_EQ("bolt", input_state.last_spell);
}

TEST_F(Casting, AHotkeySpellPressedDuringTheCoolOffIsCastWhenItEnds) {
  client_config.set("spell_queueing", 1);
  me.spell_binds[12] = 1;
  cast_spell("zap", true);
  // lines_sent hands over only what came since its last call, so the same single line expected at
  // the end is the queued cast, not this one.
  ASSERT_EQ((std::vector<std::string>{"M 1 1"}), lines_sent());
  input_.key(make_key(scan::F3, 0));
  pass();
  EXPECT_EQ("zap", input_state.queued_spell);
  EXPECT_TRUE(lines_sent().empty());
  // The 12 passes add 1200 ms, beyond the 1000 ms cool-off. The surplus also shows that the queued
  // spell goes out just once.
  for (int i = 0; i < 12; ++i) pass(100);
  EXPECT_EQ((std::vector<std::string>{"M 1 1"}), lines_sent());
  EXPECT_TRUE(input_state.queued_spell.empty());
}

TEST_F(Casting, TheRightButtonQueuesItsSpellOncePerPress) {
  client_config.set("spell_queueing", 1);
  me.spell_binds[16] = 2;
  // Closes the gate directly for 300 ms, so no earlier cast adds a line to those compared at the
  // end.
  client.gates.cast_ready = false;
  client.gates.cast_delay = 300;
  // The pointer is given as an offset from the player, and the queue keeps that offset: 1 and 0
  // from (5, 5) become the target (6, 5).
  display_.mouse_tile_dx = 1;
  input_.button_bits = MOUSE_RIGHT;
  pass();
  EXPECT_EQ("bolt", input_state.queued_spell);
  EXPECT_EQ(1, input_state.queued_dx);
  display_.mouse_tile_dx = 0;
  display_.mouse_tile_dy = 1;  // the pointer moves on, the button still held
  pass(10);
  EXPECT_EQ(1, input_state.queued_dx) << "queued once in this press";
  EXPECT_EQ(0, input_state.queued_dy);
  input_.button_bits = 0;
  // With 1 and 10 ms already gone, these passes reach 111, 211 and 311 ms. The 300 ms delay is
  // over at the third, hence the 311 that ends the line; the fourth must send nothing more.
  for (int i = 0; i < 4; ++i) pass(100);
  EXPECT_EQ((std::vector<std::string>{"M 2 1 6 5 -1 311"}), lines_sent()) << "cast where it was aimed";
}

TEST_F(Casting, BindingASpellTellsTheKeyAndWhatItHolds) {
  start_spell_binding(12, true);
  EXPECT_TRUE(display_.said("Binding spell to F3 (Ctrl + Shift + dir): currently none")) << display_.transcript();
  EXPECT_EQ(BIND_KEY, gc_interface_mode);
  EXPECT_EQ(1, display_.count("draw_input_line Bind spell: "));
  // A slot holds a spell id, and the prompt turns it into a name: id 1 is shown as zap, an empty
  // slot as none.
  me.spell_binds[3] = 1;
  start_spell_binding(3, false);
  EXPECT_TRUE(display_.said("Binding spell to 3: currently zap")) << display_.transcript();
  EXPECT_EQ(3, input_state.bind_slot);
}

TEST_F(Casting, ShiftAndAnEmptyDigitStartsBindingWhenSpellsAreTyped) {
  common_config.set("cast_with_words", 1);
  input_.hold(scan::LSHIFT);
  // The key carries the shifted character '$', yet slot 4 is chosen, so the digit has to come from
  // the scan code.
  input_.key(make_key(scan::DIGIT_0 + 4, '$'));
  pass();
  EXPECT_TRUE(display_.said("Binding spell to 4: currently none")) << display_.transcript();
  EXPECT_EQ(BIND_KEY, gc_interface_mode);
}

}  // namespace
