// The visual effects over the play window: each effect kind probed per cell on a flat
// background, and the layers (events with their fades, sight and quakes, particles,
// floating numbers, missiles) drawn from the client's lists with a settable clock.
#include <set>
#include <utility>

#include "client/local_player.h"
#include "client/object_registry.h"
#include "client/registry/timed_effects.h"
#include "common/data/spells.h"
#include "display/allegro_api.h"
#include "display/frame_grids.h"
#include "display/frame_steps.h"
#include "platform/clock.h"
#include "tests/display/play_window_fixture.h"
#include "world/creatures/health.h"

namespace {

constexpr int T0 = 100000;  // the clock when the events were added

// Each test draws on a play window of one flat colour, base_, and then looks at what changed.
// Expected tints come from tint_cell itself, through tinted(), so the tests pin which tint an
// effect picks and where it goes, not how a tint looks.
class Effects : public PlayWindow {
 protected:
  Effects() {
    // Every pixel of the special sheet tells where it lies: red x / 2, green y / 2.
    BITMAP* sheet = create_bitmap(320, 440);
    // Halving keeps 0..319 and 0..439 inside a colour byte, at the price that two neighbouring
    // pixels share a value. The sprite at (32, 302) has its centre at (48, 318), which reads as
    // (24, 159, 7).
    for (int x = 0; x < sheet->w; ++x)
      for (int y = 0; y < sheet->h; ++y) putpixel(sheet, x, y, makecol(x / 2, y / 2, 7));
    dd().special_bmp = sheet;
    base_ = makecol(100, 110, 120);
    clear_background();
    platform::set_fake_clock(T0);
  }
  ~Effects() override {
    // The old lighting test marks shadows and clears daylit; both are set back here after every
    // test.
    frame::reset_grids(frame_grids(), true);
    frame_grids().daylit = true;
  }

  void clear_background() { clear_to_color(dd().play_bmp, base_); }
  // The view spans view_radius cells on each side of the middle one, so a radius of 10 gives 21
  // cells, numbered 0 to 20.
  int side() const { return 2 * view_radius + 1; }
  // The colour of the sheet's pixel under a sprite's centre.
  static Rgb sheet_centre(int sx, int sy) { return {(sx + 16) / 2, (sy + 16) / 2, 7}; }
  // The background cell after a tint of that kind and strength.
  Rgb tinted(int kind, int strength = 255) {
    // tint_cell paints on whatever play_bmp points to, so a scratch bitmap of the same size and
    // depth takes its place for one call. The pointer has to be put back before the scratch bitmap
    // is destroyed. Pixel (16, 16) is the centre of cell (0, 0).
    BITMAP* keep = dd().play_bmp;
    BITMAP* probe = create_bitmap_ex(bitmap_color_depth(keep), keep->w, keep->h);
    clear_to_color(probe, base_);
    dd().play_bmp = probe;
    dd().tint_cell(0, 0, strength, kind);
    const Rgb c = rgb_at(probe, 16, 16);
    dd().play_bmp = keep;
    destroy_bitmap(probe);
    return c;
  }
  // Takes a single colour for each cell, so a thin line or a small particle can slip through;
  // tests of those read pixels with rgb_at instead.
  std::set<std::pair<int, int>> changed_cells() const {
    std::set<std::pair<int, int>> cells;
    for (int x = 0; x < side(); ++x)
      for (int y = 0; y < side(); ++y)
        if (at_cell(x, y) != rgb(base_)) cells.insert({x, y});
    return cells;
  }
  // Every pixel of the play window is the same as a fresh background with `draw` applied.
  template <class Draw>
  bool same_as(Draw draw) {
    // The reference is painted by the same display through a swapped play_bmp, so draw must paint
    // through dd() and leave play_bmp alone. The comparison covers the whole bitmap, including any
    // part beyond the visible cells, and stops at the first difference.
    BITMAP* drawn = dd().play_bmp;
    BITMAP* expected = create_bitmap_ex(bitmap_color_depth(drawn), drawn->w, drawn->h);
    clear_to_color(expected, base_);
    dd().play_bmp = expected;
    draw();
    dd().play_bmp = drawn;
    bool same = true;
    for (int x = 0; x < drawn->w && same; ++x)
      for (int y = 0; y < drawn->h && same; ++y) same = getpixel(drawn, x, y) == getpixel(expected, x, y);
    destroy_bitmap(expected);
    return same;
  }
  // The target moves to the end of the arguments here so that effects without one can leave it
  // out; draw_effect itself takes it before the kind.
  void effect(int cx, int cy, int kind, int strength, int tx = -1, int ty = -1) {
    dd().draw_effect(cx, cy, tx, ty, kind, strength, 0);
  }
  // An event at a map position, added at T0.
  static void event(int x, int y, int type, int value, int tx = -1, int ty = -1) {
    // The clock has to stand at T0 when this is called. The constructor sees to that, and a test
    // that moves the clock sets it back before adding the next event.
    add_event(-1, x, y, me.map_level, tx, ty, type, value);
  }

