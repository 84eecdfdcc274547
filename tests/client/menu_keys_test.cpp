// The keys of the main menu's pages and of the help, book and map views, through the main
// loop: the page or mode they lead to, what they say and send, and the settings they change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/client_settings.h"
#include "client/input_state.h"
#include "client/interface_state.h"
#include "client/keymap.h"
#include "client/keys.h"
#include "client/options.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "display/display.h"
#include "display/screen_ui.h"
#include "tests/client/input_fixture.h"

namespace {

// The key of a letter or a digit as the library reports it.
int letter(char c) {
  if (c >= '0' && c <= '9') return make_key(scan::DIGIT_0 + (c - '0'), c);
  // A capital shares the scan code of its small letter and keeps its own character, so 'R' and 'r'
  // differ in the character alone.
  return make_key(c >= 'a' && c <= 'z' ? scan::A + (c - 'a') : scan::A + (c - 'A'), c);
}
const int ESC_KEY = make_key(scan::ESC, 27), ENTER_KEY = make_key(scan::ENTER, 13);
const int F12_KEY = make_key(scan::F12, 0), PAD5 = make_key(scan::PAD_5, '5');

// The display object's state these keys change, put back afterwards.
class MenuKeys : public InputTest {
 protected:
  // The display object outlives a test, so it is reset before as well as after, whatever an
  // earlier test left in it.
  MenuKeys() { reset_display(); }
  ~MenuKeys() override { reset_display(); }
  static void reset_display() {
    d.reset_viewers();
    d.old_lighting = d.hide_bar = d.show_fps = false;
    d.play_h = 0;
  }
  void keys(std::initializer_list<int> typed) {
    for (int k : typed) {
      input_.key(k);
      pass();
    }
  }
};

TEST_F(MenuKeys, EscapeFromAPageShowsTheMainPageAfterOnePass) {
  gc_interface_mode = MENU;
  keys({letter('o')});
  EXPECT_EQ(gc_interface_mode, OPTIONS);
  EXPECT_EQ(d.menu_page, 1);
  // Esc changes the mode at once, but the page waits for the next pass, which is why a pass
  // without a key follows.
  keys({ESC_KEY});
  EXPECT_EQ(gc_interface_mode, MENU);
  pass();
  EXPECT_EQ(d.menu_page, 0);
  // The pass that turned back to page 0 took no key; the next one does.
  keys({letter('v')});
  EXPECT_EQ(gc_interface_mode, VOLUME);
  EXPECT_EQ(d.menu_page, 3);
}

struct PageCase {
  char key;
  int mode, page;
};

TEST_F(MenuKeys, MainPageLettersOpenTheirPages) {
  const PageCase cases[] = {{'o', OPTIONS, 1}, {'k', KEYS, 2}, {'v', VOLUME, 3},
                            {'d', RESOLUTION, 4}, {'c', BOXCOLOURS, 5}, {'x', MENU, 0}};
  for (const PageCase& c : cases) {
    gc_interface_mode = MENU;
    // Set by hand: a pass that still had to turn the page back would take no key, and the letter
    // would be lost.
    d.menu_page = 0;
    keys({letter(c.key)});
    EXPECT_EQ(gc_interface_mode, c.mode) << c.key;
    EXPECT_EQ(d.menu_page, c.page) << c.key;
  }
}

TEST_F(MenuKeys, HelpQuitAndLeavingFromTheMainPage) {
  gc_interface_mode = MENU;
  keys({letter('h')});
  EXPECT_EQ(gc_interface_mode, HELP);
  EXPECT_TRUE(display_.said("Viewing help ... press ESC when done.")) << display_.transcript();
  EXPECT_EQ(display_.count("show_help"), 1);

  gc_interface_mode = MENU;
  keys({F12_KEY});
  EXPECT_EQ(gc_interface_mode, NORMAL) << "F12 closes the menu";
  EXPECT_FALSE(quit_flag);

  // F12 and q both end in NORMAL, so quit_flag and the sent "q" are what tell quitting from
  // closing the menu.
  gc_interface_mode = MENU;
  keys({letter('q')});
  EXPECT_EQ(gc_interface_mode, NORMAL);
  EXPECT_TRUE(quit_flag);
  EXPECT_EQ(lines_sent(), std::vector<std::string>{"q"});
}

TEST_F(MenuKeys, OptionLettersFlipTheSettingAndApplyItAtOnce) {
  struct Case {
    char key;
    const char* config_key;
    std::function<bool()> applied;
  };
  // The checks read the live values, not the settings, to show that a change takes effect at once.
  // The combat one is negated because the setting says hide and the variable says show.
  const Case cases[] = {
      {'a', "hide_bar", [] { return d.hide_bar; }},
      {'p', "old_lighting", [] { return d.old_lighting; }},
      {'f', "fps", [] { return d.show_fps; }},
      {'c', "hide_combat_messages", [] { return !show_combat_messages; }},
  };
  for (const Case& c : cases) {
    gc_interface_mode = OPTIONS;
    // Starting from 0 makes the flip come out as 1, whatever the setting was before.
    client_config.set(c.config_key, 0);
    keys({letter(c.key)});
    EXPECT_EQ(client_config.get_int(c.config_key), 1) << c.key;
    EXPECT_TRUE(c.applied()) << c.key;
    EXPECT_EQ(gc_interface_mode, OPTIONS);
  }
  keys({letter('B')});
  EXPECT_EQ(display_.count("set_resolution 800 600"), 1) << "the border option sets the mode again";
  keys({letter('R')});
  EXPECT_EQ(display_.count("lay_out_screen"), 1);
  EXPECT_TRUE(d.large_message_font);
  // reset_display does not cover this field, so it is put back here.
  d.large_message_font = false;
}

TEST_F(MenuKeys, FullscreenThatCannotBeSetTakesTheQuitPath) {
  // The options page reaches the switch with q, the resolution page with Ctrl+F12; both must end
  // the same way when the display reports 1.
  for (int mode : {OPTIONS, RESOLUTION}) {
    // The first round sets the flag; left standing, it would let the second round's check pass
    // without a quit.
    quit_flag = false;
    display_.fullscreen_result = 1;
    gc_interface_mode = mode;
    input_.modifier_flags = mode == RESOLUTION ? CTRL_FLAG : 0;
    input_.hold(scan::LCONTROL);
    keys({mode == OPTIONS ? letter('q') : F12_KEY});
    input_.release(scan::LCONTROL);
    input_.modifier_flags = 0;
    // The count runs on over both rounds, so the second expects 2.
    EXPECT_EQ(display_.count("toggle_fullscreen"), mode == OPTIONS ? 1 : 2);
    EXPECT_TRUE(quit_flag) << mode;
    EXPECT_EQ(gc_interface_mode, NORMAL) << mode;
    EXPECT_EQ(lines_sent(), std::vector<std::string>{"q"}) << mode;
  }
}

TEST_F(MenuKeys, ResolutionRowsWriteTheScreenSizeOnlyWhenSwitched) {
  // Erased first, so that has_key below tells whether the row wrote a size.
  client_config.erase("res_x");
  client_config.erase("res_y");
  gc_interface_mode = RESOLUTION;
  // A result of 1 stands for a display that fell back to another size, 0 for one that made the
  // switch.
  display_.resolution_result = 1;
  keys({letter('b')});
  EXPECT_EQ(display_.count("set_resolution_choice 1"), 1);
  EXPECT_FALSE(client_config.has_key("res_x")) << "the fallback is not the size asked for";
  display_.resolution_result = 0;
  // The row writes res_x and res_y to the settings, so the test gives them values to look for.
  res_x = 1024;
  res_y = 768;
  // Rows count from a, so b is 1 and z would be 25; p, at 15, is the last.
  keys({letter('b'), letter('z')});
  EXPECT_EQ(client_config.get_int("res_x"), 1024);
  EXPECT_EQ(client_config.get_int("res_y"), 768);
  EXPECT_EQ(display_.count("set_resolution_choice 25"), 0) << "letters past p are no rows";
  EXPECT_EQ(gc_interface_mode, RESOLUTION);
}

TEST_F(MenuKeys, LevelsStepByFiveWithinTheirRange) {
  struct Case {
    int mode;
    const char* key;
    int before;  // -1: absent
    char typed;
    int after;
  };
  // A step that would leave 0 to 255 is dropped, not cut to the limit: 3 - 5 leaves 3 and 253 + 5
  // leaves 253, while 5 and 250 land exactly on 0 and 255. An absent boxb counts as 102, which
  // gives 107 and 97.
  const Case cases[] = {
      {VOLUME, "volume", 3, 'q', 3},           {VOLUME, "volume", 5, 'q', 0},
      {VOLUME, "volume", 253, 'w', 253},       {VOLUME, "volume", 250, 'w', 255},
      {VOLUME, "music_volume", 100, 's', 105}, {VOLUME, "music_volume", 100, 'a', 95},
      {BOXCOLOURS, "boxr", 38, 'w', 43},       {BOXCOLOURS, "boxg", 38, 'a', 33},
      {BOXCOLOURS, "boxb", -1, 'x', 107},      {BOXCOLOURS, "boxb", -1, 'z', 97},
      {BOXCOLOURS, "boxb", 251, 'x', 251},
  };
  for (const Case& c : cases) {
    gc_interface_mode = c.mode;
    // Several rows share a setting, so the value of the row before has to go for -1 to mean
    // absent.
    client_config.erase(c.key);
    if (c.before >= 0) client_config.set(c.key, c.before);
    keys({letter(c.typed)});
    EXPECT_EQ(client_config.get_int(c.key), c.after) << c.key << " " << c.before << " " << c.typed;
  }
  // Five rows of the table are box colours, the refused step from 251 among them.
  EXPECT_GE(display_.count("load_box_colours"), 5);
  keys({ESC_KEY});
  EXPECT_EQ(gc_interface_mode, MENU);
}

TEST_F(MenuKeys, RemappingTakesAKeyAndUnbindsItsFormerAction) {
  const int get_key = keymap.get_key(KA_GET);
  // 0 means unbound, so Get must start with a real key for North to take it over below.
  ASSERT_NE(get_key, 0);
  gc_interface_mode = KEYS;
  keys({letter('1')});
  // State 3 is the wait for a key. A refused key leaves it there, an accepted one returns it to 0.
  EXPECT_EQ(input_state.key_remap_state, 3);
  keys({PAD5});
  EXPECT_TRUE(display_.said("Can't bind to " + standard_key_name(scan::PAD_5) +
                            " - hit another key or Esc to cancel."))
      << display_.transcript();
  // Shift is down while T arrives, and that is enough for the key to be refused.
  input_.hold(scan::LSHIFT);
  keys({make_key(scan::T, 'T')});
  input_.release(scan::LSHIFT);
  EXPECT_TRUE(display_.said("Can't bind to shift, alt or ctrl keys - hit another key or Esc to cancel."));
  EXPECT_EQ(input_state.key_remap_state, 3) << "still waiting";
  // A key serves one action at a time: North takes it and Get is left with 0.
  keys({make_key(get_key, 'g')});
  EXPECT_EQ(keymap.get_key(KA_NORTH), get_key);
  EXPECT_EQ(keymap.get_key(KA_GET), 0);
  EXPECT_TRUE(display_.said("North set to key [" + standard_key_name(get_key) + "]")) << display_.transcript();
  EXPECT_TRUE(display_.said("[Get] is now unbound!"));
  EXPECT_EQ(input_state.key_remap_state, 0);
  EXPECT_EQ(gc_interface_mode, KEYS);
}

TEST_F(MenuKeys, RemappingCancelUnbindResetAndDisabledActions) {
  gc_interface_mode = KEYS;
  // During the wait, Esc keeps the old binding, while Enter removes it.
  keys({letter('c'), ESC_KEY});  // Cast
  EXPECT_TRUE(display_.said("Skipped!"));
  EXPECT_NE(keymap.get_key(KA_CAST), 0);
  keys({letter('c'), ENTER_KEY});
  EXPECT_TRUE(display_.said("[Cast] is now unbound!"));
  EXPECT_EQ(keymap.get_key(KA_CAST), 0);
  // The reset asks first. Cast, unbound just above, shows the answer taken: n leaves it at 0 and y
  // gives it a key again.
  keys({letter('Z'), letter('n')});
  EXPECT_TRUE(display_.said("Are you sure you wish to reset your keymaps? (y/n)"));
  EXPECT_TRUE(display_.said("Nevermind."));
  EXPECT_EQ(keymap.get_key(KA_CAST), 0);
  keys({letter('Z'), letter('y')});
  EXPECT_TRUE(display_.said("Keymaps reset to default."));
  EXPECT_NE(keymap.get_key(KA_CAST), 0);

  // With the action disabled, b starts no wait, so the Esc below leaves the page instead of
  // skipping a binding.
  common_config.set("disable_keymap_9", 1);  // Buy
  keys({letter('b')});
  EXPECT_EQ(input_state.key_remap_state, 0) << "a disabled action takes no key";
  keys({ESC_KEY});
  EXPECT_EQ(gc_interface_mode, MENU);
}

TEST_F(MenuKeys, HelpScrollsAndSwitchesBetweenPictureAndText) {
  d.play_h = 600;
  d.viewing_help = true;
  gc_interface_mode = HELP;
  struct Case {
    int key, line, text_mode;
  };
  // The keys build on each other: a page moves by 60 and an arrow by 1, giving 60, 61, 60, 0 and
  // -60. The ? flips the text mode and leaves the line alone.
  const Case cases[] = {
      {make_key(scan::PGDN, 0), 60, 0}, {make_key(scan::DOWN, 0), 61, 0}, {make_key(scan::UP, 0), 60, 0},
      {make_key(scan::PGUP, 0), 0, 0},  {make_key(scan::PGUP, 0), -60, 0}, {make_key(scan::SLASH, '?'), -60, 1},
      {make_key(scan::SLASH, '?'), -60, 0},
  };
  for (const Case& c : cases) {
    keys({c.key});
    EXPECT_EQ(d.help_line, c.line) << "scrolling leaves clamping to the draw";
    EXPECT_EQ(d.help_text_mode, c.text_mode);
  }
  keys({ESC_KEY});
  EXPECT_FALSE(d.viewing_help);
  EXPECT_TRUE(display_.said("Done!"));
  EXPECT_EQ(gc_interface_mode, NORMAL);
}

TEST_F(MenuKeys, BookTurnsWithCommaStopArrowsAndPad) {
  d.open_book("x");
  // Set after open_book, so that there are three pages to turn whatever the text "x" came to.
  d.book_pages = 3;
  d.viewing_book = true;
  gc_interface_mode = BOOK;
  struct Case {
    int key, page;
  };
  // The keys run on from page 1. Pad 6 finds the last page and stays at 3, pad 4 finds the first
  // and stays at 1.
  const Case cases[] = {
      {make_key(scan::STOP, '.'), 2}, {make_key(scan::RIGHT, 0), 3}, {make_key(scan::PAD_6, 0), 3},
      {make_key(scan::COMMA, ','), 2}, {make_key(scan::LEFT, 0), 1},  {make_key(scan::PAD_4, 0), 1},
      {letter('x'), 1},
  };
  for (const Case& c : cases) {
    keys({c.key});
    EXPECT_EQ(d.book_page, c.page);
  }
  keys({ESC_KEY});
  EXPECT_FALSE(d.viewing_book);
  EXPECT_EQ(gc_interface_mode, NORMAL);
}

TEST_F(MenuKeys, MapClosesWithEscOrTheMapKeyOnly) {
  ASSERT_NE(keymap.get_key(KA_MAP), 0);
  // The map key is looked up because it can be remapped. It comes with character 0, so its scan
  // code alone must close the map.
  for (int key : {letter('x'), ESC_KEY, make_key(keymap.get_key(KA_MAP), 0)}) {
    d.viewing_map = true;
    gc_interface_mode = MAP;
    keys({key});
    const bool closes = key != letter('x');
    EXPECT_EQ(d.viewing_map, !closes) << key;
    EXPECT_EQ(gc_interface_mode, closes ? NORMAL : MAP) << key;
  }
  // Two of the three keys close the map; x must not add a call.
  EXPECT_EQ(display_.count("set_map_view off"), 2);
}

}  // namespace

