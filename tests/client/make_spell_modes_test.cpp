// Making, level-up, abilities and spells typed by their letters, driven by keys through the
// main loop with the list's answers scripted: the lines sent, the texts, the mode after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/client.h"
#include "client/dispatch_state.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/spell_casting.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "tests/client/input_fixture.h"

namespace {

// Answers that stand for no item: NOT_YET leaves the mode waiting for another key, LEFT_LIST ends
// it with "Cancelled!".
const Item LEFT_LIST(-1), NOT_YET(-2);
// Item numbers go into the sent lines in hexadecimal without a prefix, so RECIPE appears as c0 and
// TOOL as 150.
const Item RECIPE(0xc0), OTHER_RECIPE(0xc1), MATERIAL(0xa0), TOOL(0x150);

const int ESC_KEY = make_key(scan::ESC, 27), ENTER_KEY = make_key(scan::ENTER, 13);
const int EAST_KEY = make_key(scan::PAD_6, '6'), BACKSPACE_KEY = make_key(scan::BACKSPACE, 8);

// Takes a lower-case letter; a digit or a capital would give a scan code before scan::A.
int letter(char c) { return make_key(scan::A + (c - 'a'), c); }

class MakeAndSpells : public InputTest {
 protected:
  // Spells 0x12 "po" and 0x13 "ab" are spoken (sorcery), 0x14 "zap" is not.
  static constexpr int BLINK = 0x12, MEND = 0x13, ZAP = 0x14;

