// The intro screens with scripted keys: the menu's ways out, the two forms' fields and
// choices, and what a submit stores.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "client/intro.h"
#include "client/intro_forms.h"
#include "client/program_state.h"
#include "client/server_list.h"
#include "client/start_flags.h"
#include "common/data/skills_classes.h"
#include "tests/client/client_fixture.h"
#include "tests/common/temp_dir.h"

namespace {

// Keys as the library reports them: its scancode times 256 plus the character.
int letter(char c) {
  const int lower = c | 0x20;
  return ((lower - 'a' + 1) << 8) | c;
}
int digit(char c) { return ((c - '0' + 27) << 8) | c; }
int text_key(char c) { return c >= '0' && c <= '9' ? digit(c) : letter(c); }
constexpr int KEY_ENTER = scan::ENTER << 8 | '\r';
constexpr int KEY_ESC = ScriptedInput::KEY_ESC;
constexpr int KEY_RIGHT = scan::RIGHT << 8;
constexpr int KEY_LEFT = scan::LEFT << 8;
constexpr int KEY_DOWN = scan::DOWN << 8;
constexpr int KEY_UP = scan::UP << 8;
constexpr int KEY_BACKSPACE = scan::BACKSPACE << 8 | 8;

race_struct make_race(const std::string& name, bool selectable, std::vector<int16_t> classes) {
  race_struct r;
  r.name = name;
  r.selectable = selectable;
  r.classes = std::move(classes);
  const int base = 100 * (static_cast<int>(name[0]) - 'a' + 1);
  r.male_tiles = {base + 1, base + 2};
  r.female_tiles = {base + 11, base + 12, base + 13};
  return r;
}

class Intro : public ClientTest {
 protected:
  Intro() {
    client_config = Config(dir_.file("client.cfg"));
    client_config.private_file = true;
    sc.classes.assign(3, class_struct());
    // Race b cannot be chosen (no key letter); race c names a class the table lacks.
    sc.races = {make_race("a", true, {0, 1}), make_race("b", false, {1}), make_race("c", true, {7, 2})};
    server_list = {{"one.example", 1, "one"}, {"two.example", 2, "two"}, {"localhost", 28889, "Local Host"}};
  }

  void type(const std::string& text) {
    for (char c : text) input_.key(text_key(c));
  }
  void keys(std::initializer_list<int> list) {
    for (int k : list) input_.key(k);
  }
  int run() { return do_intro(account_, new_name_, gender_, race_, cls_, avatar_, server_idx_); }

