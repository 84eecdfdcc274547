// The main menu: each page's text, and the page drawn over the darkened play area.
#include <algorithm>
#include <string>
#include <vector>

#include "client/keymap.h"
#include "common/config.h"
#include "display/allegro_api.h"
#include "display/menu_pages.h"
#include "display/translucent.h"
#include "tests/display/display_fixture.h"

namespace {

// Checks the menu in two stages: menu_page_text builds a page's title and lines from the
// configuration, the keymap and a MenuFacts, and main_menu draws the page chosen by menu_page onto
// a bitmap. MenuPages compares text alone; MainMenuDrawing compares pixels and needs a laid-out
// display first. Both classes reset the shared keymap before and after each test, so bindings
// cannot leak from one test to another.
class MenuPages : public DisplayTest {
 protected:
  MenuPages() { keymap.reset(); }
  ~MenuPages() override { keymap.reset(); }
  // Box colour, screen size, tile size and the offered rows of the resolution table, in the order
  // that the display and colour pages below show them.
  MenuFacts facts_{38, 38, 102, 1024, 768, 48, {0, 1, 2}};
};

TEST_F(MenuPages, FixedPagesAsTable) {
  client_config.set("volume", 128);
  client_config.set("music_volume", 3);
  struct Case {
    int page;
    std::string title;
    std::vector<std::string> lines;
  };
  // The '>' marks the size equal to the current one. Page 6 stands for a number without a page,
  // which yields an empty title and no lines.
  const Case cases[] = {
      {0, "Main Menu", {"h ) Help", "k ) Keys", "o ) Options", "d ) Display", "c ) Colours", "v ) Volume", "q ) Quit"}},
      {3,
       "Volume",
       {"Use Q/W to set sound volume & A/S to set music.", "Sound: 050 [#####-----]", "Music: 001 [----------]"}},
      {4,
       "Display Resolution",
       {"a)   800 x 600", "b) >1024 x 768", "c)  1100 x 680", "Current resolution: 1024 x 768", "Tile size: 48",
        "You can also change your resolution to almost anything by",
        "typing #res at the chat prompt (escape from this menu first).",
        "You can toggle in and out of fullscreen mode by hitting CTRL-F12."}},
      {5,
       "Colours",
       {"Use Q/W to set red component, A/S to set green, Z/X to set blue.", "Red:   014 [#---------]",
        "Green: 014 [#---------]", "Blue:  040 [####------]"}},
      {6, "", {}},
  };
  for (const Case& c : cases) {
    const MenuText t = menu_page_text(c.page, facts_);
    EXPECT_EQ(t.title, c.title) << c.page;
    EXPECT_EQ(t.lines, c.lines) << c.page;
  }
}

TEST_F(MenuPages, LevelsAsPercentAndBar) {
  // The percentage is level * 100 / 255 cut to a whole number, and the bar has one mark per full
  // ten: 25 gives 9 and an empty bar, 26 gives 10 and one mark. Levels outside 0..255 are held to
  // the nearest end.
  const std::pair<int, std::string> cases[] = {{0, "000 [----------]"}, {25, "009 [----------]"},
                                               {26, "010 [#---------]"}, {255, "100 [##########]"},
                                               {300, "100 [##########]"}, {-4, "000 [----------]"}};
  for (const auto& [level, text] : cases) EXPECT_EQ(menu_level(level), text) << level;
  client_config.set("volume", 999);
  EXPECT_EQ(menu_page_text(3, facts_).lines[1], "Sound: 100 [##########]") << "out of range counts as full";
}

TEST_F(MenuPages, OptionsShowOnOrOffBySectionAndLetter) {
  client_config.set("hide_bar", 1);  // kept inverted: option 0 is off
  client_config.set("music", 1);
  client_config.set("old_lighting", 0);
  const std::vector<std::string> lines = menu_page_text(1, facts_).lines;
  ASSERT_EQ(lines.size(), 34u) << "two headers and 32 options";
  EXPECT_EQ(lines[0], "Misc:");
  EXPECT_EQ(lines[1], "a ) off Health bar");
  EXPECT_EQ(lines[2], "b ) on  Music");
  // Looked up by its text, so the check does not depend on how many options the first section
  // holds.
  const auto display_header = std::find(lines.begin(), lines.end(), "Display:");
  ASSERT_NE(display_header, lines.end());
  EXPECT_EQ(*(display_header + 1), "p ) off Old Lighting") << "the first option of the display section";
  EXPECT_EQ(lines.back(), "S ) off Large statbox");
  for (auto it = lines.begin() + 1; it != display_header; ++it)
    EXPECT_EQ(it->find("Display"), std::string::npos) << *it;
}

TEST_F(MenuPages, KeysListLettersPaddedNamesAndLeaveOutDisabledActions) {
  common_config.set("disable_keymap_1", 1);
  const std::vector<std::string> lines = menu_page_text(2, facts_).lines;
  ASSERT_EQ(lines.size(), 31u) << "30 actions and the reset line";
  // Names are padded to the longest one so that the key names line up in a column.
  const int width = keymap.max_name_length();
  const std::string north = std::string("North") + std::string(static_cast<size_t>(width) - 5, ' ');
  EXPECT_EQ(lines[0], "1) " + north + " " + keymap.key_name(KA_NORTH, false));
  // The letter belongs to the action and not to its place in the list: leaving out an action makes
  // a gap, and the later letters do not move up.
  EXPECT_EQ(lines[1].substr(0, 3), "3) ") << "Northeast is disabled";
  EXPECT_EQ(lines[7].substr(0, 12), "a) Activate ");
  EXPECT_EQ(lines[29].substr(0, 6), "w) Use");
  EXPECT_EQ(lines[30], "Z) reset to default keymaps");
}

class MainMenuDrawing : public DisplayTest {
 protected:
  MainMenuDrawing() { keymap.reset(); }
  ~MainMenuDrawing() override { keymap.reset(); }
};

TEST_F(MainMenuDrawing, DarkensThePlayAreaThenWritesThePage) {
  Display& disp = laid_out(1024, 768);
  ASSERT_TRUE(disp.back_bmp && disp.scratch_bmp);
  const int ground = makecol(200, 100, 50);
  for (int page : {0, 2}) {
    clear_to_color(disp.back_bmp, ground);
    disp.menu_page = page;
    disp.main_menu(disp.back_bmp);

    // What the page should look like, drawn straight onto a copy.
    BITMAP* want = create_bitmap(disp.back_bmp->w, disp.back_bmp->h);
    clear_to_color(want, ground);
    translucent_rectfill(want, 0, 0, disp.panel_x, disp.view_h, disp.col_black, 120);
    // Default facts are enough only because the text of pages 0 and 2 does not depend on them; the
    // display or colour page would not match here.
    const MenuText t = menu_page_text(page, MenuFacts{});
    // A background of -1 makes the text transparent, so the darkened ground shows between the
    // strokes. The underline has one '=' per character of the title.
    textout_ex(want, font, t.title.c_str(), 20, 20, disp.col_white, -1);
    textout_ex(want, font, std::string(t.title.size(), '=').c_str(), 20, 30, disp.col_white, -1);
    for (size_t i = 0; i < t.lines.size(); ++i)
      textout_ex(want, font, t.lines[i].c_str(), 20, 50 + 10 * static_cast<int>(i), disp.col_white, -1);

    int differing = 0;
    for (int y = 0; y < want->h; ++y)
      for (int x = 0; x < want->w; ++x) differing += getpixel(want, x, y) != getpixel(disp.back_bmp, x, y);
    EXPECT_EQ(differing, 0) << "page " << page;
    // Each channel keeps 135/255 of its value, cut to a whole number: 200 gives 105, 100 gives 52
    // and 50 gives 26. The point lies inside the 792 x 673 play area and clear of the text.
    EXPECT_EQ(rgb_at(disp.back_bmp, 600, 600), (Rgb{105, 52, 26})) << "darkened at level 120";
    EXPECT_EQ(rgb_at(disp.back_bmp, disp.panel_x + 5, 5), (Rgb{200, 100, 50})) << "the side panel is not darkened";
    destroy_bitmap(want);
  }
}

// At 800 x 600 the play area is 568 wide: every page's text stays left of the side
// panel (a line too long for it is carried over to the next) and every page shows.
TEST_F(MainMenuDrawing, TextStaysInThePlayAreaAtTheSmallestSize) {
  Display& disp = laid_out(800, 600);
  ASSERT_TRUE(disp.back_bmp && disp.scratch_bmp);
  const int ground = makecol(200, 100, 50);
  for (int page = 0; page < 12; ++page) {
    const MenuText t = menu_page_text(page, MenuFacts{});
    // Numbers without a page have no title, so the loop can run past the last page.
    if (t.title.empty()) continue;
    // Cleared for each page, otherwise the darkening would build up and text left by an earlier
    // page could satisfy the white count.
    clear_to_color(disp.back_bmp, ground);
    disp.menu_page = page;
    disp.main_menu(disp.back_bmp);
    int outside = 0, white_inside = 0;
    for (int y = 0; y < disp.view_h; ++y)
      for (int x = 0; x < disp.back_bmp->w; ++x) {
        const int c = getpixel(disp.back_bmp, x, y);
        // Right of the play area a single changed pixel is a failure, be it text or darkening. To
        // the left, white pixels prove that text was drawn, since neither the ground nor its
        // darkened shade is white.
        if (x >= disp.panel_x) outside += c != ground;
        else white_inside += c == disp.col_white;
      }
    EXPECT_EQ(outside, 0) << "page " << page;
    EXPECT_GT(white_inside, 0) << "page " << page;
  }
}

}  // namespace