namespace {

// The screen display's side of the views the client core opens: the book from the server's
// line, the level map, the menu's first page. None of these needs a screen.
TEST_F(MenuKeys, TheScreenDisplayOpensTheBookAndTheMapOnTheDisplayObject) {
  // This is the real screen display, not the fixture's scripted one, so the results are read from
  // the display object instead of from counted calls.
  ScreenDisplay screen;
  screen.open_book("A short book.");
  EXPECT_TRUE(d.viewing_book);
  EXPECT_EQ(d.book_text, "A short book.");
  EXPECT_EQ(d.book_page, 1);
  EXPECT_EQ(d.book_pages, 1);

  screen.set_map_view(true);
  EXPECT_TRUE(d.viewing_map);
  EXPECT_TRUE(screen.map_view_open());
  screen.set_map_view(false);
  EXPECT_FALSE(screen.map_view_open());

  d.menu_page = 4;
  screen.reset_menu();
  EXPECT_EQ(d.menu_page, 0);

  screen.show_help();
  EXPECT_TRUE(d.viewing_help);
  EXPECT_EQ(d.help_line, 0);
  // Moved off 0, so that the check after reset_viewers shows the scroll position going back too.
  d.help_line = 30;
  screen.reset_viewers();
  EXPECT_FALSE(d.viewing_help || d.viewing_book || d.viewing_map);
  EXPECT_EQ(d.help_line, 0);
}

}  // namespace
