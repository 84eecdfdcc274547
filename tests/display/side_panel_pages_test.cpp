// The side panel's pages: the status letters, experience and level-up state refreshed on
// every call, the empty panel, the player sheet's lines and colours, and page stepping.
#include <string>
#include <vector>

#include "client/combat_totals.h"
#include "client/hotkeys.h"
#include "client/keymap.h"
#include "client/local_player.h"
#include "client/registry/party.h"
#include "client/object_lists.h"
#include "client/server_rules.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "display/allegro_api.h"
#include "display/side_panel.h"
#include "tests/display/display_fixture.h"
#include "world/creatures/health.h"
#include "world/creatures/player.h"

namespace {

// Shared ground for the panel tests: the constructor puts the globals the panel reads into a plain
// state, a living level 1 player with no statuses, spells or orbs, so a test sets just the values
// it is about. Panel and back buffer are real bitmaps, which lets tests read back single pixels.
class SidePanel : public DisplayTest {
 protected:
  SidePanel() {
    // Health number values of zero mean the status is absent, so the status letters start out
    // empty.
    for (int hn = 0; hn < MAXHEALTHNUMS; ++hn) me.set_health(hn, 0);
    me.hp = 10;
    me.hunger = 500;
    me.xp = 0;
    me.lvl = 1;
    me.stat_orbs = 0;
    me.remort_level = 0;
    me.str = me.dex = me.intel = 10;
    me.known_spells.clear();
    server_rules = ServerRules();
    PLAYER_LEVELS = false;
    in_game = true;
    attack_figures.reset();
    // Statistics are numbered from 1 in this order, so 1 is strength. The names are lower case
    // here, while the sheet lines are expected with a capital, as in "Strength:".
    sc.stat_names = {"strength", "dexterity", "intelligence"};
    // The layout may have made some of the frame's bitmaps already.
    if (!disp.statbox_bmp) disp.statbox_bmp = create_bitmap(STATBOX_W, STATBOX_H);
    if (!disp.back_bmp) disp.back_bmp = create_bitmap(1024, 768);
    // Three different components, so a mixed-up channel would show when pixels are compared, and
    // blue is the largest, which gives the fading band the most steps to measure.
    disp.box_col = makecol(40, 60, 80);
  }
  // The pointers must go back to null after the bitmaps are destroyed, because the constructor
  // makes a bitmap just where it finds a null pointer and would otherwise take up a dead one. The
  // inventory is emptied by hand since it has no SavedGlobal below.
  ~SidePanel() override {
    inventory.clear();
    destroy_bitmap(disp.statbox_bmp);
    destroy_bitmap(disp.back_bmp);
    disp.statbox_bmp = disp.back_bmp = nullptr;
  }

  // The sheet line that begins with `prefix`, or an empty line.
  Display::PanelLine sheet_line(const std::string& prefix) {
    // The sheet is built anew on each call, so the result follows whatever the test has changed
    // since the last one. The first match wins, and rfind from position 0 matches at the start of
    // the text and nowhere else.
    for (const Display::PanelLine& line : disp.player_sheet_lines()) {
      if (line.text.rfind(prefix, 0) == 0) return line;
    }
    // A line that is missing and a line that is there but blank both give an empty text, so a test
    // comparing with "" accepts either.
    return {};
  }

