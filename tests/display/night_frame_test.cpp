// One whole night frame of the fixture level (light sources, darkness, wall shadows, a
// hidden corner, beings with names and bars, a pile, the player) against a reference
// picture checked by eye: lava glowing with a warm falloff into the dark, shaded wall
// edges, names over beings in their colours, bars above them, black behind the wall.
// DREL_WRITE_REFERENCE=1 in the environment writes the picture anew instead.
#include <cstdlib>
#include <string>

#include "client/local_player.h"
#include "client/registry/ids.h"
#include "display/allegro_api.h"
#include "tests/display/play_window_fixture.h"

namespace {

const std::string REFERENCE = std::string(DREL_TEST_DATA) + "/display/night_frame.png";

TEST_F(PlayWindow, ANightFrameEqualsTheCheckedPicture) {
  dark_level();
  me.sight = 3;
  for (int y = PLAYER_Y - 4; y <= PLAYER_Y + 4; ++y) cmap.set_tile(PLAYER_X + 3, y, WALL);
  cmap.set_tile(PLAYER_X - 5, PLAYER_Y - 4, TILE_LAVA);
  cmap.set_tile(PLAYER_X - 6, PLAYER_Y + 5, TILE_DEEP_WATER);
  cmap.calc_under_tiles();
  put_being(PLAYER_X - 2, PLAYER_Y + 1, 120, 'e', 60);
  ids::set(120, "=Warlord=", 'e', "", "");
  put_being(PLAYER_X + 1, PLAYER_Y - 2, 121, 'g', 100);
  ids::set(121, "Guard", 'g', "", "");
  put_being(PLAYER_X - 4, PLAYER_Y - 3, 122, 'f', 30);
  ids::set(122, "Rogue", 'f', "", "");
  put_object(PLAYER_X + 2, PLAYER_Y + 2, Item(THING), 4);
  set_light(PLAYER_X - 1, PLAYER_Y + 4, 2);
  me.code = BODY;
  frame(true);

  const int side = (2 * view_radius + 1) * 32;
  BITMAP* shown = create_bitmap(side, side);
  blit(dd().play_bmp, shown, 0, 0, 0, 0, side, side);
  if (const char* w = std::getenv("DREL_WRITE_REFERENCE"); w && std::string(w) == "1") {
    // 24 bits: the play window's fourth byte is no alpha.
    BITMAP* opaque = create_bitmap_ex(24, side, side);
    blit(shown, opaque, 0, 0, 0, 0, side, side);
    const bool saved = save_picture(REFERENCE, opaque);
    destroy_bitmap(opaque);
    ASSERT_TRUE(saved);
    destroy_bitmap(shown);
    GTEST_SKIP() << "reference written to " << REFERENCE;
  }
  BITMAP* reference = load_bitmap(REFERENCE.c_str(), nullptr);
  ASSERT_NE(reference, nullptr) << REFERENCE;
  ASSERT_EQ(reference->w, side);
  ASSERT_EQ(reference->h, side);
  int differing = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      if (rgb_at(shown, x, y) == rgb_at(reference, x, y)) continue;
      if (differing++ == 0) first_x = x, first_y = y;
    }
  }
  EXPECT_EQ(differing, 0) << "first at (" << first_x << ", " << first_y << ")";
  destroy_bitmap(reference);
  destroy_bitmap(shown);
}

}  // namespace
