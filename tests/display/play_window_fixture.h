#pragma once
// The play window's tests: the 800x600 layout (radius 10), a flat-colour atlas made in
// memory (picture n has colour picture_colour(n), its grey twin the grey of that), a small
// level around the player at (20, 20) on a 41 x 41 map, and the client's world (the player,
// the object grid, the object list, events, party, ids, targeting) empty at the start and
// emptied again at the end.
#include <string>

#include "common/items/item.h"
#include "display/frame_grids.h"
#include "tests/display/display_fixture.h"

// The map-tile codes of the fixture level and the atlas pictures they show.
constexpr int FLOOR = 1, WALL = 2, UNDER_16 = 16, SHORE = 30;
constexpr int FLOOR_PIC = 1, WALL_PIC = 2, BG_PIC = 10, SHORE_PIC = 3, MIRROR_PIC = 30, REFLECTION_PIC = 31,
              UNDER_16_PIC = 40;
// Object tiles: a being (body 600, picture 50), a second layer (body 601, picture 60), an
// item (base 300, picture 70), a statue's body (base 322, picture 80) and the statue 1349.
constexpr int BODY = 600, BODY_PIC = 50, LAYER = 601, LAYER_PIC = 60, THING = 300, THING_PIC = 70;
constexpr int STATUE_BODY = 322, STATUE_BODY_PIC = 80, STATUE = 1349, STATUE_PIC = 90;
constexpr int PLAYER_X = 20, PLAYER_Y = 20;

int picture_colour(int n);
int grey_colour(int n);

// Resets the client's world for the life of the object (at both ends).
class EmptyClientWorld {
 public:
  EmptyClientWorld();
  ~EmptyClientWorld();
  EmptyClientWorld(const EmptyClientWorld&) = delete;
  EmptyClientWorld& operator=(const EmptyClientWorld&) = delete;

 private:
  static void reset();
};

class PlayWindow : public DisplayTest {
 protected:
  PlayWindow();
  ~PlayWindow() override;

  Display& dd() { return *display_; }
  // The window cell of a map cell.
  static int wx(int x);
  static int wy(int y);
  // The colour at a window cell's centre, or at a pixel of it.
  Rgb at_cell(int cx, int cy) const;
  Rgb at_map(int x, int y) const { return at_cell(wx(x), wy(y)); }
  static Rgb rgb(int colour);
  // A dark level (not outdoors), or an outdoor one at the given hour and minute.
  void dark_level();
  void outdoors_at(int hour, int minute);
  // A being or an object in the object grid (and the object list).
  void put_being(int x, int y, int id, int alignment, int health, const Item& body = Item(BODY));
  void put_object(int x, int y, const Item& item, int health = -1);
  void set_light(int x, int y, int strength);
  // One frame of the map view.
  void frame(bool anim = false, ItemList* objects = nullptr);

  EmptyClientWorld world_;
};