  // Member initialisers run before the constructor body, so these take the globals as they were
  // before the body overwrites them. A test that changes a further global needs its own entry here
  // or must put it back itself.
  SavedGlobal<Player> me_{me};
  SavedGlobal<ServerRules> rules_{server_rules};
  SavedGlobal<bool> levels_{PLAYER_LEVELS};
  SavedGlobal<bool> in_game_{in_game};
  SavedGlobal<AttackFigures> attacks_{attack_figures};
  // Declared last, so the display is laid out after the globals above have been taken, yet before
  // the constructor body, which already uses it.
  Display& disp = laid_out(1024, 768);
};

// A status gets its letter for any value but zero, negative ones included. Letters are not merged:
// 46 and 48 both give "f" and so read "ff".
TEST_F(SidePanel, StatusLettersFollowTheHealthNumbers) {
  struct Case {
    std::vector<std::pair<int, int>> statuses;
    std::string letters;
  };
  // In the last case the statuses are set in the order 61, 2, 33, 12 but read out as 2, 12, 33,
  // 61, which gives "B@-w".
  const Case cases[] = {
      {{}, ""},
      {{{HN_POISONED, 5}}, "P"},
      {{{HN_BLIND, -1}}, "B"},  // present without a time limit
      {{{10, 7}, {26, 3}, {62, 1}}, ""},  // statuses without a letter
      {{{46, 1}, {48, 1}}, "ff"},
      {{{52, 1}, {58, 1}}, "**"},
      {{{61, 1}, {2, 5}, {33, 2}, {12, 1}}, "B@-w"},  // in health-number order
  };
  for (const Case& c : cases) {
    // All numbers are cleared first, or the statuses of the previous case would add their letters
    // to this one.
    for (int hn = 0; hn < MAXHEALTHNUMS; ++hn) me.set_health(hn, 0);
    for (auto [hn, value] : c.statuses) me.set_health(hn, value);
    EXPECT_EQ(status_letters_of(me), c.letters) << c.letters;
  }
}

// Checks when the level-up flag is set, cleared or left alone by a refresh, and then the
// percentage towards the next level.
TEST_F(SidePanel, ExperienceAndLevelUpState) {
  int16_t level_of_5000 = 0;
  float percent_of_5000 = 0;
  // The level that 5000 experience gives is computed, not written down, so the cases below can
  // stand just under, at or above it without depending on the level table.
  xp_to_level(5000, level_of_5000, percent_of_5000);
  // The cases use one level less than this and also level 1 as levels already passed, so the
  // computed level has to leave room below it.
  ASSERT_GT(level_of_5000, 2);
  // `before` is the flag going into the refresh and `ready` the flag expected after it.
  struct Case {
    const char* label;
    bool levels;
    int xp, lvl, orbs, level_up_orbs, max_level, remort_step, remort_level;
    bool before, ready;
  };
  // A highest level of 0 sets no limit: the third case has level 2 or more and is still ready.
  // Unspent stat orbs make the player ready even with no experience or at the highest level, but
  // not when level_up_orbs is 0. In the remort case a step of 1 times 2 remorts takes 2 off the
  // bar, so a player one level above what 5000 gives counts as one below it and is ready.
  const Case cases[] = {
      {"levels off keeps a set flag", false, 5000, 1, 1, 1, 0, 0, 0, true, true},
      {"levels off keeps a clear flag", false, 5000, 1, 1, 1, 0, 0, 0, false, false},
      {"experience past the level", true, 5000, level_of_5000 - 1, 0, 1, 0, 0, 0, false, true},
      {"experience at the level", true, 5000, level_of_5000, 0, 1, 0, 0, 0, true, false},
      {"no orbs to raise with", true, 5000, 1, 3, 0, 0, 0, 0, true, false},
      {"unspent stat orbs", true, 0, 1, 2, 1, 0, 0, 0, false, true},
      {"at the highest level", true, 5000, 1, 0, 1, 1, 0, 0, true, false},
      {"at the highest level with orbs", true, 5000, 5, 1, 1, 5, 0, 0, false, true},
      {"remorts lower the bar", true, 5000, level_of_5000 + 1, 0, 1, 0, 1, 2, false, true},
  };
  for (const Case& c : cases) {
    PLAYER_LEVELS = c.levels;
    me.xp = c.xp;
    me.lvl = static_cast<short>(c.lvl);
    me.stat_orbs = c.orbs;
    me.remort_level = c.remort_level;
    server_rules.level_up_orbs = c.level_up_orbs;
    server_rules.max_level = c.max_level;
    server_rules.remort_step = c.remort_step;
    // Starting from a chosen value tells a flag that was worked out from one that was left as it
    // stood, which is what the two cases with levels off are about.
    disp.level_up_ready = c.before;
    disp.refresh_player_status();
    EXPECT_EQ(disp.level_up_ready, c.ready) << c.label;
  }
  // The first level spans 200 experience, so 150 is 75 percent, just as 100 gives 50 percent in
  // the next test.
  me.xp = 150;
  disp.refresh_player_status();
  EXPECT_FLOAT_EQ(disp.xp_percent, 75.0f);
}

// With a list open on the panel, playerstats must not paint over it, but the letters, the flag and
// the percentage still have to be current.
TEST_F(SidePanel, AListOnThePanelLeavesThePictureButRefreshesTheState) {
  // A colour set on both bitmaps beforehand, so that any drawing or copying at the sampled points
  // would show as a change.
  const int old = makecol(9, 9, 9);
  clear_to_color(disp.statbox_bmp, old);
  clear_to_color(disp.back_bmp, old);
  // A display other than 0 means that a list has taken the panel's place.
  disp.curr_display = 1;
  PLAYER_LEVELS = true;
  server_rules.level_up_orbs = 1;
  me.stat_orbs = 1;
  me.xp = 100;
  me.set_health(HN_HIDING, 1);
  EXPECT_EQ(disp.playerstats(disp.back_bmp), 0);
  EXPECT_EQ(disp.status_letters, "h");
  EXPECT_TRUE(disp.level_up_ready);
  EXPECT_FLOAT_EQ(disp.xp_percent, 50.0f);
  for (auto [x, y] : {std::pair{0, 0}, {100, 100}, {231, 448}}) EXPECT_EQ(getpixel(disp.statbox_bmp, x, y), old);
  EXPECT_EQ(getpixel(disp.back_bmp, disp.panel_x + 100, disp.panel_y + 100), old);
}

// With in_game false the panel is its bare background: black edge, box colour and fading band,
// with no text at the sampled points.
TEST_F(SidePanel, BeforeTheWorldIsEnteredThePanelIsEmpty) {
  in_game = false;
  clear_to_color(disp.back_bmp, makecol(9, 9, 9));
  disp.playerstats(disp.back_bmp);
  // The same colour the fixture gave to disp.box_col.
  const Rgb box{40, 60, 80};
  // The black left edge, two pixels wide, all the way down.
  for (int y : {0, 200, 448}) {
    EXPECT_EQ(rgb_at(disp.statbox_bmp, 0, y), (Rgb{0, 0, 0}));
    EXPECT_EQ(rgb_at(disp.statbox_bmp, 1, y), (Rgb{0, 0, 0}));
  }
  // Below the fading band and to the right of the edge only the box colour.
  for (int y = 32; y < STATBOX_H; y += 7) {
    // The steps of 7 and 5 sample the area instead of reading every pixel, and ASSERT stops at the
    // first wrong one so a broken background does not print thousands of failures.
    for (int x = 2; x < STATBOX_W; x += 5) ASSERT_EQ(rgb_at(disp.statbox_bmp, x, y), box) << x << "," << y;
  }
  // The band darkens the top rows, the first most, fading to nothing.
  const Rgb top = rgb_at(disp.statbox_bmp, 100, 0), mid = rgb_at(disp.statbox_bmp, 100, 16),
            low = rgb_at(disp.statbox_bmp, 100, 31);
  // Blue is compared because it is the strongest part of the box colour. The last row of the band,
  // 31, may already equal the box colour, hence the weaker check there.
  EXPECT_LT(top.b, mid.b);
  EXPECT_LT(mid.b, low.b);
  EXPECT_LE(low.b, box.b);
  EXPECT_LT(top.b, box.b);
  // The panel is copied into the back buffer at its place; elsewhere nothing else.
  EXPECT_EQ(rgb_at(disp.back_bmp, disp.panel_x + 100, disp.panel_y + 200), box);
  EXPECT_EQ(rgb_at(disp.back_bmp, disp.panel_x, disp.panel_y + 200), (Rgb{0, 0, 0}));
  // One pixel left of the panel the buffer keeps its fill, so the copy does not spill over its
  // edge.
  EXPECT_EQ(rgb_at(disp.back_bmp, disp.panel_x - 1, disp.panel_y + 200), (Rgb{9, 9, 9}));
  // A redraw without the back buffer copies nothing.
  clear_to_color(disp.back_bmp, makecol(9, 9, 9));
  // A null target still redraws the panel bitmap; the buffer was refilled just before, so a copy
  // would be seen.
  disp.playerstats(nullptr);
  EXPECT_EQ(rgb_at(disp.back_bmp, disp.panel_x + 100, disp.panel_y + 200), (Rgb{9, 9, 9}));
}

// The trained value and what its modifiers make of it: lowered "-" in light green, raised
// "+" in red.
TEST_F(SidePanel, StatisticLinesShowTheDifferenceFromTheBase) {
  // `value` is the trained statistic and `base` what is left of it after the modifiers, so a base
  // below the value counts as lowered.
  struct Case {
    int stat;
    float value;
    int base, stat_cap;
    std::string text;
    bool raised, lowered;
  };
  // The difference is taken from the value without its fraction: 14.6 against 12 gives 14 - 12 =
  // 2, and 10.9 against 10 gives none. A statistic cap above 0 brings the decimal into the shown
  // value, "14.6-2", but leaves the difference at 2. The text is padded to 27 characters, so the
  // figures end in the same column.
  const Case cases[] = {
      {1, 14.6f, 12, 0, "Strength:              14-2", false, true},
      {1, 14.6f, 12, 40, "Strength:            14.6-2", false, true},
      {2, 9.0f, 11, 0, "Dexterity:              9+2", true, false},
      {3, 10.9f, 10, 0, "Intelligence:            10", false, false},
  };
  for (const Case& c : cases) {
    server_rules.stat_cap = c.stat_cap;
    const Display::PanelLine line = stat_sheet_line(disp, c.stat, c.value, c.base);
    EXPECT_EQ(line.text, c.text);
    EXPECT_EQ(line.colour, c.raised ? disp.col_red : c.lowered ? disp.col_light_green : disp.col_white) << c.text;
  }
}

// Goes through the sheet one condition at a time. The state builds up from step to step, so the
// order of the blocks matters: the player stays blind from the location check on.
TEST_F(SidePanel, SheetLinesFollowWhatThePlayerKnowsAndCarries) {
  // The configured currency name is the label of the money line, and the amount is the number
  // carried, here 37.
  common_config.set("currency", "Gold");
  inventory.add(Item(0x100), 37);
  EXPECT_EQ(sheet_line("Gold:").text, "Gold:                    37");
  // Time and place only with the items that tell them; a blind player sees neither.
  disp.time_known = disp.position_known = false;
  EXPECT_EQ(sheet_line("Time:").text, "");
  EXPECT_EQ(sheet_line("Location:").text, "");
  disp.time_known = disp.position_known = true;
  me.x = 12;
  me.y = 34;
  EXPECT_EQ(sheet_line("Location:").text, "Location:" + std::string(11, ' ') + "12' 34\"");
  EXPECT_NE(sheet_line("Time:").text, "");
  // Blindness overrides the two known flags, which are both still true here.
  me.set_health(HN_BLIND, 1);
  EXPECT_EQ(sheet_line("Location:").text, "");
  EXPECT_EQ(sheet_line("Time:").text, "");
  // Damage per second over the recent attacks.
  EXPECT_EQ(sheet_line("DPS:").text, "DPS:" + std::string(22, ' ') + "0");
  // The damage adds up to 40 and the intervals to 2000 ms, so 40 over 2 seconds is 20 per second.
  // With no attacks recorded the line above shows 0 and does not divide by nothing.
  attack_figures.damage = {30, 10};
  attack_figures.interval_ms = {1500, 500};
  EXPECT_EQ(sheet_line("DPS:").text, "DPS:" + std::string(21, ' ') + "20");
  // Experience lines with levels on.
  PLAYER_LEVELS = true;
  // Flag and percentage are set by hand because building the sheet lines takes them as they are;
  // the experience is still 0, yet 42.7 is shown, cut down to 42%.
  disp.level_up_ready = true;
  disp.xp_percent = 42.7f;
  EXPECT_EQ(sheet_line("Level up!").colour, disp.col_sky_blue);
  EXPECT_EQ(sheet_line("XP to level:").text, "XP to level:            42%");
  // The player is level 1, so a highest level of 1 leaves nothing to reach and the line goes away.
  server_rules.max_level = 1;
  EXPECT_EQ(sheet_line("XP to level:").text, "");
  // The dead are told so under the name.
  me.hp = 0;
  EXPECT_EQ(disp.player_sheet_lines()[3].text, "     DEAD");
  // Before the world is entered every line is empty.
  in_game = false;
  for (const Display::PanelLine& line : disp.player_sheet_lines()) EXPECT_EQ(line.text, "");
}

// Pages run from 0 to 7 and wrap at both ends. Page 5, the second page of spells, is passed over
// until there are more than 42 spells, and page 3 unless old_style_skills is on.
TEST_F(SidePanel, PageSteppingSkipsUnreachablePages) {
  struct Case {
    int spells;
    bool old_skills, backwards;
    int from, to;
  };
  const Case cases[] = {
      {42, false, false, 4, 6}, {43, false, false, 4, 5}, {43, false, false, 5, 6}, {42, false, true, 6, 4},
      {43, false, true, 6, 5},  {42, false, false, 2, 4}, {42, true, false, 2, 3},  {42, false, true, 4, 2},
      {42, true, true, 4, 3},   {42, false, false, 7, 0}, {42, false, true, 0, 7},  {42, false, false, 0, 1},
  };
  for (const Case& c : cases) {
    // What the spells are makes no difference to the stepping, just how many are known, so a list
    // of zeros is enough.
    me.known_spells.assign(static_cast<size_t>(c.spells), 0);
    client_config.set("old_style_skills", c.old_skills ? "1" : "0");
    disp.statbox_page = c.from;
    disp.cycle_statbox_page(c.backwards);
    EXPECT_EQ(disp.statbox_page, c.to) << c.spells << " spells, from " << c.from << (c.backwards ? " back" : "");
  }
}

// Six skills, the fourth and fifth the armour skills.
class SkillsPage : public SidePanel {
 protected:
  SkillsPage() {
    sc.skills.clear();
    for (const char* name : {"Swords", "Axes", "Magic", "Heavy armour", "Unarmoured", "Fishing"}) {
      skill_struct s;
      s.name = name;
      sc.skills.push_back(s);
    }
    // The armour skills are found through these settings, which hold positions in the skill list
    // counted from 0: 3 is "Heavy armour" and 4 is "Unarmoured".
    common_config.set("skill_SK_ARMOUR_HEAVY", "3");
    common_config.set("skill_SK_ARMOUR_UNARMOURED", "4");
    armour_scales_with_skill = false;
    for (float& v : me.skills) v = 0;
    for (float& v : me.skill_bonus) v = 0;
  }
  SavedGlobal<bool> armour_{armour_scales_with_skill};
};

// The order goes by the skill with its bonus added. Axes come to 35 + 5 = 40; Magic, as high as
// Swords and Fishing before its bonus, falls to 17.25 and so stands after both, although its
// number is lower than that of Fishing.
TEST_F(SkillsPage, SkillsHighestFirstWithoutZeroOrArmour) {
  me.skills[0] = 20.25f;
  me.skills[1] = 35;
  me.skills[2] = 20.25f;
  me.skills[3] = 50;       // armour
  me.skills[4] = 0;        // never listed
  me.skills[5] = 20.25f;   // as high as swords: the lower number comes first
  me.skill_bonus[1] = 5;  // raised by a bonus
  me.skill_bonus[2] = -3;  // lowered
  std::vector<Display::PanelLine> lines = disp.skills_page_lines();
  // The page has a fixed length of 44 lines, and the unused ones are blank so that the total stays
  // at the bottom.
  ASSERT_EQ(lines.size(), 44u);
  EXPECT_EQ(lines[0].text, "Skills ... ");
  EXPECT_EQ(lines[1].text, std::string(26, ' ') + "%");
  EXPECT_EQ(lines[2].text, "Axes                   40.0");
  EXPECT_EQ(lines[2].colour, disp.col_green);
  EXPECT_EQ(lines[3].text, "Swords                 20.2");
  EXPECT_EQ(lines[3].colour, disp.col_white);
  EXPECT_EQ(lines[4].text, "Fishing                20.2");
  EXPECT_EQ(lines[5].text, "Magic                  17.2");
  EXPECT_EQ(lines[5].colour, disp.col_red);
  for (int n = 6; n < 43; ++n) EXPECT_EQ(lines[static_cast<size_t>(n)].text, "") << n;
  EXPECT_EQ(lines[43].text.rfind("Total:", 0), 0u);

  // Armour skills listed when armour scales with them; the selective cap greys the rest.
  armour_scales_with_skill = true;
  server_rules.selective_cap = true;
  server_rules.skill_cap = 300;
  sc.skills[0].selective_cap = true;
  lines = disp.skills_page_lines();
  EXPECT_EQ(lines[2].text, "Heavy armour           50.0");
  EXPECT_EQ(lines[2].colour, disp.col_grey);
  EXPECT_EQ(lines[4].colour, disp.col_white);  // swords, a capped skill
  // The total moves up one line to make room for the capped sum and its limit on the last line.
  EXPECT_EQ(lines[42].text.rfind("Total:", 0), 0u);
  EXPECT_EQ(lines[43].text.rfind("Capped:", 0), 0u);
  EXPECT_NE(lines[43].text.find("/300"), std::string::npos);
}

// Spells in two schools over several circles.
class SpellsPage : public SidePanel {
 protected:
  // Three skills make the school numbers 0 to 2 valid. The spell table starts empty so that spells
  // are numbered in the order a test adds them.
  SpellsPage() {
    sc.skills.assign(3, skill_struct{});
    spells.rows.clear();
    common_config.set("casting_failure", "0");
  }
  // Adds a row to the spell table and, if `known`, gives its number to the player. Rows that are
  // not known still take a number, so later spells move up by one.
  void add_spell(const std::string& name, int school, int circle, bool known) {
    spell_struct row;
    row.name = name;
    row.skill = school;
    row.circle = circle;
    spells.rows.push_back(row);
    if (known) me.known_spells.push_back(static_cast<int>(spells.rows.size()) - 1);
  }
};

TEST_F(SpellsPage, OrderedBySchoolThenCircleThenNumber) {
  add_spell("Heal", 2, 1, true);
  add_spell("Bolt", 1, 3, true);
  add_spell("Spark", 1, 1, true);
  add_spell("Unknown", 1, 0, false);
  add_spell("Kick", -1, 0, true);
  add_spell("A very long ability name indeed", 1, 1, true);
  // Kick with school -1 comes first, then school 1 with Spark and the long name both in circle 1,
  // ordered by number, then Bolt in circle 3, and last Heal in school 2. Number 3 is not known and
  // is left out.
  EXPECT_EQ(known_spells_in_page_order(), (std::vector<int>{4, 2, 5, 1, 0}));
  const std::vector<Display::PanelLine> lines = disp.spells_page_lines(false);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1].text, std::string(24, ' ') + "lvl");
  EXPECT_EQ(lines[2].text, "Kick                      0");
  // The name is cut to 23 characters, which keeps the level in the last of the 27 columns.
  EXPECT_EQ(lines[4].text, "A very long ability nam   1");
}

