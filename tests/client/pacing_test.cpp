// The rules of the main loop's pace that need no connection: where the pointer points,
// which pointer shape that gives, how long a step takes on each ground, how often a frame
// is drawn, when the readiness gates open again, and the small helpers of the display.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "client/gates.h"
#include "client/interface_mode.h"
#include "client/pacing.h"
#include "client/pointer.h"
#include "client/utilities.h"

namespace {

// One row of the direction table. dx and dy are the pointed cell's offset from the player, with y
// growing downwards, so north is dy -1. The angle is in degrees, growing counter-clockwise from
// east. The direction is 0 for the own cell, then 1 to 8 clockwise from north.
struct Pointing {
  const char* name;
  int dx, dy;
  double angle;
  int direction;
};

TEST(Pointer, DirectionFromNeighbourCellOrAngle) {
  // The neighbour rows carry angles that would give another answer if they were used: east has
  // 180, which means 7 farther away, yet 3 is expected. The far rows probe the edges of the
  // 45-degree sectors. West wraps round, so both 157.5 and -158 give 7, while -157.5 already
  // belongs to 6.
  const Pointing cases[] = {
      {"own cell", 0, 0, 90, 0},        {"north", 0, -1, 0, 1},          {"north-east", 1, -1, 0, 2},
      {"east", 1, 0, 180, 3},           {"south-east", 1, 1, 0, 4},      {"south", 0, 1, 0, 5},
      {"south-west", -1, 1, 0, 6},      {"west", -1, 0, 0, 7},           {"north-west", -1, -1, 0, 8},
      // Farther away the angle decides, sectors closed at their lower bound.
      {"angle 0", 5, 0, 0, 3},          {"angle -22.5", 5, 0, -22.5, 3}, {"angle 22.5", 5, 0, 22.5, 2},
      {"angle 67.5", 5, 0, 67.5, 1},    {"angle 112.5", 5, 0, 112.5, 8}, {"angle 157.5", 5, 0, 157.5, 7},
      {"angle 180", 5, 0, 180, 7},      {"angle -157.5", 5, 0, -157.5, 6}, {"angle -158", 5, 0, -158, 7},
      {"angle -112.5", 5, 0, -112.5, 5}, {"angle -67.5", 5, 0, -67.5, 4}, {"angle -22.6", 5, 0, -22.6, 4},
  };
  for (const Pointing& c : cases) EXPECT_EQ(c.direction, pointer_direction(c.dx, c.dy, c.angle)) << c.name;
}

// The expected kind is either one of the CURSOR_ constants or a plain number, which for walking
// equals the direction 1 to 8.
struct CursorCase {
  const char* name;
  CursorContext context;
  int kind;
};

// The base of each case: the pointer in a ready view over tile 1, with no being set. Fields not
// assigned here keep the defaults of CursorContext, so a changed default can shift the whole
// table.
CursorContext in_view(int mode, int dx, int dy, int direction) {
  CursorContext c;
  c.mode = mode;
  c.in_view_centre = true;
  c.play_window_ready = true;
  c.dx = dx;
  c.dy = dy;
  c.mouse_direction = direction;
  c.tile = 1;
  return c;
}

// Takes the context by value and returns the changed copy, so calls can be nested around in_view.
CursorContext with_being(CursorContext c, int alignment, int id) {
  c.being_there = true;
  c.being_alignment = alignment;
  c.being_id = id;
  return c;
}

TEST(Pointer, ShapeByModeCellAndBeing) {
  // The same evil neighbour gives 13 to a player who sees; blindness alone must bring it back to
  // the walking shape 3.
  CursorContext blind = with_being(in_view(NORMAL, 1, 0, 3), 'e', 120);
  blind.blind = true;
  CursorContext lookable = in_view(NORMAL, 3, 3, 4);
  lookable.tile = TILE_LOOKABLE;
  CursorContext outside = in_view(NORMAL, 1, 0, 3);
  outside.in_view_centre = false;
  CursorContext not_ready = in_view(NORMAL, 1, 0, 3);
  not_ready.play_window_ready = false;
  // Differs from the "a good creature" row by this flag only, which turns 3 into 13.
  CursorContext dm_on_good = with_being(in_view(NORMAL, 1, 0, 3), 'g', 150);
  dm_on_good.dungeon_master = true;
  CursorContext keyword = in_view(NPCTALK, 1, 0, 3);
  keyword.over_hotspot = true;
  const CursorCase cases[] = {
      {"walk", in_view(NORMAL, 4, 0, 3), 3},
      {"help covers the view", in_view(HELP, 1, 0, 3), CURSOR_PLAIN},
      {"menu pages", in_view(BOXCOLOURS, 1, 0, 3), CURSOR_PLAIN},
      {"outside the view", outside, CURSOR_OUTSIDE},
      {"view not ready", not_ready, CURSOR_OUTSIDE},
      {"talking", in_view(NPCTALK, 1, 0, 3), CURSOR_OUTSIDE},
      {"keyword while talking", keyword, CURSOR_ACTION},
      {"a cell to look at", lookable, CURSOR_ACTION},
      {"a direction asked", in_view(USEDIR, -1, 1, 6), CURSOR_DIRECTION_PICKER},
      {"a direction asked, far cell", in_view(USEDIR, -4, 1, 6), 6},
      {"an evil neighbour", with_being(in_view(NORMAL, 1, 0, 3), 'e', 120), 13},
      {"an evil being farther away", with_being(in_view(NORMAL, 2, 0, 3), 'e', 120), 3},
      {"a party member", with_being(in_view(NORMAL, 1, 0, 3), 'p', 2), 3},
      {"a summon", with_being(in_view(NORMAL, 1, 0, 3), 's', 130), 3},
      {"a good creature", with_being(in_view(NORMAL, 1, 0, 3), 'g', 150), 3},
      {"a good player", with_being(in_view(NORMAL, 1, 0, 3), 'g', 3), 13},
      {"a good creature for a dungeon master", dm_on_good, 13},
      {"blind", blind, 3},
  };
  for (const CursorCase& c : cases) EXPECT_EQ(c.kind, choose_cursor_kind(c.context)) << c.name;
}

// The base delay of 333 is scaled and the fraction cut off: 1.5 times is 499.5 and gives 499,
// twice gives 666, 2.5 times is 832.5 and gives 832. Piloting on tile 249 or being exempt on tile
// 64 keeps the plain 333.
TEST(Pacing, MoveDelayPerGround) {
  struct Case {
    const char* name;
    int tile;
    bool exempt, piloting;
    int delay;
  } cases[] = {
      {"plain ground", 1, false, false, 333}, {"snow", 47, false, false, 499}, {"mud", 44, false, false, 499},
      {"tile 64", 64, false, false, 666},     {"tile 43", 43, false, false, 666}, {"deep water", 249, false, false, 832},
      {"piloting a ship", 249, false, true, 333}, {"exempt", 64, true, false, 333},
  };
  for (const Case& c : cases) EXPECT_EQ(c.delay, move_delay_on_tile(333, c.tile, c.exempt, c.piloting)) << c.name;
}

TEST(Pacing, FrameInterval) {
  EXPECT_EQ(28, frame_interval_ms(false, false, 32));
  EXPECT_EQ(23, frame_interval_ms(false, true, 32));
  EXPECT_EQ(17, frame_interval_ms(false, true, 48));
  // The first flag outranks the rest: the same other arguments gave 23 above.
  EXPECT_EQ(0, frame_interval_ms(true, true, 32));
}

// Every gate closed at `at`, with weapon, spell and recipe delays of 400, 2000 and 2500 ms.
ReadinessGates closed_gates(int64_t at) {
  ReadinessGates g;
  // Must come before the flags are cleared, so that the gates end up closed while their delays
  // count from `at`.
  g.open_all(at);
  g.weapon_delay = 400;
  g.cast_delay = 2000;
  g.craft_delay = 2500;
  g.move_ready = g.attack_ready = g.cast_ready = g.use_ready = false;
  g.action_ready = g.space_ready = g.hide_ready = g.craft_ready = false;
  return g;
}

// One object is carried through rising times, so each step builds on the gates opened before it. A
// gate opens at closing time plus delay plus 1: the action gate, closed at 1000 with 250 ms, is
// still shut at 1250 and open at 1251.
TEST(Gates, ReopenStrictlyAfterTheirDelay) {
  ReadinessGates g = closed_gates(1000);

  g.reopen(1250, 300, false);  // 250 ms: nothing has waited more than its delay
  EXPECT_FALSE(g.action_ready);
  // The share of the 2000 ms spell delay still to wait: 1 - 250 / 2000 = 0.875.
  EXPECT_FLOAT_EQ(0.875f, g.cooldown_fraction);
  EXPECT_EQ(1251, g.next_reopening) << "the loop may rest until the first gate opens";
  g.reopen(1251, 300, false);
  EXPECT_TRUE(g.action_ready);
  EXPECT_FALSE(g.move_ready);
  // The move gate is next: 1000 + 300 + 1. Its delay is passed to reopen instead of being stored
  // with the others.
  EXPECT_EQ(1301, g.next_reopening);
  g.reopen(1401, 300, false);
  EXPECT_TRUE(g.move_ready);
  EXPECT_TRUE(g.attack_ready);
  EXPECT_FALSE(g.use_ready);
  g.reopen(2001, 300, false);
  EXPECT_TRUE(g.use_ready);
  EXPECT_TRUE(g.space_ready);
  EXPECT_FALSE(g.hide_ready);
  EXPECT_FALSE(g.cast_ready);
  g.reopen(3001, 300, false);
  EXPECT_TRUE(g.hide_ready);
  EXPECT_TRUE(g.cast_ready);
  // Exactly zero although the recipe gate is still shut, so the fraction does not follow that
  // longer delay.
  EXPECT_EQ(0, g.cooldown_fraction);
  EXPECT_FALSE(g.craft_ready);
  g.reopen(3501, 300, false);
  EXPECT_TRUE(g.craft_ready);
  EXPECT_EQ(INT64_MAX, g.next_reopening) << "nothing to wait for";
}

TEST(Gates, TurnBasedPlayReopensMostAfter100Ms) {
  ReadinessGates g = closed_gates(0);
  // 101 ms is just past the shortened delay, far short of the 400 and 2500 ms that attack and
  // craft need otherwise.
  g.reopen(101, 300, true);
  EXPECT_TRUE(g.attack_ready && g.use_ready && g.space_ready && g.hide_ready && g.craft_ready);
  EXPECT_FALSE(g.action_ready) << "250 ms in any play";
  EXPECT_FALSE(g.cast_ready) << "the spell's own delay in any play";
}

TEST(Utilities, Table) {
  // Each pair of neighbouring values pins one threshold from both sides; from 150 to 1299 the name
  // is empty.
  const std::pair<int, const char*> hunger[] = {{2000, "Bloated"}, {1999, "Satiated"}, {1300, "Satiated"},
                                                {1299, ""},        {150, ""},         {149, "Hungry"},
                                                {50, "Hungry"},    {49, "Weak"},      {0, "Weak"},
                                                {-1, "Starving"}};
  for (const auto& [value, name] : hunger) EXPECT_EQ(name, hunger_name(value)) << value;

  // Radians, in eight sectors about 0.78 wide, the first bound lying near 0.39. The last sector
  // ends at 5.85, where the direction wraps to 0. Negative angles count from a full turn: -3.0 is
  // about 3.28, inside sector 4.
  const std::pair<double, int> angles[] = {{-0.1, 0}, {0.0, 0}, {0.38, 0}, {0.39, 1}, {1.17, 2},
                                           {2.73, 4}, {5.84, 7}, {5.85, 0}, {-3.0, 4}};
  for (const auto& [angle, dir] : angles) EXPECT_EQ(dir, angle_to_dir(angle)) << angle;

  // The cut goes towards zero: a floor would give -1.3 here.
  EXPECT_DOUBLE_EQ(-1.2, round_down_tenth(-1.25));
  EXPECT_DOUBLE_EQ(2.5, round_down_tenth(2.59));
  EXPECT_EQ("****", mask_text("abcd"));
  EXPECT_EQ("", mask_text(""));
  EXPECT_TRUE(chars_differ('a', 'A'));
  EXPECT_FALSE(chars_differ('a', 'a'));
  // The range is half open, so 1.0 itself must not come up. ASSERT ends the test at the first bad
  // draw instead of reporting up to 200.
  for (int i = 0; i < 200; ++i) {
    const double r = rand_unit();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}

}  // namespace
