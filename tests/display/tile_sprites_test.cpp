// The sprite routine and what draws through it: tint, light, flip, half height, double
// size, translucency, the red flash, second layers, map tiles and statues shown as items,
// held items, cell tints and the side panel's bars.
#include <memory>

#include "client/local_player.h"
#include "client/start_flags.h"
#include "common/items/item_data.h"
#include "display/allegro_api.h"
#include "display/translucent.h"
#include "tests/display/play_window_fixture.h"
#include "world/creatures/health.h"

namespace {

const Rgb BACKGROUND{90, 60, 30};
const Rgb GREY{120, 120, 120}, COLOUR_TOP{200, 50, 50}, COLOUR_BOTTOM{50, 200, 50};

// One picture: columns 0-7 grey, 8-15 black, 16-23 coloured (red above, green below),
// 24-31 the mask.
class Sprites : public PlayWindow {
 protected:
  Sprites() {
    sheet_ = create_bitmap(32, 32);
    clear_to_color(sheet_, bitmap_mask_color(sheet_));
    rectfill(sheet_, 0, 0, 7, 31, makecol(120, 120, 120));
    rectfill(sheet_, 8, 0, 15, 31, makecol(0, 0, 0));
    rectfill(sheet_, 16, 0, 23, 15, makecol(200, 50, 50));
    rectfill(sheet_, 16, 16, 23, 31, makecol(50, 200, 50));
    clear_to_color(dd().play_bmp, makecol(BACKGROUND.r, BACKGROUND.g, BACKGROUND.b));
  }
  ~Sprites() override { destroy_bitmap(sheet_); }

  struct Options {
    int kind = 0;
    bool translucent = false, double_size = false;
    int tint = 0;
    LightColour light;
    bool flip = false;
    int half = 0;
  };
  void draw(const Options& o) {
    clear_to_color(dd().play_bmp, makecol(BACKGROUND.r, BACKGROUND.g, BACKGROUND.b));
    dd().draw_tile_sprite(sheet_, 0, 0, 2, 3, o.kind, o.translucent, o.double_size, o.tint, o.light, o.flip, o.half);
  }
  // A pixel of cell (2, 3).
  Rgb px(int x, int y) const { return rgb_at(display_->play_bmp, 64 + x, 96 + y); }