  MakeAndSpells() {
    // The last field decides how a cast goes on: "directional" sends BLINK through CASTDIR, while
    // "none" lets MEND and ZAP go out at once.
    use_spells(spell_line(BLINK, "po", 1, "m", 'm', "sorcery", 0, 4, 1000, "directional") +
               spell_line(MEND, "ab", 1, "m", 'm', "sorcery", 0, 4, 1000, "none") +
               spell_line(ZAP, "zap", 1, "m", 'm', "elementalism", 0, 4, 1000, "none"));
    me.cls = static_cast<short>(sc.get_class_nr('m'));
    me.mana = 20;
    for (int id : {BLINK, MEND, ZAP}) me.learn_spell(id);
    // -1 marks a free slot. With all slots free, a line that frees one can only come from a
    // binding the test made itself.
    for (int& s : me.spell_binds) s = -1;
    // The count of 2 and tool 0x150 give the "2 150" at the end of the crafting lines.
    dispatch.craft_count = 2;
    dispatch.craft_tool = TOOL;
  }
  // Runs a pass of the main loop after each key, so one key is handled before the next is queued.
  void keys(const std::vector<int>& typed) {
    for (int key : typed) {
      input_.key(key);
      pass();
    }
  }
  void type(const std::string& letters) {
    for (char c : letters) keys({letter(c)});
  }
};

// ---- making ----

TEST_F(MakeAndSpells, MakingARecipeTakesItsTimeFromTheList) {
  struct Case {
    const char* name;
    Item answer;
    bool clicked;
    int delay;
  };
  // The delay is the y of the chosen row, 4000 for RECIPE. OTHER_RECIPE has no row to read, so
  // 2500 is used.
  for (const Case& c : {Case{"an entry of the list", RECIPE, false, 4000},
                        Case{"a clicked row the list lacks", OTHER_RECIPE, true, 2500}}) {
    SCOPED_TRACE(c.name);
    // Making a recipe empties the list and shuts the gate, so both are set up again for the second
    // case.
    selection_list.clear();
    selection_list.add(RECIPE, 1, 0, true)->y = 4000;
    client.gates.craft_ready = true;
    if (c.clicked)
      input_state.clicked_list_item = c.answer;
    else
      display_.list_answers = {c.answer};
    gc_interface_mode = MAKE;
    keys({ENTER_KEY});
    // lines_sent hands over the lines and forgets them, so the second case sees its own line
    // alone.
    EXPECT_EQ(std::vector<std::string>{"cm " + c.answer.str() + " 2 150"}, lines_sent());
    EXPECT_EQ(c.delay, client.gates.craft_delay);
    EXPECT_FALSE(client.gates.craft_ready);
    EXPECT_EQ(now_, client.gates.last_craft_time);
    EXPECT_EQ(c.answer, input_state.repeat_item) << "F11 makes it again";
    EXPECT_EQ(NORMAL, gc_interface_mode);
    EXPECT_EQ(0, selection_list.count);
  }
}

TEST_F(MakeAndSpells, MakingCancelledOrWaiting) {
  // The answers are used up in order, one per pass: Down gets NOT_YET and Esc gets LEFT_LIST.
  display_.list_answers = {NOT_YET, LEFT_LIST};
  gc_interface_mode = MAKE;
  keys({make_key(scan::DOWN, 0)});
  EXPECT_EQ(MAKE, gc_interface_mode);
  keys({ESC_KEY});
  EXPECT_TRUE(lines_sent().empty());
  EXPECT_TRUE(display_.said("Cancelled!"));
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

TEST_F(MakeAndSpells, TheChosenMaterialGoesWithTheRecipe) {
  display_.list_answers = {MATERIAL};
  gc_interface_mode = MAKE_CHOOSE_MAT;
  keys({ENTER_KEY});
  EXPECT_EQ(std::vector<std::string>{"ci a0 2 150"}, lines_sent());
  EXPECT_EQ(NORMAL, gc_interface_mode);
  EXPECT_EQ(1, display_.count("close_side_list"));
}

// ---- level-up ----

class LevelUp : public MakeAndSpells {
 protected:
  // Two points, the mode opened by its key (Alt+F2).
  LevelUp() {
    input_state.level_up_points = 2;
    input_state.level_up_notice = true;
    // Alt has to be down during the pass that reads F2, so it is released only afterwards.
    input_.hold(scan::ALT);
    keys({make_key(scan::F2, 0)});
    input_.release(scan::ALT);
  }
};

TEST_F(LevelUp, TwoStatKeysSpendTwoPointsInOneLine) {
  ASSERT_EQ(LEVEL_UP, gc_interface_mode);
  keys({letter(sc.get_stat_key(1))});
  // The first point is held back until both are spent, which is what lets Esc undo it.
  EXPECT_TRUE(lines_sent().empty());
  EXPECT_TRUE(display_.said(std::string(1, static_cast<char>(std::toupper(sc.get_stat_name(1)[0]))) +
                            sc.get_stat_name(1).substr(1) + "++"))
      << display_.transcript();
  keys({letter(sc.get_stat_key(3))});
  // One number per stat, counted from 1: stats 1 and 3 got a point each, hence 1 0 1 0.
  EXPECT_EQ(std::vector<std::string>{"H 1 0 1 0"}, lines_sent());
  EXPECT_TRUE(display_.said("Level up complete."));
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

TEST_F(LevelUp, EscAfterOneKeyGivesBothPointsBack) {
  // The q is no stat key and spends nothing; had it counted, the second point would have sent the
  // line.
  keys({letter(sc.get_stat_key(2)), letter('q'), ESC_KEY});
  EXPECT_TRUE(lines_sent().empty());
  EXPECT_EQ(2, input_state.level_up_points);
  EXPECT_TRUE(display_.said("Level up canceled."));
  EXPECT_FALSE(input_state.level_up_notice);
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

// ---- the ability list ----

TEST_F(MakeAndSpells, BindingAnAbilityMovesItAndBindingItAgainUnbindsIt) {
  me.spell_binds[5] = MEND;
  display_.highlighted = Item(MEND);
  gc_interface_mode = ABILITY;
  keys({make_key(scan::F3, 0)});
  // F3 stands for slot 12. The slot is decimal and the spell hexadecimal, so MEND, 0x13, is sent
  // as 13. The new binding goes first, then slot 5 is freed.
  EXPECT_EQ((std::vector<std::string>{"n s 12 13", "n s 5 -1"}), lines_sent());
  const std::string name = spells.get_full_spell_name(MEND, false);
  EXPECT_TRUE(display_.said("Bind successful! (F3=" + name + ", Ctrl + Shift + dir)")) << display_.transcript();
  EXPECT_EQ(MEND, me.spell_binds[12]);
  EXPECT_EQ(-1, me.spell_binds[5]);
  keys({make_key(scan::F3, 0)});
  // The same key on a slot that already holds the spell frees it. The -1 is written in hexadecimal
  // here and comes out as ffffffff, unlike the plain -1 for the slot a spell moves from.
  EXPECT_EQ(std::vector<std::string>{"n s 12 ffffffff"}, lines_sent());
  EXPECT_TRUE(display_.said("Spell/ability unbound!"));
  EXPECT_EQ(-1, me.spell_binds[12]);
  EXPECT_EQ(ABILITY, gc_interface_mode) << "binding keeps the list open";
}

TEST_F(MakeAndSpells, ALetterBindsOnlyWithAlt) {
  display_.highlighted = Item(MEND);
  gc_interface_mode = ABILITY;
  keys({letter('b')});
  EXPECT_TRUE(lines_sent().empty());
  input_.hold(scan::ALT);
  keys({letter('b')});
  EXPECT_EQ(std::vector<std::string>{"n s 19 13"}, lines_sent());
}

TEST_F(MakeAndSpells, ChoosingAnAbilityCastsItOrAsksItsDirection) {
  display_.list_answers = {Item(MEND)};
  gc_interface_mode = ABILITY;
  keys({ENTER_KEY});
  // In an "M" line the spell number is decimal: MEND, 0x13, is 19 and BLINK, 0x12, is 18.
  EXPECT_EQ(std::vector<std::string>{"M 19 1"}, lines_sent());
  EXPECT_EQ("ab", input_state.last_spell);
  EXPECT_EQ(NORMAL, gc_interface_mode);

  // Opened by hand, so that the second choice does not depend on the delay after the first cast.
  client.gates.cast_ready = true;
  display_.list_answers = {Item(BLINK)};
  gc_interface_mode = ABILITY;
  keys({ENTER_KEY});
  EXPECT_EQ(CASTDIR, gc_interface_mode);
  EXPECT_TRUE(lines_sent().empty());
  keys({EAST_KEY});
  const std::vector<std::string> sent = lines_sent();
  ASSERT_EQ(1u, sent.size());
  // The player's own cell is 5,5, so east is 6,5. A find result of 0 means the line starts with
  // this text; what follows is not checked.
  EXPECT_EQ(0u, sent[0].find("M 18 1 6 5 -1 ")) << sent[0];
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

TEST_F(MakeAndSpells, AbilityListCancelled) {
  display_.list_answers = {LEFT_LIST};
  gc_interface_mode = ABILITY;
  keys({ESC_KEY});
  EXPECT_TRUE(display_.said("Cancelled!"));
  EXPECT_EQ(NORMAL, gc_interface_mode);
}

TEST_F(MakeAndSpells, TheCastDirection) {
  struct Case {
    const char* name;
    int key;
    const char* sent_start;  // "" when nothing goes out
    int mode_after;
  };
  // F10 must leave CASTDIR waiting, while a letter that is no direction still counts as an answer
  // and aims at 5,5.
  for (const Case& c : {Case{"F10 is ignored", make_key(scan::F10, 0), "", CASTDIR},
                        Case{"Esc", ESC_KEY, "", NORMAL},
                        Case{"a letter casts at the own cell", letter('q'), "M 18 1 5 5 -1 ", NORMAL}}) {
    SCOPED_TRACE(c.name);
    input_state.selected_spell = BLINK;
    gc_interface_mode = CASTDIR;
    keys({c.key});
    const std::vector<std::string> sent = lines_sent();
    if (*c.sent_start) {
      ASSERT_EQ(1u, sent.size());
      EXPECT_EQ(0u, sent[0].find(c.sent_start)) << sent[0];
    } else {
      EXPECT_TRUE(sent.empty());
    }
    EXPECT_EQ(c.mode_after, gc_interface_mode);
  }
  EXPECT_TRUE(display_.said("Casting cancelled!"));
}

// ---- spells typed by their letters ----

TEST_F(MakeAndSpells, TypedLettersShowTheirWordsAndKeepTen) {
  gc_interface_mode = CAST;
  type("po");
  // Each letter adds its word and a space; Backspace takes off the whole word, not one character.
  EXPECT_EQ(spells.get_word('p') + " " + spells.get_word('o') + " ", input_state.input_text);
  keys({BACKSPACE_KEY});
  EXPECT_EQ("p", input_state.spell_letters);
  EXPECT_EQ(spells.get_word('p') + " ", input_state.input_text);
  // After p there is room for nine more letters, a to i; j and k are dropped.
  type("abcdefghijk");
  EXPECT_EQ("pabcdefghi", input_state.spell_letters);
  // Twelve draws are expected: two for p and o, one for Backspace and nine for a to i, and 12 - 11
  // is 1.
  EXPECT_EQ(1, display_.count("draw_input_line Spell/ability: ") - 11) << "the eleventh letter draws nothing";
}

TEST_F(MakeAndSpells, EnterCastsTheTypedSpell) {
  struct Case {
    const char* name;
    const char* letters;
    bool dm;
    std::vector<std::string> sent;
    const char* told;
    int mode_after;
  };
  // ZAP, though learned, is refused like an unknown spell unless me.dm is set; its number 0x14 is
  // then sent as 20.
  for (const Case& c : {Case{"no letters", "", false, {}, "What spell?", NORMAL},
                        Case{"unknown", "qq", false, {}, "Invalid spell!", NORMAL},
                        Case{"not spoken", "zap", false, {}, "Invalid spell!", NORMAL},
                        Case{"not spoken, by a dungeon master", "zap", true, {"M 20 1"}, "", NORMAL},
                        Case{"spoken", "ab", false, {"M 19 1"}, "", NORMAL},
                        Case{"in a direction", "po", false, {}, "", CASTDIR}}) {
    SCOPED_TRACE(c.name);
    me.dm = c.dm;
    client.gates.cast_ready = true;
    // Two cases expect "Invalid spell!", so without this the later one could pass on the earlier
    // one's text.
    display_.messages.clear();
    input_state.spell_letters.clear();
    input_state.input_text.clear();
    gc_interface_mode = CAST;
    type(c.letters);
    keys({ENTER_KEY});
    EXPECT_EQ(c.sent, lines_sent());
    if (*c.told) {
      EXPECT_TRUE(display_.said(c.told)) << display_.transcript();
    }
    EXPECT_EQ(c.mode_after, gc_interface_mode);
    // A directional spell is already remembered as the last one before its direction is known.
    if (c.mode_after == CASTDIR) {
      EXPECT_EQ("po", input_state.last_spell);
    }
  }
}

TEST_F(MakeAndSpells, EscLeavesTheTypedSpell) {
  gc_interface_mode = CAST;
  type("a");
  // Counted beforehand, so that the check below sees just the one call that Esc adds.
  const int hidden = display_.count("hide_input_line");
  keys({ESC_KEY});
  EXPECT_TRUE(display_.said("Cancelled!"));
  EXPECT_EQ(NORMAL, gc_interface_mode);
  EXPECT_EQ(hidden + 1, display_.count("hide_input_line"));
  EXPECT_TRUE(lines_sent().empty());
}

TEST_F(MakeAndSpells, BindingATypedSpellNamesTheSlot) {
  struct Case {
    int slot;
    std::string told;
  };
  const std::string name = spells.get_full_spell_name(MEND, false);
  for (const Case& c : {Case{12, "Bind successful! (F3=" + name + ", Ctrl + Shift + dir)"},
                        Case{5, "Bind successful! (5=" + name + ")"}}) {
    SCOPED_TRACE(c.slot);
    // The first round leaves MEND in slot 12; uncleared, the second would start with two old
    // bindings instead of the one in slot 40.
    for (int& s : me.spell_binds) s = -1;
    me.spell_binds[40] = MEND;
    // The call opens the typing of letters itself, which is why no mode is set here.
    start_spell_binding(c.slot, c.slot > 9);
    type("ab");
    keys({ENTER_KEY});
    EXPECT_EQ((std::vector<std::string>{"n s " + std::to_string(c.slot) + " 13", "n s 40 -1"}), lines_sent());
    EXPECT_TRUE(display_.said(c.told)) << display_.transcript();
    EXPECT_EQ(MEND, me.spell_binds[c.slot]);
    EXPECT_EQ(NORMAL, gc_interface_mode);
  }
}

}  // namespace
