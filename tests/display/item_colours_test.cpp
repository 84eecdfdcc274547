// The colours of item names and spells: spell-carrying items in their school's colour,
// dyed and tinted items in their own, the rest by what they are; school colours darken
// with the circle; detail lines are lighter.
#include <string>

#include "client/local_player.h"
#include "common/config.h"
#include "common/data/spells.h"
#include "common/items/item_queries.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/screen_ui.h"
#include "tests/display/display_fixture.h"
#include "world/creatures/health.h"

namespace {

class ItemColours : public DisplayTest {
 protected:
  ItemColours() {
    for (int hn = 0; hn < MAXHEALTHNUMS; ++hn) me.set_health(hn, 0);
    spells.rows.resize(8);
    spells.rows[5].skill = 3;
    spells.rows[5].circle = 8;
    spells.rows[6].skill = 3;
    spells.rows[6].circle = 0;
    spells.rows[7].skill = 4;  // a school without a colour
    common_config.set("schoolcolor3", "ff8040");
  }
  SavedGlobal<Player> me_{me};
  Display& disp = laid_out(800, 600);
};

TEST_F(ItemColours, SchoolColourDarkensWithTheCircle) {
  EXPECT_EQ(disp.get_school_colour(6), makecol(255, 128, 64));
  EXPECT_EQ(disp.get_school_colour(5), makecol(192, 96, 48));  // ch - ch * 8 / 32
  EXPECT_EQ(disp.get_school_colour(7), makecol(204, 204, 204));
  EXPECT_EQ(disp.get_school_colour(-1), makecol(204, 204, 204));
}

TEST_F(ItemColours, ItemColourRules) {
  const uint32_t plain = 100;
  struct Case {
    const char* label;
    Item item;
    bool curse_sight;
    int colour;
  };
  const Case cases[] = {
      {"a spell scroll in its school's colour", Item(static_cast<int32_t>(286u | 5u << 20)), false,
       makecol(192, 96, 48)},
      {"a dye of the green kind", Item(1112, 1 << 14), false, makecol(128, 240, 128)},
      {"a dye of the blue kind", Item(1112, 1 << 15), false, makecol(128, 128, 240)},
      {"a dye of its own colour", Item(1112, 0x4A2), false, makecol(64, 160, 32)},
      {"a tinted item", Item(static_cast<int32_t>(1461u | 0x3C5u << 12)), false, makecol(48, 192, 80)},
      {"a visible curse", Item(static_cast<int32_t>(plain | ITEM_BIT_CURSED)), false, disp.col_red},
      {"a hidden curse", Item(static_cast<int32_t>(plain | ITEM_BIT_CURSED | ITEM_BIT_BLESSED)), false,
       disp.col_light_grey},
      {"a hidden curse seen through", Item(static_cast<int32_t>(plain | ITEM_BIT_CURSED | ITEM_BIT_BLESSED)), true,
       disp.col_red},
      {"unidentified", Item(static_cast<int32_t>(plain | ITEM_BIT_UNIDENTIFIED)), false, disp.col_orange},
      {"blessed", Item(static_cast<int32_t>(plain | ITEM_BIT_BLESSED)), false, disp.col_pale_violet},
      {"a card", Item(2065), false, makecol(200, 164, 109)},
      {"a plain item", Item(static_cast<int32_t>(plain)), false, disp.col_light_grey},
  };
  for (const Case& c : cases) {
    me.set_health(50, c.curse_sight ? 1 : 0);
    EXPECT_EQ(disp.get_item_colour(c.item), c.colour) << c.label;
  }
}

TEST_F(ItemColours, LighterColourForDetailLines) {
  EXPECT_EQ(disp.lighten_colour(makecol(100, 0, 250)), makecol(124, 64, 214));
  EXPECT_EQ(disp.lighten_colour(makecol(255, 255, 255)), makecol(217, 217, 217));
}


// On the screen, an item's name in a message carries the message code of its list colour:
// a visible curse red, a blessing pale violet, a plain item light grey, and a colour no code
// has (a dye's own) the default white.
TEST_F(ItemColours, TheScreenGivesAnItemsNameTheCodeOfItsColour) {
  d.make_named_colours();
  ScreenDisplay screen;
  const uint32_t plain = 100;
  EXPECT_EQ(screen.item_colour_code(Item(static_cast<int32_t>(plain | ITEM_BIT_CURSED))), 19);
  EXPECT_EQ(screen.item_colour_code(Item(static_cast<int32_t>(plain | ITEM_BIT_BLESSED))), 10);
  EXPECT_EQ(screen.item_colour_code(Item(static_cast<int32_t>(plain))), 12);
  EXPECT_EQ(screen.item_colour_code(Item(1112, 0x4A2)), 16);
}

}  // namespace
