// The status line with its status and buff lines, the time bar's sun and moon, and the
// cards: one card small and big, pictures tried once, and the hand.
#include <filesystem>

#include "client/input_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "display/allegro_api.h"
#include "display/status_line.h"
#include "tests/common/temp_dir.h"
#include "tests/display/display_fixture.h"
#include "tests/display/pointer_at.h"

namespace {

class Overlay : public DisplayTest {
 protected:
  Overlay() {
    me.direction = 0;
    me.hunger = 500;
    for (int hn = 0; hn < 63; ++hn) me.set_health(hn, 0);
    me.clear_buffs();
    Buffs table;
    table.defs[7] = BuffDef{7, "Stoneskin"};
    table.defs[9] = BuffDef{9, "Haste"};
    buffs = table;
    PLAYER_LEVELS = false;
    input_state = InputState();
  }
  ~Overlay() override {
    inventory.clear();
    cmap.set_vis(saved_vis_);
  }

  SavedGlobal<Player> me_{me};
  SavedGlobal<InputState> input_{input_state};
  SavedGlobal<bool> levels_{PLAYER_LEVELS};
  SavedGlobal<int> moon_{moon_phase};
  int saved_vis_ = cmap.get_vis();
  Display& disp = laid_out(800, 600);
  const int background = makecol(1, 2, 3);
};

TEST_F(Overlay, StatusLine) {
  struct Case {
    const char* label;
    int direction, hunger;
    bool levels, level_up, repeat_use, repeat_make, repeat_cast;
    std::string line;
  };
  const Case cases[] = {
      {"the blank direction field", 0, 500, false, false, false, false, false, "  "},
      {"facing east", 3, 500, false, false, false, false, false, "E "},
      {"experience", 8, 500, true, false, false, false, false, "NW XP=42"},
      {"a level to raise", 2, 500, true, true, false, false, false, "NE XP=42 Level up!"},
      {"hunger", 0, -5, false, false, false, false, false, "   Starving"},
      {"repeat modes in order", 5, 2500, false, false, true, true, true, "S  Bloated REPEAT-USE REPEAT-MAKE REPEAT-CAST"},
      {"cast only", 0, 500, false, false, false, false, true, "   REPEAT-CAST"},
  };
  disp.xp_percent = 42.9f;
  for (const Case& c : cases) {
    BITMAP* canvas = create_bitmap(400, 60);
    clear_to_color(canvas, background);
    me.direction = static_cast<short>(c.direction);
    me.hunger = static_cast<short>(c.hunger);
    PLAYER_LEVELS = c.levels;
    disp.level_up_ready = c.level_up;
    input_state.repeat_use = c.repeat_use;
    input_state.repeat_make = c.repeat_make;
    input_state.repeat_cast = c.repeat_cast;
    disp.draw_status_line(canvas);
    EXPECT_TRUE(holds_texts(canvas, 0, 0, 400, 60, background, {{0, 0, c.line, disp.col_white}})) << c.label;
    destroy_bitmap(canvas);
  }
}

TEST_F(Overlay, StatusAndBuffLines) {
  BITMAP* canvas = create_bitmap(400, 80);
  clear_to_color(canvas, background);
  me.my_buffs[9] = 12;
  me.my_buffs[7] = -1;
  disp.draw_status_line(canvas);
  EXPECT_TRUE(holds_texts(canvas, 0, 0, 400, 80, background,
                          {{0, 10, "Stoneskin", disp.col_white}, {0, 20, "Haste (12)", disp.col_white}}))
      << "buffs in id order from y 10 when no status";

  clear_to_color(canvas, background);
  me.set_health(HN_ASLEEP, 5);
  me.set_health(HN_BLIND, -1);
  me.set_health(HN_MEDITATING, 3);  // has no name: never listed
  disp.draw_status_line(canvas);
  EXPECT_TRUE(holds_texts(canvas, 0, 0, 400, 80, background,
                          {{0, 10, "Sleeping (5)", disp.col_white},
                           {0, 20, "Blind", disp.col_white},
                           {0, 30, "Stoneskin", disp.col_white},
                           {0, 40, "Haste (12)", disp.col_white}}));
  destroy_bitmap(canvas);

  EXPECT_STREQ(status_name(62), "empowered");
  EXPECT_STREQ(status_name(8), "");
  EXPECT_STREQ(status_name(63), "");
  EXPECT_STREQ(status_name(-1), "");
}

TEST_F(Overlay, TimeBarSunAndMoon) {
  const int sun = makecol(250, 250, 0), skin = makecol(90, 60, 30);
  disp.special_bmp = create_bitmap(256, 32);
  clear_to_color(disp.special_bmp, disp.col_mask);
  rectfill(disp.special_bmp, 34, 0, 47, 13, sun);
  for (int phase = 0; phase < 8; ++phase)
    rectfill(disp.special_bmp, 68 + 16 * phase, 0, 81 + 16 * phase, 13, makecol(10 * phase, 10, 200));
  disp.skin_bmp = create_bitmap(224, 15);
  clear_to_color(disp.skin_bmp, skin);

  struct Case {
    int hour, moon_phase;
    bool sun;
    int x;
  };
  const Case cases[] = {{6, 0, true, 188}, {20, 0, true, 22}, {13, 0, true, 188 - 7 * 178 / 15},
                        {21, 3, false, 188}, {5, 5, false, 30}, {0, 7, false, 188 - 3 * 178 / 9}};
  cmap.set_vis(1);
  for (const Case& c : cases) {
    world_time = c.hour * 60 + 30;
    moon_phase = c.moon_phase;
    clear_to_color(disp.back_bmp, background);
    disp.draw_time_bar(disp.back_bmp);
    const int icon = c.sun ? sun : makecol(10 * c.moon_phase, 10, 200);
    const int bx = disp.timebar_x, by = disp.timebar_y;
    EXPECT_EQ(getpixel(disp.back_bmp, bx + c.x, by + 5), icon) << c.hour << " o'clock";
    EXPECT_EQ(getpixel(disp.back_bmp, bx + c.x + 13, by + 13), icon) << c.hour << " o'clock";
    EXPECT_EQ(getpixel(disp.back_bmp, bx + c.x - 1, by + 5), skin) << c.hour << " o'clock";
    EXPECT_EQ(getpixel(disp.back_bmp, bx + c.x + 14, by + 5), skin) << c.hour << " o'clock";
    EXPECT_EQ(getpixel(disp.back_bmp, bx + 223, by + 14), skin);
    EXPECT_EQ(getpixel(disp.back_bmp, bx + 224, by + 5), background) << "224 wide";
  }
  cmap.set_vis(0);
  clear_to_color(disp.back_bmp, background);
  disp.draw_time_bar(disp.back_bmp);
  EXPECT_EQ(getpixel(disp.back_bmp, disp.timebar_x + 100, disp.timebar_y + 5), background) << "a dark level has none";
}

class Cards : public Overlay {
 protected:
  Cards() {
    std::filesystem::create_directories("pics/cards");
    add_card("Raider", 'c', "raider.png");
    add_card("Hex", 's', "hex.png");
    add_card("Sneaky", 'a', "../sneaky.png");
    if (wl.defs.size() <= static_cast<size_t>(CARD)) wl.defs.resize(CARD + 1);
    wl.defs[CARD] = std::make_unique<item_def_struct>(CARD, "card", 'o');
    BITMAP* picture = create_bitmap(38, 29);
    clear_to_color(picture, picture_colour);
    EXPECT_TRUE(save_picture("pics/cards/raider.png", picture));
    EXPECT_TRUE(save_picture("pics/sneaky.png", picture)) << "a picture outside the cards folder";
    destroy_bitmap(picture);
    canvas = create_bitmap(400, 300);
    clear_to_color(canvas, background);
  }
  ~Cards() override {
    destroy_bitmap(canvas);
    for (auto& [name, pic] : disp.card_pics)
      if (pic) destroy_bitmap(pic);
    disp.card_pics.clear();
  }

