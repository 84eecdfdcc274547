/*
 * Builds the scene that the play window tests draw and reads its pixels back. EmptyClientWorld
 * wipes the client's global state when it is made and again when it is destroyed; as a member of
 * PlayWindow it has done so before the PlayWindow constructor body lays out the display, atlases,
 * tile tables, map and player. A test then changes the map, object grid or lights through the
 * helpers and calls frame(), which draws into play_bmp. at_cell() and at_map() read colours from
 * that bitmap, to be compared with picture_colour() or grey_colour() of the expected picture.
 */
#include "tests/display/play_window_fixture.h"

#include "client/client.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/play_state.h"
#include "client/registry/ids.h"
#include "client/registry/object_grid.h"
#include "client/registry/party.h"
#include "client/registry/timed_effects.h"
#include "client/start_flags.h"
#include "common/data/tiles.h"
#include "common/program.h"
#include "common/utils.h"
#include "display/allegro_api.h"
#include "platform/clock.h"

// The channels stay within 40-239, 60-239 and 80-249 for n of 0 or more, so no picture has a
// channel of 255. Picture 1 is (47, 73, 109).
int picture_colour(int n) { return makecol(40 + (n * 7) % 200, 60 + (n * 13) % 180, 80 + (n * 29) % 170); }

// The average of the three channels, rounded down: picture 1 gives (47 + 73 + 109) / 3 = 76 in
// each channel.
int grey_colour(int n) {
  const int c = picture_colour(n);
  const int g = (getr(c) + getg(c) + getb(c)) / 3;
  return makecol(g, g, g);
}

EmptyClientWorld::EmptyClientWorld() { reset(); }
EmptyClientWorld::~EmptyClientWorld() { reset(); }

void EmptyClientWorld::reset() {
  me = Player();
  cmap = CMap();
  objgrid.clear(true);
  // Refilled after the clear so that the light table has its full size, which set_light() relies
  // on when it writes by index.
  objgrid.light.assign(GRID_CELLS, 0);
  objlist.clear();
  target_list.clear();
  clear_timed_effects();
  party::clear();
  ids::clear();
  input_state.reset();
  play_state.reset();
  client.gates = ReadinessGates();
  moon_phase = 0;
  in_game = false;
  platform::clear_fake_clock();
}

namespace {

constexpr int ATLAS_ROWS = 20;

void set_map_tile(int code, int picture, int blocking = TERRAIN_OPEN, bool opaque = false) {
  map_tile_struct& t = tiledata.map_tiles[static_cast<size_t>(code)];
  t.gfx_tile = picture;
  t.blocking = blocking;
  t.opaque = opaque;
  t.elevation = opaque ? 1 : 0;
}

void set_object_tile(int base, int picture, int frames = 1) {
  tile_struct& t = tiledata.tiles[static_cast<size_t>(base)];
  t.gfx_tile = picture;
  t.anims = frames;
}

}  // namespace