  TempDir dir_;
  std::string account_, new_name_;
  char gender_ = 'M';
  short race_ = 0, cls_ = -1;
  int avatar_ = -1, server_idx_ = 0;
};

TEST_F(Intro, TheMenuLeadsToTheFormsAndOut) {
  // Every script ends in Quit; a key that did the wrong thing leaves keys unread or never
  // reaches the Quit.
  struct Case {
    const char* what;
    bool standard;
    int start;
    std::vector<int> keys;
  };
  const std::vector<Case> cases = {
      {"Esc quits", false, INTRO_MENU, {KEY_ESC}},
      {"q quits", false, INTRO_MENU, {letter('q')}},
      {"any key on the title gives the menu", true, INTRO_TITLE, {letter('x'), KEY_ESC}},
      {"j the login form, Esc back", false, INTRO_MENU, {letter('j'), KEY_ESC, KEY_ESC}},
      {"c the creation form, Esc back", false, INTRO_MENU, {letter('c'), KEY_ESC, KEY_ESC}},
      {"Enter on the third of three entries quits", false, INTRO_MENU, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER}},
      {"r does nothing without the title", false, INTRO_MENU, {letter('r'), KEY_ESC}},
      {"r returns to the title", true, INTRO_MENU, {letter('r'), KEY_ESC, KEY_ESC}},
      {"the highlight stops at the last of four; the third returns to the title", true, INTRO_MENU,
       {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_UP, KEY_ENTER, KEY_ESC, KEY_ESC}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_intro_screens();
    standard_title = c.standard;
    intro_state = c.start;
    for (int k : c.keys) input_.key(k);
    EXPECT_EQ(INTRO_QUIT, run());
    EXPECT_EQ(INTRO_MENU, intro_state);
    EXPECT_TRUE(input_.script_done());
    if (!input_.script_done()) break;  // the next case would start on this one's keys
  }
}

TEST_F(Intro, TheCloseButtonQuitsFromAnyScreen) {
  close_allowed = true;
  for (int state : {INTRO_TITLE, INTRO_MENU, INTRO_LOGIN, INTRO_CREATE}) {
    SCOPED_TRACE(state);
    standard_title = state == INTRO_TITLE;
    intro_state = state;
    input_.action([] { note_close_button(); });
    EXPECT_EQ(INTRO_QUIT, run());
    quit_flag = exit_flag = false;
  }
}

TEST_F(Intro, TheLoginFormTakesLettersAndDigitsUpToItsLimits) {
  intro_state = INTRO_LOGIN;
  type("Name1234567890123456789012345678901234");  // 38 characters
  keys({KEY_ENTER});
  type("account12345678901");  // 18
  keys({KEY_ENTER});
  type("pw");
  keys({(12 << 8) | '-', KEY_ENTER});  // '-' is no letter: dropped
  keys({KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_RIGHT, KEY_ENTER, KEY_ENTER});
  client_config.set("savepasswd", 0);
  client_config.set("passwd", "old");
  EXPECT_EQ(INTRO_LOG_IN, run());
  EXPECT_EQ(2, server_idx_) << "Right on the last server keeps it";
  EXPECT_EQ("account12345678", account_);
  EXPECT_EQ("pw", account_password);
  Config saved(dir_.file("client.cfg"));
  ASSERT_EQ(0, saved.load());
  EXPECT_EQ("Name12345678901234567890123456", saved.get("name")) << "30 characters";
  EXPECT_EQ("account12345678", saved.get("account"));
  EXPECT_EQ("old", saved.get("passwd")) << "the password is kept only with savepasswd";
  struct stat st {};
  ASSERT_EQ(0, stat(dir_.file("client.cfg").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
}

TEST_F(Intro, TheLoginFormRefusesToSubmitWhileAFieldIsEmpty) {
  intro_state = INTRO_LOGIN;
  client_config.set("name", "Hero");
  client_config.set("savepasswd", 1);
  client_config.set("passwd", "secret");
  // Enter on the empty account keeps the focus there; Down goes on regardless.
  keys({KEY_ENTER, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
  keys({KEY_UP, KEY_UP, KEY_UP});
  type("acc");
  keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, letter('x'), KEY_ENTER});
  EXPECT_EQ(INTRO_LOG_IN, run());
  EXPECT_TRUE(input_.script_done());
  Config saved(dir_.file("client.cfg"));
  ASSERT_EQ(0, saved.load());
  EXPECT_EQ("acc", saved.get("account"));
  EXPECT_EQ("secretx", saved.get("passwd")) << "keys on the last line go to the password; saved with savepasswd";
}

TEST_F(Intro, TheCreationFormSubmitsANewCharacter) {
  intro_state = INTRO_CREATE;  // focus starts on the character name
  type("Ab1c");
  keys({KEY_UP, KEY_UP});
  type("acc");
  keys({KEY_ENTER});
  type("pw");
  keys({KEY_ENTER, KEY_ENTER, KEY_RIGHT, KEY_ENTER});  // server two
  keys({KEY_RIGHT, KEY_ENTER});                       // female
  keys({KEY_RIGHT, KEY_ENTER});                       // race c
  keys({KEY_ENTER, KEY_LEFT, KEY_ENTER, KEY_ENTER});  // avatar: wraps to the last
  EXPECT_EQ(INTRO_CREATE_CHARACTER, run());
  EXPECT_EQ("Abc", new_name_) << "a digit in the name does nothing";
  EXPECT_EQ("acc", account_);
  EXPECT_EQ(1, server_idx_);
  EXPECT_EQ('F', gender_);
  EXPECT_EQ(2, race_);
  EXPECT_EQ(2, cls_) << "class 7 is not in the table: the race's first shown class";
  EXPECT_EQ(313, avatar_);
  Config saved(dir_.file("client.cfg"));
  ASSERT_EQ(0, saved.load());
  EXPECT_EQ("acc", saved.get("account"));
  EXPECT_FALSE(saved.has_key("passwd"));
}

TEST_F(Intro, TheCreationFormsChoices) {
  CreationForm form{account_, new_name_, gender_, race_, cls_, avatar_, server_idx_, {}};
  ASSERT_TRUE(form.prepare());
  EXPECT_EQ(101, avatar_) << "the race's first male avatar";
  EXPECT_EQ(0, cls_);

  form.step_race(1);
  EXPECT_EQ(2, race_) << "race 1 has no key letter";
  EXPECT_EQ(301, avatar_);
  form.step_race(1);
  EXPECT_EQ(0, race_) << "wraps";
  form.step_race(-1);
  EXPECT_EQ(2, race_);

  form.step_avatar(1);
  EXPECT_EQ(302, avatar_);
  form.toggle_gender();
  EXPECT_EQ('F', gender_);
  EXPECT_EQ(311, avatar_) << "a gender toggle resets the avatar";
  form.step_avatar(-1);
  EXPECT_EQ(313, avatar_);
  form.toggle_gender();
  EXPECT_EQ(301, avatar_);

  server_idx_ = 2;
  form.step_server(1, true);
  EXPECT_EQ(0, server_idx_) << "the server button wraps";
  form.step_server(-1, false);
  EXPECT_EQ(0, server_idx_) << "Left stops at the first";

  race_ = 0;
  cls_ = 1;
  form.step_race(1);  // race c does not allow class 1
  EXPECT_EQ(2, cls_);
  form.step_class(1);
  EXPECT_EQ(2, cls_) << "its only class the table holds";

  // Opened again on the choices of the last character, the steps start from them.
  race_ = 0;
  cls_ = 1;
  avatar_ = 102;
  CreationForm again{account_, new_name_, gender_, race_, cls_, avatar_, server_idx_, {}};
  ASSERT_TRUE(again.prepare());
  again.step_class(-1);
  EXPECT_EQ(0, cls_) << "one step left of the second class";
  again.step_avatar(-1);
  EXPECT_EQ(101, avatar_) << "one step left of the second look";
}

// A form left with Esc opens again from the menu and takes keys as before: the login and
// the creation both go through on the second opening, what was typed first still there.
TEST_F(Intro, AFormLeftWithEscOpensAgain) {
  reset_intro_screens();
  intro_state = INTRO_MENU;
  client_config.set("name", "");
  keys({letter('j')});
  type("Hero");
  keys({KEY_ESC, letter('c'), KEY_ESC, letter('j'), KEY_ENTER});
  type("acc");
  keys({KEY_ENTER});
  type("pw");
  keys({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(INTRO_LOG_IN, run());
  EXPECT_TRUE(input_.script_done());
  EXPECT_EQ("acc", account_);
  EXPECT_EQ("pw", account_password);

  reset_intro_screens();
  intro_state = INTRO_MENU;
  keys({letter('c'), KEY_ESC, letter('j'), KEY_ESC, letter('c'), KEY_ENTER});  // the account kept
  type("pw");
  keys({KEY_ENTER});
  type("Abc");
  keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(INTRO_CREATE_CHARACTER, run());
  EXPECT_TRUE(input_.script_done());
  EXPECT_EQ("Abc", new_name_);
}

// A second player on the machine finds the first one's account, name and saved password
// in the forms: each is selected, so that what he types replaces it and Backspace clears
// it, and his next keys add to what he typed.
TEST_F(Intro, FieldsTheSettingsFilledAreReplacedByWhatIsTyped) {
  client_config.set("name", "Anna");
  client_config.set("savepasswd", 1);
  client_config.set("passwd", "lapwing5");
  account_ = "demo";
  intro_state = INTRO_LOGIN;
  type("Bob");
  keys({KEY_ENTER});
  type("guest");
  keys({KEY_ENTER, KEY_BACKSPACE});
  type("plover8");
  keys({KEY_ENTER, KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(INTRO_LOG_IN, run());
  EXPECT_TRUE(input_.script_done());
  EXPECT_EQ("guest", account_);
  EXPECT_EQ("plover8", account_password);
  EXPECT_EQ("Bob", client_config.get("name"));

  reset_intro_screens();
  account_ = "demo";
  client_config.set("passwd", "lapwing5");
  intro_state = INTRO_CREATE;  // focus on the character name
  keys({KEY_UP, KEY_UP});
  type("guest");
  keys({KEY_ENTER});
  type("pw2");
  keys({KEY_ENTER});
  type("Cid");
  keys({KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_ENTER});
  EXPECT_EQ(INTRO_CREATE_CHARACTER, run());
  EXPECT_TRUE(input_.script_done());
  EXPECT_EQ("guest", account_);
  EXPECT_EQ("pw2", account_password);
  EXPECT_EQ("Cid", new_name_);
}

TEST_F(Intro, TheAccountStopsAtFifteenLetters) {
  intro_state = INTRO_CREATE;
  keys({KEY_UP, KEY_UP});
  type("abcdefghijklmnopq");
  keys({KEY_ESC, KEY_ESC});
  EXPECT_EQ(INTRO_QUIT, run());
  EXPECT_EQ("abcdefghijklmno", account_);
}

using IntroDeathTest = Intro;

TEST_F(IntroDeathTest, NoRacesEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  sc.races.clear();
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "");
}

}  // namespace