  BITMAP* sheet_ = nullptr;
};

TEST_F(Sprites, TintAndLightChangeGreyAndBlackPixels) {
  struct Case {
    const char* what;
    Options o;
    int anim_frame;
    Rgb grey, black, colour;
  };
  const LightColour warm{240, 120, 60, true, false};
  const Case cases[] = {
      {"plain", {}, 0, GREY, {0, 0, 0}, COLOUR_TOP},
      {"a 12-bit tint scales grey pixels only", {.tint = 0xF80}, 0, {120, 64, 0}, {0, 0, 0}, COLOUR_TOP},
      {"a light colours black pixels at a third", {.light = warm}, 0, GREY, {80, 40, 20}, COLOUR_TOP},
      {"and pulses with the animation phase", {.light = warm}, 4, GREY, {160, 80, 40}, COLOUR_TOP},
      {"the grey kind takes no tint or light", {.kind = 1, .tint = 0xF80, .light = warm}, 4, GREY, {0, 0, 0},
       COLOUR_TOP},
      {"the red flash washes towards red",
       {.kind = 2},
       0,
       {120 + 135 * 150 / 255, 120 - 111 * 150 / 255, 120 - 111 * 150 / 255},
       {150, 5, 5},
       {200 + 55 * 150 / 255, 50 - 41 * 150 / 255, 50 - 41 * 150 / 255}},
  };
  for (const Case& c : cases) {
    dd().anim_frame = c.anim_frame;
    draw(c.o);
    EXPECT_EQ(px(3, 5), c.grey) << c.what;
    EXPECT_EQ(px(11, 5), c.black) << c.what;
    EXPECT_EQ(px(19, 5), c.colour) << c.what;
    EXPECT_EQ(px(28, 5), BACKGROUND) << c.what << ": the mask stays see-through";
  }
}

TEST_F(Sprites, FlipHalfHeightAndDoubleSize) {
  draw({.flip = true});
  EXPECT_EQ(px(3, 5), BACKGROUND) << "flipped, the mask is on the left";
  EXPECT_EQ(px(28, 5), GREY);
  EXPECT_EQ(px(12, 5), COLOUR_TOP);

  draw({.half = 1});
  EXPECT_EQ(px(19, 4), BACKGROUND) << "the lower half is drawn 16 pixels down";
  EXPECT_EQ(px(19, 20), COLOUR_BOTTOM);
  EXPECT_EQ(px(19, 31), COLOUR_BOTTOM);
  draw({.half = 2});
  EXPECT_EQ(px(19, 4), COLOUR_TOP) << "the upper half at the top";
  EXPECT_EQ(px(19, 20), BACKGROUND);

  draw({.double_size = true});
  EXPECT_EQ(px(36, 10), COLOUR_TOP) << "twice as wide";
  EXPECT_EQ(px(36, 40), COLOUR_BOTTOM) << "and twice as high";
  EXPECT_EQ(px(60, 40), BACKGROUND);
}

TEST_F(Sprites, TranslucentSpritesBlendAt120) {
  draw({.translucent = true});
  BITMAP* one = create_bitmap(1, 1);
  BITMAP* under = create_bitmap(1, 1);
  clear_to_color(one, makecol(120, 120, 120));
  clear_to_color(under, makecol(BACKGROUND.r, BACKGROUND.g, BACKGROUND.b));
  translucent_masked_blit(one, under, 0, 0, 120);
  EXPECT_EQ(px(3, 5), rgb_at(under, 0, 0));
  EXPECT_NE(px(3, 5), GREY);
  EXPECT_EQ(px(28, 5), BACKGROUND);
  destroy_bitmap(one);
  destroy_bitmap(under);
}

TEST_F(Sprites, TheShakeMovesEverySprite) {
  dd().shake_dx = 10;
  dd().shake_dy = -10;
  draw({});
  EXPECT_EQ(px(13, 5 - 10 + 10), GREY);
  EXPECT_EQ(px(3, 25), BACKGROUND);
  dd().shake_dx = dd().shake_dy = 0;
}

TEST_F(PlayWindow, ItemsAndBeingsPickTheirPictures) {
  struct Case {
    const char* what;
    Item item;
    int frame;
    Rgb top, bottom;  // pixels at y 4 and y 28 of the cell
  };
  const Rgb bg = rgb(picture_colour(FLOOR_PIC));
  const Case cases[] = {
      {"an item by its first picture and frame", Item(THING), 0, rgb(picture_colour(THING_PIC)),
       rgb(picture_colour(THING_PIC))},
      {"a being's animation frame", Item(BODY), 2, rgb(picture_colour(BODY_PIC + 2)), rgb(picture_colour(BODY_PIC + 2))},
      {"a second layer over the being", Item(BODY, static_cast<int32_t>(0x8000000u | LAYER << 12)), 1,
       rgb(picture_colour(LAYER_PIC + 1)), rgb(picture_colour(LAYER_PIC + 1))},
      {"a half-height being with its layer", Item(BODY, static_cast<int32_t>(0x4000000u | LAYER << 12)), 0, bg,
       rgb(picture_colour(LAYER_PIC))},
      {"a map tile shown as an item", Item(1085 | WALL << 12), 0, rgb(picture_colour(WALL_PIC)),
       rgb(picture_colour(WALL_PIC))},
      {"a statue of a body, grey", Item(STATUE, static_cast<int32_t>(2u << 24 | STATUE_BODY << 12)), 0,
       rgb(grey_colour(STATUE_BODY_PIC + 2)), rgb(grey_colour(STATUE_BODY_PIC + 2))},
      {"a plain statue", Item(STATUE), 0, rgb(picture_colour(STATUE_PIC)), rgb(picture_colour(STATUE_PIC))},
  };
  for (const Case& c : cases) {
    dd().draw_map_tile(4, 4, FLOOR, 0, 1);
    dd().draw_map_item(4, 4, c.item, 0, 1, c.frame, false, false, 0);
    EXPECT_EQ(rgb_at(dd().play_bmp, 4 * 32 + 16, 4 * 32 + 4), c.top) << c.what;
    EXPECT_EQ(rgb_at(dd().play_bmp, 4 * 32 + 16, 4 * 32 + 28), c.bottom) << c.what;
  }
}

TEST_F(PlayWindow, TheRightHandItemIsMirroredTwoPixelsRight) {
  wl.defs[THING] = std::make_unique<item_def_struct>(THING, "blade", 'W');
  wl.defs[THING]->pic_index = 1;
  // Held sheet: every picture's left half coloured, right half the mask.
  dd().held_bmp = create_bitmap(512, 128);
  clear_to_color(dd().held_bmp, bitmap_mask_color(dd().held_bmp));
  for (int col = 0; col < 16; ++col) rectfill(dd().held_bmp, col * 32, 32, col * 32 + 15, 63, picture_colour(col));
  const Rgb floor = rgb(picture_colour(FLOOR_PIC));
  struct Case {
    int hand, frame, column;
    int first_x, last_x;  // the coloured run in the cell
  };
  for (Case c : {Case{0, 1, 1, 0, 15}, Case{1, 1, 2, 18, 33}, Case{1, 0, 3, 18, 33}}) {
    dd().draw_map_tile(4, 4, FLOOR, 0, 1);
    dd().draw_map_tile(5, 4, FLOOR, 0, 1);
    dd().draw_held_item(4, 4, Item(THING), c.hand, c.frame, 0, false, false);
    const int y = 4 * 32 + 40 - 32 + 4;
    EXPECT_EQ(rgb_at(dd().play_bmp, 4 * 32 + c.first_x, y), rgb(picture_colour(c.column))) << "hand " << c.hand;
    EXPECT_EQ(rgb_at(dd().play_bmp, 4 * 32 + c.last_x, y), rgb(picture_colour(c.column))) << "hand " << c.hand;
    if (c.first_x > 0) EXPECT_EQ(rgb_at(dd().play_bmp, 4 * 32 + c.first_x - 1, y), floor) << "hand " << c.hand;
    EXPECT_EQ(rgb_at(dd().play_bmp, 4 * 32 + c.last_x + 1, y), floor) << "hand " << c.hand;
  }
}

TEST_F(PlayWindow, CellTintsByKind) {
  struct Case {
    int kind;
    Rgb from, to;
  };
  // Strength 255: every channel reaches its target.
  const Case cases[] = {
      {1, {100, 50, 0}, {155, 205, 255}}, {1, {5, 5, 5}, {250, 250, 250}},  {2, {100, 50, 20}, {255, 255, 255}},
      {2, {5, 5, 5}, {5, 5, 5}},          {3, {100, 50, 20}, {255, 50, 20}}, {4, {100, 50, 20}, {100, 50, 255}},
      {5, {100, 50, 20}, {100, 255, 20}}, {6, {100, 50, 20}, {255, 255, 20}}, {7, {100, 50, 20}, {255, 153, 50}},
      {8, {5, 5, 5}, {255, 5, 5}},        {9, {100, 50, 20}, {160, 255, 20}}, {10, {100, 50, 20}, {85, 50, 144}},
      {11, {100, 50, 20}, {100, 130, 20}},
  };
  for (const Case& c : cases) {
    rectfill(dd().play_bmp, 64, 64, 95, 95, makecol(c.from.r, c.from.g, c.from.b));
    dd().tint_cell(2, 2, 255, c.kind);
    EXPECT_EQ(at_cell(2, 2), c.to) << "kind " << c.kind;
  }
  rectfill(dd().play_bmp, 64, 64, 95, 95, makecol(100, 50, 20));
  dd().tint_cell(2, 2, 128, 3);
  EXPECT_EQ(at_cell(2, 2), (Rgb{100 + static_cast<int>(128 / 255.0 * 155), 50, 20})) << "half strength";
  me.hp = 0;
  dd().tint_cell(2, 2, 255, 4);
  EXPECT_EQ(at_cell(2, 2), (Rgb{255, 255, 255})) << "a dead player sees every kind but 1 as 2";
  // Far cells change nothing outside the play window and nothing beyond 64.
  dd().tint_cell(-1, 2, 255, 1);
  dd().tint_cell(65, 2, 255, 1);
  dd().tint_cell(64, 64, 255, 1);
  EXPECT_EQ(at_cell(2, 2), (Rgb{255, 255, 255}));
}

TEST_F(PlayWindow, StatBars) {
  in_game = true;
  dd().names_font = nullptr;  // the bars alone
  dd().statbox_bmp = create_bitmap(STATBOX_W, STATBOX_H);
  clear_to_color(dd().statbox_bmp, makecol(0, 0, 0));
  me.hp = 25;
  me.mana = 100;
  me.rage = 100;
  dd().draw_stat_bars();
  BITMAP* panel = dd().statbox_bmp;
  ASSERT_NE(panel, nullptr);
  const int hp_len = static_cast<int>(214 * 0.25);
  EXPECT_EQ(rgb_at(panel, 9 + hp_len - 1, 38), (Rgb{127 + static_cast<int>(128 * 0.25), 0, 0}));
  EXPECT_NE(rgb_at(panel, 9 + hp_len, 38), (Rgb{127 + static_cast<int>(128 * 0.25), 0, 0}));
  EXPECT_EQ(rgb_at(panel, 9 + 213, 48), (Rgb{0, 0, 255})) << "full mana";
  EXPECT_EQ(rgb_at(panel, 9 + 213, 58), (Rgb{255, 255, 255})) << "a full power bar is white";
  me.set_health(HN_POISONED, 5);
  me.rage = 50;
  clear_to_color(panel, makecol(0, 0, 0));
  dd().draw_stat_bars();
  EXPECT_EQ(rgb_at(panel, 9, 38), (Rgb{0, 127 + static_cast<int>(128 * 0.25), 0})) << "poisoned hit points";
  EXPECT_EQ(rgb_at(panel, 9, 58), (Rgb{127 + 64, 63 + 32, 0})) << "half power";
  EXPECT_EQ(rgb_at(panel, 9 + 107, 58), (Rgb{0, 0, 0}));
  dd().curr_display = 1;
  clear_to_color(panel, makecol(0, 0, 0));
  dd().draw_stat_bars();
  EXPECT_EQ(rgb_at(panel, 9, 38), (Rgb{0, 0, 0})) << "not while a list is shown";
}

}  // namespace

namespace {

TEST_F(PlayWindow, SolidPicturesAreKnownAndSeeThroughOnesKeepTheirMask) {
  ASSERT_GT(dd().atlas_solid.size(), static_cast<size_t>(UNDER_16_PIC));
  EXPECT_TRUE(dd().atlas_solid[FLOOR_PIC]);
  EXPECT_FALSE(dd().atlas_solid[UNDER_16_PIC]) << "its upper half is the mask";
  // Drawn with the shake offset like every sprite, and grey from the grey atlas.
  dd().shake_dx = 3;
  clear_to_color(dd().play_bmp, makecol(1, 2, 3));
  dd().draw_tile(2, 2, FLOOR_PIC, 1, 1, false, false, 0, LightColour{}, false, 0);
  dd().shake_dx = 0;
  EXPECT_EQ(rgb_at(dd().play_bmp, 64 + 2, 70), (Rgb{1, 2, 3}));
  EXPECT_EQ(rgb_at(dd().play_bmp, 64 + 3, 70), rgb(grey_colour(FLOOR_PIC)));
  EXPECT_EQ(rgb_at(dd().play_bmp, 64 + 34, 70), rgb(grey_colour(FLOOR_PIC)));
}

}  // namespace