TEST_F(SpellsPage, TheSecondPageStartsAtTheFortyThird) {
  // Same school and circle for all, so the number alone decides the order and S42, the
  // forty-third, is the one left for the second page.
  for (int n = 0; n < 43; ++n) add_spell("S" + std::to_string(n), 0, 0, true);
  EXPECT_EQ(disp.spells_page_lines(false).size(), 44u);  // 42 spells under the two heading lines
  const std::vector<Display::PanelLine> more = disp.spells_page_lines(true);
  ASSERT_EQ(more.size(), 3u);
  EXPECT_EQ(more[2].text.rfind("S42 ", 0), 0u);
}

class KeyBindsPage : public SidePanel {
 protected:
  // Unbound is -1 for a spell, since 0 is a valid spell number, and item code 0 for an item. The
  // key map is set to its default because the second page shows its actions.
  KeyBindsPage() {
    for (int slot = 0; slot < MAX_BINDS; ++slot) {
      me.spell_binds[slot] = -1;
      me.item_binds[slot] = Item(0);
    }
    keymap = Keymap();
    spells.rows.assign(3, spell_struct{});
    spells.rows[2].name = "Fireball";
    spells.rows[2].skill = 0;
  }
  SavedGlobal<Keymap> keymap_{keymap};
};

TEST_F(KeyBindsPage, SpellBeforeItemBeforeKeyAction) {
  me.spell_binds[1] = 2;
  me.item_binds[1] = Item(100);  // the spell wins
  me.item_binds[2] = Item(-1);   // no item
  std::vector<Display::KeyBindLine> lines = disp.key_binds_page_lines(1);
  // Two heading lines, slots 0 to 17, an empty line, two lines of shortcut heading and eight
  // shortcuts. A slot on this page is therefore found at line slot + 2.
  ASSERT_EQ(lines.size(), 2u + 18u + 1u + 2u + 8u);
  EXPECT_EQ(lines[0].text, "Key Binds ...");
  EXPECT_EQ(lines[2].slot, 0);
  EXPECT_EQ(lines[2].text, "");
  EXPECT_EQ(lines[3].text, "Fireball");
  EXPECT_EQ(lines[3].colour, disp.get_school_colour(2));
  EXPECT_EQ(lines[4].text, "");  // neither spell nor item nor key action
  EXPECT_EQ(lines[19].slot, 17);  // F8 ends the slots
  EXPECT_EQ(lines[21].text, "Shortcuts ...");
  EXPECT_EQ(lines.back().text.rfind("F8=", 0), 0u);

  lines = disp.key_binds_page_lines(2);
  EXPECT_EQ(lines[0].text, "More Key Binds ...");
  EXPECT_EQ(lines[2].slot, 18);
  // The letter Z carries the key map's action when no spell or item is bound to it.
  EXPECT_EQ(lines[2 + 25].text, "Stats");
  me.item_binds[43] = Item(100);
  // The page is built again for this check; `lines` still holds the version from before the item
  // was bound.
  EXPECT_NE(disp.key_binds_page_lines(2)[2 + 25].text, "Stats");
  // The keypad plus ends the page; slots 57-59 are not shown.
  ASSERT_EQ(lines.size(), 2u + 39u + 1u);
  // Slots 18 to 56 are 39 lines, and one more line closes the page, so the last slot is the last
  // line but one.
  EXPECT_EQ(lines[lines.size() - 2].slot, 56);
  EXPECT_EQ(hotkey_slot_label(56), "+");
}