  int base_ = 0;
};

TEST_F(Effects, SingleCellTintsByKind) {
  // Pairs of effect kind and tint number, which are separate numberings: kind 1 uses tint 2 and
  // kind 2 uses tint 5.
  const std::pair<int, int> cases[] = {{1, 2}, {2, 5}, {3, 4}, {4, 6}, {5, 1}, {36, 9}, {37, 10}};
  for (auto [kind, tint] : cases) {
    clear_background();
    effect(5, 6, kind, 255);
    EXPECT_EQ(changed_cells(), (std::set<std::pair<int, int>>{{5, 6}})) << "kind " << kind;
    EXPECT_EQ(at_cell(5, 6), tinted(tint)) << "kind " << kind;
  }
  clear_background();
  // The four calls share one background, since one check that nothing changed covers them all. 53
  // is the first kind past the range and -1 lies below it.
  for (int kind : {0, 53, 200, -1}) effect(5, 6, kind, 255);
  EXPECT_TRUE(changed_cells().empty()) << "kind 0 and kinds past 52 draw nothing";
}

TEST_F(Effects, NeighbourCrossesTintTheCentreWhiteAndTheArmsByKind) {
  // Pairs of effect kind and the tint of its four arms. The centre has tint 2 whatever the kind,
  // so only the arms tell these effects apart.
  const std::pair<int, int> cases[] = {{6, 6}, {7, 5}, {8, 5}, {9, 8}, {38, 9}, {39, 10}};
  for (auto [kind, arm] : cases) {
    clear_background();
    effect(5, 5, kind, 255);
    EXPECT_EQ(changed_cells(), (std::set<std::pair<int, int>>{{5, 5}, {6, 5}, {4, 5}, {5, 4}, {5, 6}}))
        << "kind " << kind;
    EXPECT_EQ(at_cell(5, 5), tinted(2)) << "kind " << kind;
    for (auto [x, y] : {std::pair{6, 5}, {4, 5}, {5, 4}, {5, 6}}) EXPECT_EQ(at_cell(x, y), tinted(arm)) << kind;
  }
}

TEST_F(Effects, TheFlashWhitensTheViewButInvertsItsOwnCell) {
  // Gives cell (5, 5), pixels 160 to 191 both ways, a colour of its own. Inverting that picture
  // gives 255 - 10, 255 - 20 and 255 - 30; inverting a cell that had already been whitened would
  // give black.
  rectfill(dd().play_bmp, 5 * 32, 5 * 32, 5 * 32 + 31, 5 * 32 + 31, makecol(10, 20, 30));
  effect(5, 5, 14, 255);
  EXPECT_EQ(at_cell(5, 5), (Rgb{245, 235, 225})) << "the cell's own picture, inverted";
  for (auto [x, y] : {std::pair{0, 0}, {4, 5}, {side() - 1, side() - 1}}) EXPECT_EQ(at_cell(x, y), (Rgb{255, 255, 255}));
  // The bitmap may be exactly as wide as the view, and then there is no pixel to the right to look
  // at.
  if (dd().play_bmp->w > side() * 32)
    EXPECT_EQ(rgb_at(dd().play_bmp, side() * 32, 5), rgb(base_)) << "nothing right of the visible area";
}

TEST_F(Effects, AreaDiscsFollowTheirMasks) {
  const char* disc7[] = {"0011100", "0111110", "1111111", "1111111", "1111111", "0111110", "0011100"};
  const char* disc9[] = {"000111000", "011111110", "011111110", "111111111", "111111111",
                         "111111111", "011111110", "011111110", "000111000"};
  struct Case {
    int kind, size, tint;
    const char** mask;
  };
  // Kinds 18 and 20 share a mask and differ only in tint, so the tint check below is what
  // separates them.
  for (const Case& c : {Case{18, 7, 1, disc7}, Case{19, 9, 1, disc9}, Case{20, 7, 4, disc7}}) {
    clear_background();
    const int cx = 8, cy = 9, half = c.size / 2;
    effect(cx, cy, c.kind, 255);
    std::set<std::pair<int, int>> expected;
    // Mask rows run down the y axis and columns along x. For size 7 the half is 3, so the mask's
    // top left character belongs to cell (8 - 3, 9 - 3) = (5, 6).
    for (int row = 0; row < c.size; ++row)
      for (int col = 0; col < c.size; ++col)
        if (c.mask[row][col] == '1') expected.insert({cx - half + col, cy - half + row});
    EXPECT_EQ(changed_cells(), expected) << "kind " << c.kind;
    EXPECT_EQ(at_cell(cx, cy), tinted(c.tint)) << "kind " << c.kind;
  }
  // At the corner the disc keeps to the window.
  clear_background();
  effect(0, 0, 19, 255);
  // The mask's middle, row 4 and column 4, falls on cell (0, 0). Of rows 4 to 8 only columns 4 to
  // 8 stay in the window, which leaves 5, 5, 4, 4 and 2 cells, 20 in all.
  EXPECT_EQ(changed_cells().size(), 5u + 5 + 4 + 4 + 2) << "the lower-right quarter of the 9 x 9 disc";
}

TEST_F(Effects, SquaresRowsAndColumnsKeepToTheWindow) {
  // Around (0, 1) the square would cover x from -2 to 2 and y from -1 to 3. Clipping leaves x 0 to
  // 2 and y 0 to 3, or 12 cells.
  effect(0, 1, 24, 255);  // half-width 2
  std::set<std::pair<int, int>> expected;
  for (int x = 0; x <= 2; ++x)
    for (int y = 0; y <= 3; ++y) expected.insert({x, y});
  EXPECT_EQ(changed_cells(), expected);
  EXPECT_EQ(at_cell(0, 0), tinted(3));

  clear_background();
  const int last = side() - 1;
  // Only the upper left quarter of the 9 x 9 square fits at this corner, 5 x 5 = 25 cells.
  effect(last, last, 23, 255);  // half-width 4
  expected.clear();
  for (int x = last - 4; x <= last; ++x)
    for (int y = last - 4; y <= last; ++y) expected.insert({x, y});
  EXPECT_EQ(changed_cells(), expected);
  if (dd().play_bmp->w > side() * 32) EXPECT_EQ(rgb_at(dd().play_bmp, side() * 32 + 2, last * 32), rgb(base_));

  clear_background();
  effect(4, 7, 42, 255);
  const auto cells = changed_cells();
  // The cell itself belongs to both the row and the column and counts once: a side of 21 gives 41
  // cells.
  EXPECT_EQ(cells.size(), static_cast<size_t>(2 * side() - 1)) << "the row and the column through the cell";
  EXPECT_TRUE(cells.count({0, 7}) && cells.count({last, 7}) && cells.count({4, 0}) && cells.count({4, last}));
  EXPECT_EQ(at_cell(0, 7), tinted(10));
}

TEST_F(Effects, TargetMarksDrawLinesAndCrossesByStrength) {
  // From cell (2, 5) to (8, 5): the line runs along pixel row 176.
  const int line_x = 130, line_y = 176;
  const Rgb blue = {0, 85, 180};
  struct Case {
    int kind, strength;
    bool line;
  };
  // For kind 30 the strengths 151 and 150 sit on either side of the limit for the line. Kind 35
  // has its line even at 20. Kind 48 has one at 255 and none at 100, which leaves its exact limit
  // open.
  for (const Case& c : {Case{30, 200, true}, Case{30, 151, true}, Case{30, 150, false}, Case{35, 20, true},
                        Case{48, 255, true}, Case{48, 100, false}}) {
    clear_background();
    effect(2, 5, c.kind, c.strength, 8, 5);
    const Rgb at_line = rgb_at(dd().play_bmp, line_x, line_y);
    EXPECT_EQ(at_line != rgb(base_), c.line) << "kind " << c.kind << " at " << c.strength;
  }
  clear_background();
  effect(2, 5, 30, 200, 8, 5);
  EXPECT_EQ(rgb_at(dd().play_bmp, line_x, line_y), blue);
  EXPECT_EQ(rgb_at(dd().play_bmp, line_x, line_y + 1), blue) << "the plus pen";

  // The strokes over the target cell come above 70 only; the target is tinted throughout.
  const int tx = 8, ty = 5;
  // The stroke starts on the cell's left edge, and the cast drops the fraction of the row: 5.65 x
  // 32 = 180.8 becomes 180.
  const int stroke_x = tx * 32, stroke_y = static_cast<int>((ty + 0.65) * 32);
  // Both strengths are too low for the line, so blue at this pixel can only come from the stroke.
  for (auto [strength, stroke] : {std::pair{71, true}, {70, false}}) {
    clear_background();
    effect(2, 5, 30, strength, tx, ty);
    EXPECT_EQ(rgb_at(dd().play_bmp, stroke_x + 1, stroke_y) == blue, stroke) << strength;
    EXPECT_EQ(at_cell(12, 12), rgb(base_));
  }
  clear_background();
  effect(2, 5, 35, 100, tx, ty);
  // Integer division first: 12700 / 255 = 49, so v is 17 and the stroke's colour is (65, 33, 145).
  const int v = 100 * 127 / 255 - 32;
  EXPECT_EQ(rgb_at(dd().play_bmp, tx * 32 + 1, static_cast<int>((ty + 0.75) * 32)), (Rgb{v + 48, v + 16, v + 128}))
      << "the X's first stroke starts at the cell's left edge";
  clear_background();
  effect(2, 5, 48, 255, tx, ty);
  // The pixel is 16 across and 4 down in the target cell. Red 8 and green 202 stand for sheet
  // position (16, 404), which fits a picture whose corner is at (0, 400).
  EXPECT_EQ(rgb_at(dd().play_bmp, tx * 32 + 16, ty * 32 + 4), (Rgb{8, 202, 7})) << "the sprite on the target";
}

TEST_F(Effects, SpriteEffectsPickTheirFrame) {
  struct Case {
    int kind, strength, sx, sy;
  };
  // Kind 31 walks along its row of pictures as the strength falls. The column fits 32 x ((128 -
  // strength) / 32) in whole numbers: 127 still gives 0, 96 gives 32 and 0 gives 128. Strengths of
  // 128 and above stay on the first picture.
  const Case cases[] = {{10, 255, 32, 302}, {11, 255, 160, 302}, {34, 9, 224, 302}, {31, 255, 0, 366},
                        {31, 128, 0, 366},  {31, 127, 0, 366},   {31, 96, 32, 366}, {31, 0, 128, 366}};
  for (const Case& c : cases) {
    clear_background();
    effect(4, 4, c.kind, c.strength);
    // The sheet's colours encode position, so a match shows that the right picture was taken and
    // that it sits squarely on the cell.
    EXPECT_EQ(at_cell(4, 4), sheet_centre(c.sx, c.sy)) << "kind " << c.kind << " at " << c.strength;
  }
}

TEST_F(Effects, BlackoutLeavesARedCrossWithALongUpperArm) {
  effect(6, 6, 47, 255);
  const Rgb red = {255, 0, 0};
  // The centre, two cells above it and one cell in each other direction.
  for (auto [x, y] : {std::pair{6, 6}, {6, 5}, {6, 4}, {6, 7}, {5, 6}, {7, 6}}) EXPECT_EQ(at_cell(x, y), red) << x << "," << y;
  // The first cell past the end of each arm, one diagonal neighbour and two corners of the view,
  // all of which have to be black.
  for (auto [x, y] : {std::pair{6, 3}, {6, 8}, {4, 6}, {8, 6}, {7, 7}, {0, 0}, {side() - 1, side() - 1}})
    EXPECT_EQ(at_cell(x, y), (Rgb{0, 0, 0})) << x << "," << y;
}

TEST_F(Effects, RisingStoneSlidesInAsItFades) {
  effect(6, 8, 49, 150);
  // The stone's top edge is two cells above the given cell, at 6 x 32 = 192; 16 more reaches the
  // middle of the picture at row 208.
  const int y = (8 - 2) * 32 + 16;
  EXPECT_EQ(rgb_at(dd().play_bmp, 6 * 32 + 50 + 16, y), sheet_centre(32, 400)) << "offset 200 - 150";
  clear_background();
  // Strength 230 would make the offset 200 - 230 = -30 if it were not held at 0, and the picture
  // would then miss the sampled pixel.
  effect(6, 8, 49, 230);
  EXPECT_EQ(rgb_at(dd().play_bmp, 6 * 32 + 16, y), sheet_centre(32, 400)) << "in place above 200";
  EXPECT_NE(at_cell(6, 7), rgb(base_)) << "the band from the cell up to the stone";
}

TEST_F(Effects, NothingIsDrawnForABlindOrSleepingPlayer) {
  for (int flag : {HN_BLIND, HN_ASLEEP}) {
    me.set_health(flag, 10);
    // Kind 1 changes one cell and kind 47 the whole view, so both a local and a full-window effect
    // have to be held back.
    effect(5, 5, 1, 255);
    effect(5, 5, 47, 255);
    EXPECT_TRUE(changed_cells().empty());
    // Cleared so that the next flag is tested on its own.
    me.set_health(flag, 0);
  }
}

// ---- The layers ----

TEST_F(Effects, SpellEffectsFadeByTheirEffectNumber) {
  spells.rows.assign(8, spell_struct());
  // Indexed by spell number: spell 2 has effect 35, spell 7 has effect 23. The table below names
  // spells, not effects.
  const int effect_of[] = {0, 1, 35, 49, 40, 41, 43, 23};
  for (int id = 1; id < 8; ++id) spells.rows[id].effect_nr = effect_of[id];
  struct Case {
    int spell, elapsed, strength;
  };
  // Strength falls from 255 in a straight line and is cut to a whole number. Spells 1 and 7 take
  // 600 ms, spell 2 takes 6000 (at 600 ms, 255 x 5400 / 6000 = 229) and spell 3 takes 3000. Spells
  // 4 to 6 fit two fades of 600 ms in a row: spell 4 is at 0 at 600 ms, and 750 ms is 150 ms into
  // the second, 255 x 450 / 600 = 191.
  const Case cases[] = {
      {1, 0, 255},    {1, 300, 127},  {1, 600, 0},    {1, 9000, 0},   {7, 300, 127},
      {2, 3000, 127}, {2, 6000, 0},   {2, 600, 229},  {3, 1500, 127}, {3, 600, 204},
      {4, 750, 191},  {5, 750, 191},  {6, 750, 191},  {4, 600, 0},    {7, 750, 0},
  };
  const int x = PLAYER_X + 2, y = PLAYER_Y + 1, tx = PLAYER_X - 1, ty = PLAYER_Y + 3;
  for (const Case& c : cases) {
    // The earlier event has to go, or it would be drawn again under this one. The clock then
    // returns to T0 for the new event and only afterwards moves on by the elapsed time.
    clear_timed_effects();
    platform::set_fake_clock(T0);
    event(x, y, EVENT_MAGIC, c.spell, tx, ty);
    platform::set_fake_clock(T0 + c.elapsed);
    clear_background();
    EXPECT_FALSE(dd().draw_effect_layers());
    // Some effects still paint at strength 0, so an empty window is not the test for a finished
    // fade; a direct call with the expected strength gives the picture to match.
    EXPECT_TRUE(same_as([&] { dd().draw_effect(wx(x), wy(y), wx(tx), wy(ty), effect_of[c.spell], c.strength, 0); }))
        << "spell " << c.spell << " after " << c.elapsed << " ms";
  }
}

TEST_F(Effects, QuakesShakeOnceAFrame) {
  event(PLAYER_X, PLAYER_Y, EVENT_QUAKE1, 0);
  event(PLAYER_X + 1, PLAYER_Y, EVENT_QUAKE2, 0);
  dd().quake_phase = 0;
  EXPECT_TRUE(dd().draw_effect_layers());
  // Two quakes are active but the phase flips once per call. A flip for each event would have
  // brought it back to 0.
  EXPECT_EQ(dd().quake_phase, 1);
  EXPECT_TRUE(dd().draw_effect_layers());
  EXPECT_EQ(dd().quake_phase, 0);
  dd().dont_show_quake = true;
  EXPECT_FALSE(dd().draw_effect_layers()) << "the setting hides the quakes of types 4 and 5";
  // The two hidden quakes are still in the list, so a true result now can only come from this
  // event.
  event(PLAYER_X, PLAYER_Y, 24, 0);
  EXPECT_TRUE(dd().draw_effect_layers()) << "but not type 24";
  dd().dont_show_quake = false;
}

TEST_F(Effects, EventSpritesOnlyWhenSeenWithinSevenCells) {
  struct Case {
    int type, value, sx, sy;
  };
  // The value selects the picture for types 20 and 21. Type 20 counts up, value 3 being at 3 x 32
  // = 96, and type 21 counts down from 64, value 2 being at 64 - 2 x 32 = 0.
  const Case cases[] = {{2, 0, 64, 302},  {19, 0, 64, 302},   {10, 0, 96, 302},  {20, 1, 32, 334},
                        {20, 3, 96, 334}, {21, 0, 64, 334},   {21, 2, 0, 334},   {25, 0, 128, 302}};
  for (const Case& c : cases) {
    // 7 cells is the last distance that still shows, and 8 on the other side is the first that
    // does not.
    for (auto [dx, seen] : {std::pair{7, true}, {-8, false}}) {
      clear_timed_effects();
      clear_background();
      event(PLAYER_X + dx, PLAYER_Y, c.type, c.value);
      dd().draw_effect_layers();
      const Rgb want = seen ? sheet_centre(c.sx, c.sy) : rgb(base_);
      EXPECT_EQ(at_map(PLAYER_X + dx, PLAYER_Y), want) << "type " << c.type << " value " << c.value << " dx " << dx;
    }
  }
  // Behind a wall the event is not seen either; frames past the sheet draw nothing.
  cmap.set_tile(PLAYER_X + 1, PLAYER_Y, WALL);
  clear_timed_effects();
  clear_background();
  event(PLAYER_X + 3, PLAYER_Y, 10, 0);
  // These two stand left of the player, away from the wall, so it is their value that keeps them
  // hidden. For type 21 a value of 3 would point to column 64 - 96 = -32.
  event(PLAYER_X - 2, PLAYER_Y, 21, 3);
  event(PLAYER_X - 3, PLAYER_Y, 20, 4);
  dd().draw_effect_layers();
  EXPECT_TRUE(changed_cells().empty());
}

TEST_F(Effects, TheExplosionStretchesOverNineCells) {
  event(PLAYER_X + 2, PLAYER_Y + 2, EVENT_EXPLOSION, 0);
  events.front().subtype = 1;  // the client core steps the frames
  dd().draw_effect_layers();
  const int cx = wx(PLAYER_X + 2), cy = wy(PLAYER_Y + 2);
  // Every cell of the 3 x 3 block around the event changes and nothing beyond it does.
  EXPECT_EQ(changed_cells().size(), 9u);
  // The picture's centre (54 + 27, 64 + 27) lands on the centre of the middle cell.
  const Rgb middle = rgb_at(dd().play_bmp, cx * 32 + 16, cy * 32 + 16);
  // Stretching may pick a neighbouring source pixel, hence the tolerance of 1 around 40 and 45.
  EXPECT_NEAR(middle.r, (54 + 27) / 2, 1);
  EXPECT_NEAR(middle.g, (64 + 27) / 2, 1);
}

TEST_F(Effects, EventsAimedIntoTheViewAndOldLightingShadows) {
  spells.rows.assign(2, spell_struct());
  spells.rows[1].effect_nr = 30;
  // An event beyond the view whose target lies inside is still drawn (its target is seen).
  const int far_x = PLAYER_X + view_radius + 3;
  event(far_x, PLAYER_Y, EVENT_MAGIC, 1, PLAYER_X + 3, PLAYER_Y);
  dd().draw_effect_layers();
  // The event is fresh, so its strength is 255, the default of tinted(). Pixel row 4 of the cell
  // keeps clear of the line, which runs along row 16.
  EXPECT_EQ(rgb_at(dd().play_bmp, wx(PLAYER_X + 3) * 32 + 16, wy(PLAYER_Y) * 32 + 4), tinted(4)) << "the target's tint";

  // Old lighting on a dark level: an event on a cell without a shadow mark is skipped, the
  // next one is drawn.
  clear_timed_effects();
  clear_background();
  FrameGrids& g = frame_grids();
  frame::reset_grids(g, false);
  g.daylit = false;
  dd().old_lighting = true;
  event(PLAYER_X + 2, PLAYER_Y, 10, 0);  // drawn second
  // The list is drawn newest first, so the unmarked event is met before the marked one. If
  // skipping it ended the loop, the marked event would be missing too.
  event(PLAYER_X + 1, PLAYER_Y, 10, 0);  // first, no mark
  g.shadow[wx(PLAYER_X + 2)][wy(PLAYER_Y)] = 1;
  dd().draw_effect_layers();
  EXPECT_EQ(changed_cells(), (std::set<std::pair<int, int>>{{wx(PLAYER_X + 2), wy(PLAYER_Y)}}));
  dd().old_lighting = false;
}

TEST_F(Effects, ParticlesAreBlocksOrStreaksInsideTheView) {
  const int s = side() * 32;
  // Shows one particle on a fresh background. Adding 16 to the type asks for the large shape, and
  // what remains selects the colour rule, so type 2 and large is passed as 18.
  auto particle = [&](float x, float y, int type, bool large, int colour) {
    particles.clear();
    add_particle(x, y, me.map_level, type | (large ? 16 : 0), 1000, colour, -1, 0);
    clear_background();
    dd().draw_effect_layers();
  };
  // Looks at every pixel of the view, because a particle a few pixels wide would miss the one
  // sample that changed_cells takes from a cell.
  auto coloured = [&]() {
    std::set<std::pair<int, int>> pixels;
    for (int x = 0; x < s; ++x)
      for (int y = 0; y < s; ++y)
        if (rgb_at(dd().play_bmp, x, y) != rgb(base_)) pixels.insert({x, y});
    return pixels;
  };
  // Map (20 + 0.5, 20 + 0.25) is pixel (10.5 x 32, 10.25 x 32) = (336, 328).
  particle(PLAYER_X + 0.5f, PLAYER_Y + 0.25f, 0, true, 0);
  EXPECT_EQ(coloured(), (std::set<std::pair<int, int>>{
                            {336, 328}, {336, 327}, {337, 327}, {336, 329}, {336, 330}, {335, 329}, {335, 330}}));
  EXPECT_EQ(rgb_at(dd().play_bmp, 336, 328), rgb(dd().col_red));
  particle(PLAYER_X + 0.5f, PLAYER_Y + 0.25f, 2, false, 0);
  EXPECT_EQ(coloured(), (std::set<std::pair<int, int>>{{336, 328}, {337, 328}, {336, 329}, {337, 329}}));
  EXPECT_EQ(rgb_at(dd().play_bmp, 336, 328), (Rgb{0, 0, 0})) << "rule 2 is black";
  particle(PLAYER_X + 0.5f, PLAYER_Y + 0.25f, 3, false, 0);
  EXPECT_EQ(rgb_at(dd().play_bmp, 336, 328), (Rgb{255, 255, 0})) << "rule 3 starts yellow";
  particle(PLAYER_X + 0.5f, PLAYER_Y + 0.25f, 2, false, makecol(1, 2, 3));
  EXPECT_EQ(rgb_at(dd().play_bmp, 336, 328), (Rgb{1, 2, 3})) << "an explicit colour wins";

  // The right and bottom edges lie outside; one pixel in is drawn.
  const float edge = static_cast<float>(PLAYER_X + view_radius + 1);
  particle(edge, PLAYER_Y, 0, false, 0);
  EXPECT_TRUE(coloured().empty());
  particle(PLAYER_X, edge, 0, false, 0);
  EXPECT_TRUE(coloured().empty());
  // One pixel is 1/32 of a cell, so this lands on column s - 1, the last one inside.
  particle(edge - 1.0f / 32, PLAYER_Y, 0, false, 0);
  EXPECT_EQ(rgb_at(dd().play_bmp, s - 1, view_radius * 32), rgb(dd().col_red));
  // 0.01 of a cell is 0.32 of a pixel. Cutting -0.32 to a whole number would give column 0 and
  // draw the particle, so the position has to be rejected before such a cut.
  particle(PLAYER_X - view_radius - 0.01f, PLAYER_Y, 0, false, 0);
  EXPECT_TRUE(coloured().empty()) << "left of the view";
}

TEST_F(Effects, FloatingNumbersNeedNoSight) {
  cmap.set_tile(PLAYER_X + 1, PLAYER_Y, WALL);
  // Nine cells is also past the 7-cell limit that hides event sprites, so both the wall and the
  // distance would hide an ordinary event here.
  event(PLAYER_X + 9, PLAYER_Y, 28, 42);
  dd().draw_effect_layers();
  bool white = false;
  const int cx = wx(PLAYER_X + 9), cy = wy(PLAYER_Y);
  for (int x = cx * 32; x < cx * 32 + 32; ++x)
    for (int y = cy * 32; y < cy * 32 + 32; ++y) white = white || rgb_at(dd().play_bmp, x, y) == Rgb{255, 255, 255};
  EXPECT_TRUE(white) << "the number shows behind a wall, 9 cells away";
  // The text is centred: as much room on its left as on its right within the cell.
  int first = -1, last = -1;
  // Looks half a cell further on both sides, so that text running over the cell's edge shifts the
  // measured centre.
  for (int x = cx * 32 - 16; x < cx * 32 + 48; ++x)
    for (int y = cy * 32; y < cy * 32 + 32; ++y)
      if (rgb_at(dd().play_bmp, x, y) == Rgb{255, 255, 255}) {
        // Columns are visited from left to right, so first keeps the leftmost white column and
        // last ends on the rightmost.
        if (first < 0) first = x;
        last = x;
      }
  // The + 1 makes last an exclusive end: white from column 8 to 23 of the cell gives (8 + 23 + 1)
  // / 2 = 16, its centre.
  EXPECT_NEAR((first + last + 1) / 2.0, cx * 32 + 16, 1.0);
}

TEST_F(Effects, MissilesByKind) {
  struct Case {
    int kind;
    float angle;
    int frame, sx, sy;
  };
  // For kind 5 the picture moves on every four frames: 9 / 4 = 2 gives column 64 and 15 / 4 = 3
  // gives column 96.
  const Case cases[] = {{0, 1.5f, 0, 64, 32}, {1, 0, 0, 192, 302}, {2, 1.5f, 0, 64, 270},
                        {3, 0, 0, 0, 302},        {5, 0, 9, 64, 238},  {5, 0, 15, 96, 238}};
  for (const Case& c : cases) {
    missiles.clear();
    clear_background();
    Missile m;
    m.x = PLAYER_X + 2;
    m.y = PLAYER_Y - 1;
    m.subtype = c.kind;
    m.direction = c.angle;
    m.frame = c.frame;
    missiles.push_back(m);
    dd().draw_effect_layers();
    EXPECT_EQ(at_map(PLAYER_X + 2, PLAYER_Y - 1), sheet_centre(c.sx, c.sy)) << "kind " << c.kind;
  }
  // Kind 4 is a red line a cell long along its angle (here straight down).
  missiles.clear();
  clear_background();
  Missile line;
  line.x = PLAYER_X + 2;
  line.y = PLAYER_Y - 1;
  line.subtype = 4;
  // A quarter turn in radians; y grows downwards on the bitmap, so the line points down.
  line.direction = 1.5707963f;
  missiles.push_back(line);
  dd().draw_effect_layers();
  // The line starts at the centre of the missile's cell. 20 pixels down is already in the next
  // cell but within the 32-pixel length, and 40 is past its end.
  const int px = wx(PLAYER_X + 2) * 32 + 16, py = wy(PLAYER_Y - 1) * 32 + 16;
  EXPECT_EQ(rgb_at(dd().play_bmp, px, py + 20), (Rgb{255, 0, 0}));
  EXPECT_EQ(rgb_at(dd().play_bmp, px + 1, py + 20), (Rgb{255, 0, 0})) << "the plus pen";
  EXPECT_EQ(rgb_at(dd().play_bmp, px, py + 40), rgb(base_));
  // Nothing on the bottom edge, nothing while the player has no hit points.
  missiles.clear();
  clear_background();
  Missile edge;
  edge.x = PLAYER_X;
  // The first row of cells below the view.
  edge.y = PLAYER_Y + view_radius + 1;
  edge.subtype = 1;
  missiles.push_back(edge);
  // Kind 1 at this spot is drawn in the cases above, so the lack of hit points is what hides it
  // here.
  line.subtype = 1;
  missiles.push_back(line);
  me.hp = 0;
  dd().draw_effect_layers();
  EXPECT_TRUE(changed_cells().empty());
}

}  // namespace
