// The player's portrait on the sheet, drawn through the play window's atlas, and the
// sheet's trace line.
#include <cstdio>
#include <string>

#include "client/local_player.h"
#include "client/start_flags.h"
#include "common/config.h"
#include "common/log.h"
#include "display/allegro_api.h"
#include "tests/common/temp_dir.h"
#include "tests/display/play_window_fixture.h"

namespace {

class SheetPortrait : public PlayWindow {
 protected:
  SheetPortrait() {
    if (!dd().statbox_bmp) dd().statbox_bmp = create_bitmap(STATBOX_W, STATBOX_H);
    in_game = true;
    me.code = BODY;
    me.hp = 10;
    common_config.set("bcode_dead", std::to_string(LAYER));
  }
  SavedGlobal<bool> in_game_{in_game};
};

TEST_F(SheetPortrait, TheLivingPlayerOrTheDeadPictureBesideTheName) {
  struct Case {
    const char* label;
    int hp, picture;
  };
  for (const Case& c : {Case{"alive: the player's own picture", 10, BODY_PIC},
                        Case{"dead: the configured picture", 0, LAYER_PIC}}) {
    me.hp = c.hp;
    dd().draw_player_sheet(nullptr);
    EXPECT_EQ(rgb_at(dd().statbox_bmp, 9 + 16, 2 + 16), rgb(picture_colour(c.picture))) << c.label;
    EXPECT_EQ(rgb_at(dd().statbox_bmp, 9 + 31, 2 + 31), rgb(picture_colour(c.picture))) << c.label;
    EXPECT_NE(rgb_at(dd().statbox_bmp, 9 + 16, 2 + 32), rgb(picture_colour(c.picture))) << "32 rows high";
    EXPECT_NE(rgb_at(dd().statbox_bmp, 8, 2 + 16), rgb(picture_colour(c.picture))) << "from x 9";
  }
}

TEST_F(SheetPortrait, TheSheetWritesItsTraceLine) {
  TempDir dir;
  trace_path = dir.file("trace.txt");
  trace_on = true;
  for (bool entered : {false, true}) {
    in_game = entered;
    std::remove(trace_path.c_str());
    dd().draw_player_sheet(nullptr);
    EXPECT_NE(slurp(trace_path).find("playerstats exit"), std::string::npos) << (entered ? "in play" : "before play");
  }
}

}  // namespace
