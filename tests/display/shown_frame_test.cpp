// The frame shown on the screen: a frame like the last puts nothing on the screen, a
// changed pixel puts its row, and a new screen or size puts the whole frame.
#include <allegro.h>
#include <gtest/gtest.h>

#include "display/shown_frame.h"
#include "tests/display/display_fixture.h"

namespace {

TEST(ShownFrame, OnlyTheRowsThatChangedGoToTheScreen) {
  MemoryLibrary library;
  BITMAP* frame = create_bitmap_ex(32, 64, 48);
  BITMAP* screen_one = create_bitmap_ex(32, 64, 48);
  BITMAP* screen_two = create_bitmap_ex(32, 64, 48);
  BITMAP* larger = create_bitmap_ex(32, 64, 50);
  clear_to_color(frame, makecol32(10, 20, 30));
  clear_bitmap(screen_one);
  ShownFrame shown;

  shown.show(frame, screen_one);
  EXPECT_EQ(48, shown.rows_put()) << "the first frame, whole";
  EXPECT_EQ(makecol32(10, 20, 30), getpixel(screen_one, 5, 47));
  shown.show(frame, screen_one);
  EXPECT_EQ(0, shown.rows_put()) << "nothing changed";

  putpixel(frame, 63, 7, makecol32(255, 0, 0));
  rectfill(frame, 0, 20, 3, 22, makecol32(0, 255, 0));
  shown.show(frame, screen_one);
  EXPECT_EQ(4, shown.rows_put()) << "row 7 and rows 20 to 22";
  EXPECT_EQ(makecol32(255, 0, 0), getpixel(screen_one, 63, 7));
  EXPECT_EQ(makecol32(0, 255, 0), getpixel(screen_one, 2, 21));

  shown.show(frame, screen_two);
  EXPECT_EQ(48, shown.rows_put()) << "another screen";
  shown.show(larger, screen_two);
  EXPECT_EQ(50, shown.rows_put()) << "another size";
  shown.show(larger, screen_two);
  EXPECT_EQ(0, shown.rows_put());
  shown.forget();
  shown.show(larger, screen_two);
  EXPECT_EQ(50, shown.rows_put()) << "forgotten";

  shown.forget();
  for (BITMAP* b : {frame, screen_one, screen_two, larger}) destroy_bitmap(b);
}

}  // namespace
