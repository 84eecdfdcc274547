// Numbers a broken or hostile server sends, followed from the line through the handler to
// what the display computes from them: the time bar and the light of the frame from the
// world-time line, the load line of the sheet from items of huge quantity. Nothing may
// overflow (the sanitizers stop the test), and a value out of range is not taken.
#include <memory>
#include <string>

#include "client/dispatcher.h"
#include "client/inventory_sync.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/start_flags.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/utils.h"
#include "display/allegro_api.h"
#include "display/frame_steps.h"
#include "display/side_panel.h"
#include "display/status_line.h"
#include "tests/display/display_fixture.h"

namespace {

class HostileValues : public DisplayTest {
 protected:
  HostileValues() {
    disp.special_bmp = create_bitmap(256, 32);
    clear_to_color(disp.special_bmp, disp.col_mask);
    if (!disp.statbox_bmp) disp.statbox_bmp = create_bitmap(STATBOX_W, STATBOX_H);
    in_game = true;
    me.hp = 10;
    me.load_bonus = 0;
    cmap.set_vis(1);
    wl.defs[HEAVY] = std::make_unique<item_def_struct>(HEAVY, "anvil", ITEM_MISC);
    wl.defs[HEAVY]->weight = 50;
  }
  ~HostileValues() override {
    inventory.clear();
    cmap.set_vis(saved_vis_);
    destroy_bitmap(disp.special_bmp);
    disp.special_bmp = nullptr;
  }

  // The sheet's load line as drawn.
  std::string load_line() {
    for (const Display::PanelLine& line : disp.player_sheet_lines())
      if (line.text.rfind("Load:", 0) == 0) return line.text;
    return "";
  }

  static constexpr int HEAVY = 1;
  SavedGlobal<Player> me_{me};
  SavedGlobal<bool> in_game_{in_game};
  SavedGlobal<int> moon_{moon_phase};
  int saved_vis_ = cmap.get_vis();
  Display& disp = laid_out(800, 600);
};

TEST_F(HostileValues, AWorldTimeOutsideTheDayOrTheMoonIsNotTaken) {
  struct Case {
    const char* line;
    int world_time, moon_phase;  // afterwards, from 600 and phase 2
  };
  const Case cases[] = {
      {"t 2147483647 0", 600, 2},  {"t -2147483648 0", 600, 2}, {"t 1440 3", 600, 2},
      {"t -1 3", 600, 2},          {"t 1439 2147483647", 1439, 2}, {"t 1439 -2147483648", 1439, 2},
      {"t 1439 8", 1439, 2},       {"t 0 7", 0, 7},             {"t 1439", 1439, 2},
      {"t 99999999999999 1", 600, 2},
  };
  for (const Case& c : cases) {
    world_time = 600;
    moon_phase = 2;
    process_pkt(c.line);
    EXPECT_EQ(world_time, c.world_time) << c.line;
    EXPECT_EQ(moon_phase, c.moon_phase) << c.line;
    // What the frame computes from the clock.
    disp.draw_time_bar(disp.back_bmp);
    (void)frame::light_radius();
    (void)frame::level_daylit();
    (void)disp.player_sheet_lines();
  }
}

TEST_F(HostileValues, TheTimeBarHoldsAnyClockOnTheBar) {
  // A clock the handler never takes still draws inside the bar (a script or an old state).
  for (const int minutes : {INT32_MAX, INT32_MIN, -60, 1440 * 60})
    for (const int phase : {INT32_MAX, INT32_MIN, -1, 8}) {
      world_time = minutes;
      moon_phase = phase;
      disp.draw_time_bar(disp.back_bmp);
      (void)frame::light_radius();
    }
  world_time = 0;
  EXPECT_EQ(time_bar_icon_x(-35791394), time_bar_icon_x(0));
  EXPECT_EQ(time_bar_icon_x(35791394), time_bar_icon_x(23));
}

TEST_F(HostileValues, HugeStacksWeighAtTheTopOfTheRange) {
  // 2147483647 anvils of 50 stones, by an item line and by a sync entry.
  process_pkt("I 1 2147483647 0");
  ASSERT_EQ(inventory.get_qty(Item(HEAVY)), 2147483647);
  EXPECT_NE(load_line().find(" 2147483647/"), std::string::npos) << load_line();
  disp.draw_player_sheet(disp.back_bmp);
  inventory.clear();
  add_synced_entries(inventory, "1@7fffffff:1@7fffffff:");
  EXPECT_NE(load_line().find(" 2147483647/"), std::string::npos) << load_line();
  // A load bonus at either edge of the range does not wrap the carried limit.
  for (const int bonus : {INT32_MIN, INT32_MAX}) {
    me.load_bonus = bonus;
    EXPECT_NE(load_line().find(" 2147483647/"), std::string::npos) << load_line();
    disp.draw_player_sheet(disp.back_bmp);
  }
}

}  // namespace