// Reads the bars pixel by pixel. The first argument of draw_party_rows is the starting line, the
// second the number of rows allowed.
TEST_F(SidePanel, PartyRowsWithClampedBarsAndTheRowLimit) {
  party::clear();
  party_member own, other;
  // The same id as the player makes this the player's own entry.
  own.id = me.id = 7;
  own.name = "Ada[Clan]";
  own.health = 150;
  own.mana = 50;
  other.id = 8;
  other.name = "Bo";
  other.health = -5;
  other.mana = 100;
  party::update(own, false);
  party::update(other, false);
  // Filled with the box colour first, so a pixel that still has it was not drawn on.
  clear_to_color(disp.statbox_bmp, disp.box_col);
  disp.draw_party_rows(20, 1);
  const int y = 10 * 20 + 12;
  EXPECT_EQ(getpixel(disp.statbox_bmp, 128 + 95, y - 5), disp.col_red);  // 150% drawn as 100%
  // Half mana is filled at 47 pixels but no longer at 49, while a full bar still reaches 95.
  EXPECT_EQ(getpixel(disp.statbox_bmp, 128 + 47, y - 1), disp.col_blue);
  EXPECT_EQ(getpixel(disp.statbox_bmp, 128 + 49, y - 1), disp.box_col);
  // The name without its clan tag, in the own entry's colour (the figures stand over the bars).
  EXPECT_TRUE(holds_texts(disp.statbox_bmp, 9, y - 7, 100, 8, disp.box_col, {{9, y - 7, "Ada (1)", disp.col_light_green}}));
  // The row limit leaves the second member out.
  EXPECT_EQ(getpixel(disp.statbox_bmp, 128, y + 10 - 1), disp.box_col);
  disp.draw_party_rows(20, 2);
  EXPECT_EQ(getpixel(disp.statbox_bmp, 128 + 95, y + 10 - 1), disp.col_blue);
  EXPECT_EQ(getpixel(disp.statbox_bmp, 129, y + 10 - 5), disp.box_col);  // no health left
  party::clear();
}