PlayWindow::PlayWindow() {
  program_kind = PROGRAM_CLIENT;
  Display& d = laid_out(800, 600);
  d.create_frame_bitmaps();
  d.atlas_pic_size = 32;
  d.atlas_gap = 0;
  // 512 pixels hold 16 pictures of 32, so 20 rows give pictures 0 to 319. Picture 40 lies in
  // column 8 of row 2, which puts the masked rectangle below at x 256-287, y 64-79.
  d.tiles_bmp = flat_sheet(512, ATLAS_ROWS, 32, 0, picture_colour);
  d.tiles2_bmp = flat_sheet(512, ATLAS_ROWS, 32, 0, grey_colour);
  // The underneath tile's picture is see-through in its upper half.
  rectfill(d.tiles_bmp, 32 * (UNDER_16_PIC % 16), 32 * (UNDER_16_PIC / 16), 32 * (UNDER_16_PIC % 16) + 31,
           32 * (UNDER_16_PIC / 16) + 15, bitmap_mask_color(d.tiles_bmp));
  // Comes after the mask colour is painted, so that picture 40 is indexed with its see-through
  // half.
  d.index_solid_pictures();
  d.names_font = font;
  d.default_font = font;

  tiledata = Tiles();
  set_map_tile(0, BG_PIC);
  set_map_tile(FLOOR, FLOOR_PIC);
  set_map_tile(WALL, WALL_PIC, TERRAIN_WALL, true);
  set_map_tile(SHORE, SHORE_PIC, TERRAIN_BLOCKING_SHORE);
  set_map_tile(UNDER_16, UNDER_16_PIC);
  set_map_tile(126, 126);
  // The modulo leaves 249 unchanged. The terrain tests expect deep water from the background's
  // pictures, so picture 249 on the screen would fail them.
  set_map_tile(TILE_DEEP_WATER, 249 % 300);
  set_map_tile(TILE_LAVA, 220);
  set_map_tile(191, MIRROR_PIC);
  set_map_tile(248, REFLECTION_PIC);
  tiledata.underneath_excluded = {UNDER_16};
  set_object_tile(BODY, BODY_PIC, 4);
  set_object_tile(LAYER, LAYER_PIC, 4);
  set_object_tile(THING, THING_PIC);
  set_object_tile(STATUE_BODY, STATUE_BODY_PIC, 4);
  set_object_tile(STATUE, STATUE_PIC);
  // Needs the filled tile tables; a test that gives tiles new pictures calls it again.
  d.update_tile_gfx();

  cmap.set_size(41, 41, false);
  for (int x = 0; x < 41; ++x)
    for (int y = 0; y < 41; ++y) cmap.set_tile(x, y, FLOOR);
  cmap.calc_under_tiles();
  outdoors_at(12, 0);

  me.x = PLAYER_X;
  me.y = PLAYER_Y;
  me.hp = 50;
  me.reported_hp_max = 100;
  me.reported_mana_max = 100;
}

PlayWindow::~PlayWindow() = default;

// The player's own cell maps to view_radius: with radius 10, map column 23 becomes window column
// 13.
int PlayWindow::wx(int x) { return x - PLAYER_X + view_radius; }
int PlayWindow::wy(int y) { return y - PLAYER_Y + view_radius; }

Rgb PlayWindow::at_cell(int cx, int cy) const { return rgb_at(display_->play_bmp, cx * 32 + 16, cy * 32 + 16); }

Rgb PlayWindow::rgb(int colour) { return {getr(colour), getg(colour), getb(colour)}; }

// The hour is noon here too, so the darkness comes from vis and not from the time.
void PlayWindow::dark_level() {
  cmap.vis = 0;
  world_time = 12 * 60;
}

void PlayWindow::outdoors_at(int hour, int minute) {
  cmap.vis = 1;
  world_time = hour * 60 + minute;
}

// The grid cell and the object list get the same values. A failed ASSERT leaves this helper but
// not the test that called it.
void PlayWindow::put_being(int x, int y, int id, int alignment, int health, const Item& body) {
  GridCell* c = objgrid.cell(x, y);
  ASSERT_NE(c, nullptr);
  c->item = body;
  c->id = id;
  c->alignment = alignment;
  c->health = health;
  objlist.add_object(id, 'M', body, x, y, 0, health, alignment, false, 0, 0);
}

// For a pile such as THING, health carries the count.
void PlayWindow::put_object(int x, int y, const Item& item, int health) {
  GridCell* c = objgrid.cell(x, y);
  ASSERT_NE(c, nullptr);
  c->item = item;
  c->health = health;
}

void PlayWindow::set_light(int x, int y, int strength) {
  size_t index = 0;
  int wrapped = x;
  ASSERT_TRUE(ObjectGrid::index_of(wrapped, y, index));
  objgrid.light[index] = strength;
}

// The leading 0 asks for a full frame with terrain; a list passed as objects is refilled with the
// targets found.
void PlayWindow::frame(bool anim, ItemList* objects) { display_->draw_frame(0, anim, objects); }