  static void add_card(const std::string& name, char typ, const std::string& image) {
    Card card;
    card.name = name;
    card.typ = typ;
    card.image = image;
    wl.cards[name] = card;
  }
  static Item card_item(const std::string& name, bool blessed = true, bool banked = false) {
    Item item(CARD | (blessed ? ITEM_BIT_BLESSED : 0) | (banked ? ITEM_BIT_BANK : 0));
    item.name = name;
    return item;
  }

  static constexpr int CARD = 2065;
  TempDir folder_{true};
  const int picture_colour = makecol(20, 220, 120);
  BITMAP* canvas = nullptr;
};

TEST_F(Cards, OneCardSmallAndBig) {
  disp.draw_card("Raider", canvas, 10, 10, false);
  EXPECT_EQ(getpixel(canvas, 10, 10), disp.col_black) << "border";
  EXPECT_EQ(getpixel(canvas, 97, 136), disp.col_black) << "border's far corner (88 x 127)";
  EXPECT_EQ(getpixel(canvas, 98, 100), background);
  EXPECT_EQ(getpixel(canvas, 13, 13), makecol(4, 68, 118)) << "creature colour at (x + 3, y + 3)";
  EXPECT_EQ(getpixel(canvas, 84, 17), disp.col_sky_blue) << "cost circle, left of the cost's digits";
  EXPECT_EQ(getpixel(canvas, 16 + 38, 23 + 29), picture_colour) << "picture stretched into its area";
  EXPECT_EQ(getpixel(canvas, 15, 40), disp.col_black) << "frame around the picture";
  EXPECT_EQ(getpixel(canvas, 20, 23 + 58 + 22), makecol(38, 35, 47)) << "text box";

  clear_to_color(canvas, background);
  disp.draw_card("Hex", canvas, 10, 10, true);
  EXPECT_EQ(getpixel(canvas, 179, 241), disp.col_black) << "big border's far corner (170 x 232)";
  EXPECT_EQ(getpixel(canvas, 13, 13), makecol(157, 0, 63)) << "sorcery colour";
  EXPECT_EQ(getpixel(canvas, 19 + 100, 23 + 100), disp.col_black) << "no picture: black area";
}

TEST_F(Cards, UnknownCardDrawsNothing) {
  disp.draw_card("Nobody", canvas, 10, 10, false);
  disp.bracket_word = "Nobody";
  disp.draw_shown_card(canvas);
  for (int y = 0; y < canvas->h; y += 3)
    for (int x = 0; x < canvas->w; x += 3) ASSERT_EQ(getpixel(canvas, x, y), background) << x << "," << y;
  EXPECT_TRUE(disp.card_pics.empty());
}

TEST_F(Cards, PicturesAreTriedOnceAndOnlyByPlainNames) {
  disp.draw_card("Hex", canvas, 10, 10, false);
  ASSERT_EQ(disp.card_pics.count("Hex"), 1u);
  EXPECT_EQ(disp.card_pics["Hex"], nullptr);
  // The picture appears afterwards: the failed load is not tried again.
  BITMAP* picture = create_bitmap(8, 8);
  clear_to_color(picture, picture_colour);
  ASSERT_TRUE(save_picture("pics/cards/hex.png", picture));
  destroy_bitmap(picture);
  disp.draw_card("Hex", canvas, 10, 10, false);
  EXPECT_EQ(disp.card_pics["Hex"], nullptr);
  EXPECT_EQ(getpixel(canvas, 16 + 38, 23 + 29), disp.col_black);

  disp.draw_card("Sneaky", canvas, 10, 10, false);
  EXPECT_EQ(disp.card_pics["Sneaky"], nullptr) << "a path out of the cards folder is no picture";
  EXPECT_EQ(getpixel(canvas, 16 + 38, 23 + 29), disp.col_black);
  EXPECT_EQ(getpixel(canvas, 13, 13), makecol(96, 92, 80)) << "artifact colour";
}

TEST_F(Cards, TheHand) {
  PointerAt pointer;
  pointer.move_to(0, 0);
  inventory.add(card_item("Raider"), 3);
  inventory.add(card_item("Raider", false), 1);
  inventory.add(card_item("Hex", true, true), 1);
  BITMAP* back = disp.back_bmp;
  clear_to_color(back, background);
  disp.draw_card_hand(back);
  // Three cards 90 pixels apart, centred on the view: 284 - 3 x 45 = 149.
  const int top = disp.view_h - 140;
  for (int x : {149, 239, 329}) {
    EXPECT_EQ(getpixel(back, x, top), disp.col_black) << x;
    EXPECT_EQ(getpixel(back, x + 3, top + 3), makecol(4, 68, 118)) << x;
  }
  EXPECT_EQ(getpixel(back, 59 + 3, top + 3), background) << "nothing before the first";
  EXPECT_EQ(getpixel(back, 419 + 3, top + 3), background) << "unblessed and banked cards are not dealt";
  EXPECT_EQ(disp.hovered_card, Item());

  // The hovered card is drawn big, last.
  pointer.move_to(250, top + 40);
  clear_to_color(back, background);
  disp.draw_card_hand(back);
  EXPECT_EQ(disp.hovered_card, card_item("Raider"));
  EXPECT_EQ(getpixel(back, 239 - 31, disp.view_h - 245), disp.col_black) << "big card's corner";
  EXPECT_EQ(getpixel(back, 340, top + 35), makecol(38, 35, 47))
      << "the big card covers the third";
  EXPECT_EQ(getpixel(back, 412, top + 105), makecol(4, 68, 118)) << "the third's uncovered part";
}

}  // namespace