TEST_F(SidePanel, ThePartyStartsTwoLinesBelowTheSheet) {
  (void)disp.player_sheet_lines();
  // The position is worked out while the sheet lines are built, which is why the call above is
  // made and its result dropped.
  EXPECT_EQ(disp.party_first_line, 25);
  server_rules.permadeath_on = true;
  server_rules.stat_cap = 40;
  PLAYER_LEVELS = true;
  disp.level_up_ready = true;
  disp.time_known = true;
  (void)disp.player_sheet_lines();
  // The settings turned on above add seven lines to the sheet between them, and the party moves
  // down with it from 25 to 32.
  EXPECT_EQ(disp.party_first_line, 25 + 1 + 4 + 1 + 1);
}

TEST_F(SidePanel, PerksPageListsPerksEquipmentAndSigils) {
  for (auto& perk : me.perks) perk = false;
  // With all equipment and sigil slots empty, the line numbers below depend on the perks alone.
  me.weapon = me.shield = me.hat = me.armour = me.gloves = me.belt = me.trousers = me.boots = Item(0);
  me.ring1 = me.ring2 = me.amulet = me.ammo = me.sigil1 = me.sigil2 = me.sigil3 = Item(0);
  std::vector<Display::PanelLine> lines = disp.perks_page_lines();
  EXPECT_EQ(lines[0].text, "Perks ... ");
  EXPECT_EQ(lines[3].text, "Equipped ... ");
  EXPECT_EQ(lines[18].text, "Sigils ... ");
  EXPECT_EQ(lines[20].text, "None.");  // where the first sigil would stand
  // Two perks take two lines, so the headings below them move down by two: "Equipped" from 3 to 5
  // and "Sigils" from 18 to 20.
  me.perks[1] = me.perks[17] = true;
  // The unidentified bit is joined on as unsigned and the result cast back, because the item takes
  // a signed code.
  me.sigil2 = Item(static_cast<int32_t>(100u | ITEM_BIT_UNIDENTIFIED));
  lines = disp.perks_page_lines();
  EXPECT_EQ(lines[2].text, "Dual wield");
  EXPECT_EQ(lines[3].text, "Vampire");
  EXPECT_EQ(lines[5].text, "Equipped ... ");
  EXPECT_EQ(lines[20].text, "Sigils ... ");
  EXPECT_EQ(lines[22].colour, disp.col_orange);  // the sigil's name, after an empty line
  EXPECT_EQ(lines[23].text, "unidentified");
  for (int n = 24; n < 44; ++n) EXPECT_EQ(lines[static_cast<size_t>(n)].text, "") << n;
}

TEST_F(SidePanel, PerksPageListsAnIdentifiedSigilsProperties) {
  for (auto& perk : me.perks) perk = false;
  me.weapon = me.shield = me.hat = me.armour = me.gloves = me.belt = me.trousers = me.boots = Item(0);
  me.ring1 = me.ring2 = me.amulet = me.ammo = me.sigil1 = me.sigil2 = me.sigil3 = Item(0);
  me.sigil1 = make_code(100, 0, MP_MAGIC_RESISTANCE, 5);
  // Without an enchantment there would be no property line to look for, so the test stops here if
  // the code does not carry one.
  ASSERT_TRUE(wl.is_enchanted(me.sigil1));
  // The same sigil with the unidentified bit: its property must stay hidden behind "unidentified"
  // while the first sigil shows it.
  me.sigil2 = Item(static_cast<int32_t>(static_cast<uint32_t>(me.sigil1.code) | ITEM_BIT_UNIDENTIFIED));
  const std::vector<Display::PanelLine> lines = disp.perks_page_lines();
  EXPECT_EQ(lines[18].text, "Sigils ... ");
  EXPECT_EQ(lines[20].text, wl.get_med_name_short(me.sigil1));
  EXPECT_EQ(lines[21].text, "magic resistance +5");
  // Properties are drawn in a lighter shade of the item's own colour.
  EXPECT_EQ(lines[21].colour, disp.lighten_colour(disp.get_item_colour(me.sigil1)));
  EXPECT_EQ(lines[24].text, "unidentified") << "the second sigil, after an empty line and its name";
  for (int n = 25; n < 44; ++n) EXPECT_EQ(lines[static_cast<size_t>(n)].text, "") << n;
}

TEST_F(SidePanel, TheSheetKeepsStatisticLabelsWhiteWhileAlive) {
  me.str = 14.6f;
  // 14.6 - 2 is 12.6, cut to 12, and the sheet then shows 14 and the difference of 2.
  me.str_bonus = -2;  // lowered to 12
  ASSERT_EQ(me.get_unscaled_str(), 12);
  const int y = 5 + 10 * 7;
  disp.playerstats(nullptr);
  EXPECT_TRUE(holds_texts(disp.statbox_bmp, 9, y, 27 * 8, 8, disp.box_col,
                          {{9, y, "Strength:", disp.col_white}, {9 + 23 * 8, y, "14-2", disp.col_light_green}}));
  me.hp = 0;  // the dead see the whole line in the value's colour
  disp.playerstats(nullptr);
  EXPECT_TRUE(holds_texts(disp.statbox_bmp, 9, y, 27 * 8, 8, disp.box_col,
                          {{9, y, "Strength:", disp.col_light_green}, {9 + 23 * 8, y, "14-2", disp.col_light_green}}));
}

// The three colours in rising priority: white for a plain load, light green with a load bonus, red
// when encumbered.
TEST_F(SidePanel, LoadLineColours) {
  me.load_bonus = 0;
  inventory.total_weight = 0;
  ASSERT_FALSE(me.is_encumbered(0));
  EXPECT_EQ(sheet_line("Load:").colour, disp.col_white);
  me.load_bonus = 5;
  const Display::PanelLine lifted = sheet_line("Load:");
  EXPECT_EQ(lifted.colour, disp.col_light_green);
  EXPECT_EQ(lifted.text.substr(lifted.text.size() - 2), "+5");
  // The bonus of 5 is still set, so both conditions hold and the check shows which of them decides
  // the colour.
  inventory.total_weight = 1e6f;  // far past what anyone carries: red wins
  ASSERT_TRUE(me.is_encumbered(inventory.total_weight));
  EXPECT_EQ(sheet_line("Load:").colour, disp.col_red);
}

}  // namespace
