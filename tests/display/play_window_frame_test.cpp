// The map view's objects, names and bars, the target list, and the other views: blind,
// meditation, hallucination, the target marker, the combat cool-off, and a whole frame
// that allocates nothing.
#include <algorithm>
#include <functional>
#include <vector>

#include "client/client.h"
#include "client/client_settings.h"
#include "client/input_state.h"
#include "client/keys.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/play_state.h"
#include "client/registry/ids.h"
#include "client/registry/object_grid.h"
#include "client/registry/party.h"
#include "client/registry/timed_effects.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "display/allegro_api.h"
#include "display/frame_steps.h"
#include "display/headless_ui.h"
#include "display/translucent.h"
#include "platform/clock.h"
#include "tests/display/allocation_counter.h"
#include "tests/display/play_window_fixture.h"
#include "world/creatures/health.h"

namespace {

// How many pixels of a rectangle of the play window have the colour.
int count_colour(BITMAP* b, int x0, int y0, int w, int h, int colour) {
  // Allegro's getpixel gives -1 outside the bitmap, so a rectangle that runs over the edge adds
  // nothing there.
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += getpixel(b, x, y) == colour;
  return n;
}

// The pixels a text in `colour` would set, drawn alone, against the play window's pixels of
// that colour over the same rectangle.
bool text_matches(BITMAP* play, const std::string& text, int right_x, int y, int colour) {
  // The text is drawn on a scratch bitmap of the same size, so both bitmaps are read at the same
  // coordinates. A pixel passes if both have the colour or neither has it, so missing and surplus
  // pixels both fail, while differences among other colours are ignored.
  const int w = text_length(font, text.c_str()), h = text_height(font);
  BITMAP* alone = create_bitmap(play->w, play->h);
  clear_to_color(alone, makecol(1, 2, 3));
  textout_right_ex(alone, font, text.c_str(), right_x, y, colour, -1);
  bool same = true;
  for (int py = y; py < y + h; ++py)
    for (int px = right_x - w; px < right_x; ++px)
      same &= (getpixel(alone, px, py) == colour) == (getpixel(play, px, py) == colour);
  destroy_bitmap(alone);
  return same;
}

// Reports Alt as held and no other key, and never offers a typed key, so a frame sees the modifier
// alone.
class AltHeld : public Keyboard {
 public:
  void poll() override {}
  bool keypressed() override { return false; }
  int readkey() override { return 0; }
  void clear_buffer() override {}
  void prepare_for_play() override {}
  bool key_down(int scancode) override { return scancode == scan::ALT; }
};

using Beings = PlayWindow;

// The number drawn on a pile is what lies beyond the first thing: a count of 3 shows "+2", and a
// count of 1 shows no number. It is white and ends at the right edge of the cell, window cell (12,
// 12) here, so the text is right-aligned at x 416, y 384.
TEST_F(Beings, APileShowsItsCountAndAltShowsItsName) {
  const int x = PLAYER_X + 2, y = PLAYER_Y + 2;
  put_object(x, y, Item(THING), 3);
  frame();
  const int cx = wx(x), cy = wy(y);
  EXPECT_TRUE(text_matches(dd().play_bmp, "+2", (cx + 1) * 32, cy * 32, dd().col_white));
  EXPECT_FALSE(text_matches(dd().play_bmp, "+3", (cx + 1) * 32, cy * 32, dd().col_white));
  put_object(x, y, Item(THING), 1);
  frame();
  // The top 8 rows of the cell are where the number stood in the frame before.
  EXPECT_EQ(count_colour(dd().play_bmp, cx * 32, cy * 32, 32, 8, dd().col_white), 0) << "a single thing";

  AltHeld alt;
  // The headless keyboard goes back in right after the frame, ahead of the ASSERT below: a failed
  // ASSERT leaves the test, and the installed keyboard must not outlive the local alt.
  install_ui(&headless_display(), &alt, &headless_mouse());
  frame();
  install_ui(&headless_display(), &headless_keyboard(), &headless_mouse());
  const std::string name = wl.get_full_name(Item(THING));
  ASSERT_FALSE(name.empty());
  // The name is centred on the middle of the cell, 16 pixels in, and fills the 8 rows just above
  // it.
  const int w = text_length(font, name.c_str());
  EXPECT_GT(count_colour(dd().play_bmp, cx * 32 + 16 - w / 2, cy * 32 - 8, w, 8, dd().col_grey), 0)
      << "the name over the cell while Alt is held";
}

// Alignment alone does not settle the colour. Brigand, =Warlord= and Playerone all have 'e', yet
// they expect red, orange and white: the marks around a name turn it orange, and id 4 belongs to a
// player.
TEST_F(Beings, NamesAreColouredByAlignmentAndMarks) {
  struct Case {
    int id, align;
    std::string name;
    int colour_of;  // 0 white, 1 sky blue, 2 orange, 3 red
  };
  const Case cases[] = {
      {120, 'e', "Brigand", 3}, {121, 'e', "=Warlord=", 2}, {122, 'g', "Guard", 1}, {123, 'n', "Cat", 0},
      {4, 'e', "Playerone", 0},
  };
  for (const Case& c : cases) {
    put_being(PLAYER_X + 3, PLAYER_Y + 3, c.id, c.align, 80);
    ids::set(c.id, c.name, c.align, "", "");
    frame();
    const int colours[] = {dd().col_white, dd().col_sky_blue, dd().col_orange, dd().col_red};
    const int cx = wx(PLAYER_X + 3), cy = wy(PLAYER_Y + 3);
    // The bar takes the 3 rows above the cell and the name the 8 rows above the bar. For window
    // row 13 that is 416 - 11 = 405.
    const int y0 = cy * 32 - 3 - 8;
    for (int k = 0; k < 4; ++k) {
      // The strip reaches 48 pixels beyond the cell on both sides (48 + 32 + 48 = 128), which
      // leaves room for the longer names. The three other colours must be absent from it, so a
      // name drawn in two colours fails as well.
      const int n = count_colour(dd().play_bmp, cx * 32 - 48, y0, 128, 8, colours[k]);
      if (k == c.colour_of) EXPECT_GT(n, 0) << c.name;
      else EXPECT_EQ(n, 0) << c.name << " in colour " << k;
    }
    if (c.name[0] == '=') {
      // With the marks drawn, the centred text would be one character wider on each side, and its
      // last '=' would fall into the 16 columns just right of the bare name.
      const int shown = text_length(font, "Warlord");
      EXPECT_EQ(count_colour(dd().play_bmp, cx * 32 + 16 + shown / 2 + 1, y0, 16, 8, colours[2]), 0)
          << "the marks are not shown";
    }
  }
}

// The letter picks the colour, with grey for the unlisted 'x'. Status bit 0x200 outranks the
// letter: the same 'e' turns from red to green.
TEST_F(Beings, BarColoursByAlignment) {
  struct Case {
    int align, flags;
    int Display::*colour;
  };
  const Case cases[] = {
      {'e', 0, &Display::col_red},        {'f', 0, &Display::col_violet}, {'g', 0, &Display::col_blue},
      {'p', 0, &Display::col_dark_green}, {'s', 0, &Display::col_dark_green}, {'x', 0, &Display::col_grey},
      {'e', 0x200, &Display::col_green},
  };
  const int x = PLAYER_X + 1, y = PLAYER_Y + 2;
  for (const Case& c : cases) {
    put_being(x, y, 130, c.align, 50);
    // put_being() does not touch status_bits, so they are written on each pass, before the frame
    // that reads them.
    objgrid.cell(x, y)->status_bits = c.flags;
    frame();
    const int cx = wx(x), cy = wy(y);
    // Health 50 fills 16 of the bar's 32 pixels: columns 0 to 15 have the colour and column 16
    // does not. The bar covers the rows from 3 above the cell to 1 above it, and the checks touch
    // its first and last row.
    EXPECT_EQ(getpixel(dd().play_bmp, cx * 32, cy * 32 - 3), dd().*c.colour) << static_cast<char>(c.align);
    EXPECT_EQ(getpixel(dd().play_bmp, cx * 32 + 15, cy * 32 - 1), dd().*c.colour) << "half health, 16 wide";
    EXPECT_NE(getpixel(dd().play_bmp, cx * 32 + 16, cy * 32 - 1), dd().*c.colour);
  }
}

// An attack lunge moves the player's sprite and bar 10 pixels towards the struck cell for
// as many frames as its counter holds; then they are back in place.
TEST_F(Beings, TheAttackLungeLeansTheSpriteAndBarForItsFrames) {
  // The top left corner of the player's bar at rest; the sprite starts 3 rows lower. With radius
  // 10 the corner is (320, 317).
  const int x0 = view_radius * 32, y0 = view_radius * 32 - 3;
  // A fresh player at full health has a bar of 32 pixels, columns 0 to 31 at rest and 10 to 41 in
  // a lunge. Column 41 is therefore coloured only while the bar is shifted.
  me = Player();
  me.x = PLAYER_X, me.y = PLAYER_Y, me.reported_hp_max = 100, me.hp = 100, me.code = BODY;
  me.lunge_x = 1;
  me.lunge_frames = 2;
  const Rgb body = rgb(picture_colour(BODY_PIC));
  for (int lunging = 0; lunging < 2; ++lunging) {
    frame();
    EXPECT_EQ(getpixel(dd().play_bmp, x0 + 41, y0 + 1), dd().col_sky_blue) << "the bar, 10 pixels east";
    // Five pixels into the eastern neighbour and halfway down: a sprite shifted by 10 covers this
    // point, one in place ends before it.
    EXPECT_EQ(rgb_at(dd().play_bmp, x0 + 32 + 5, y0 + 3 + 16), body) << "the sprite reaches into the next cell";
  }
  // Drawing itself runs the lunge down, one count a frame even without animation. When the counter
  // reaches 0 the direction is cleared too.
  EXPECT_EQ(0, me.lunge_frames);
  EXPECT_EQ(0, me.lunge_x);
  frame();
  EXPECT_EQ(getpixel(dd().play_bmp, x0, y0 + 1), dd().col_sky_blue) << "back in place";
  EXPECT_NE(rgb_at(dd().play_bmp, x0 + 32 + 5, y0 + 3 + 16), body);
}

// The width is the share of the maximum in 32 pixels, capped at the full bar: 50 of 100 gives 16,
// 300 of 100 gives 32. While piloting, the hull's percentage takes the place of the hit points, so
// 25 gives 8 although hp is still 50.
TEST_F(Beings, TheOwnBarShowsHitPointsOrTheHull) {
  const int x0 = view_radius * 32, y0 = view_radius * 32 - 3;
  struct Case {
    const char* what;
    std::function<void()> setup;
    int width;
    int Display::*colour;
  };
  const Case cases[] = {
      {"half the hit points", [] { me.hp = 50; }, 16, &Display::col_sky_blue},
      {"poisoned", [] { me.set_health(HN_POISONED, 3); }, 16, &Display::col_green},
      {"a criminal", [] { me.set_health(HN_CRIMINAL, 3); }, 16, &Display::col_red},
      {"more than the maximum", [] { me.hp = 300; }, 32, &Display::col_sky_blue},
      {"the hull while piloting", [] { me.set_health(HN_PILOT, -1), play_state.hull_percent = 25; }, 8,
       &Display::col_sky_blue},
  };
  for (const Case& c : cases) {
    // Starting from a new Player keeps a condition such as poison from colouring the next case's
    // bar.
    me = Player();
    me.x = PLAYER_X, me.y = PLAYER_Y, me.reported_hp_max = 100, me.hp = 50;
    c.setup();
    frame();
    // The last pixel inside the bar and the first one past it fix the width exactly.
    EXPECT_EQ(getpixel(dd().play_bmp, x0 + c.width - 1, y0 + 1), dd().*c.colour) << c.what;
    EXPECT_NE(getpixel(dd().play_bmp, x0 + c.width, y0 + 1), dd().*c.colour) << c.what;
  }
}


// Reach counts rings, so a diagonal step costs the same as a straight one: 123 at (+4, -4) is
// within four rings and listed, 124 at (+5, 0) is not. Type 0 takes the beings in reach, type 1
// those with 'g', 's' or 'n', type 2 those with 'e' and type 3 the party.
TEST_F(Beings, TheTargetListByTypeAndReach) {
  put_being(PLAYER_X + 2, PLAYER_Y, 120, 'e', 80);
  put_being(PLAYER_X - 3, PLAYER_Y + 1, 121, 'g', 80);
  put_being(PLAYER_X, PLAYER_Y + 4, 122, 's', 80);
  put_being(PLAYER_X + 1, PLAYER_Y - 2, 3, 'n', 80);
  put_being(PLAYER_X - 1, PLAYER_Y - 1, 4, 'n', 0);
  put_being(PLAYER_X + 4, PLAYER_Y - 4, 123, 'e', 0);
  put_being(PLAYER_X + 5, PLAYER_Y, 124, 'e', 80);
  party_member friend_record;
  // The friend is entered in the party records but not in the object grid, and stands six rings
  // away. Type 3 still lists it, so that type neither needs a grid entry nor keeps to the four
  // rings.
  friend_record.id = 2, friend_record.code = BODY, friend_record.x = PLAYER_X + 6, friend_record.y = PLAYER_Y;
  party::update(friend_record, false);
  struct Case {
    int type;
    std::vector<int> ids;
  };
  // 4 is a dead player, 123 a dead monster (listed), 124 five rings away.
  const Case cases[] = {
      {0, {120, 121, 122, 3, 123}}, {1, {121, 122, 3}}, {2, {120, 123}}, {3, {2}},
  };
  for (const Case& c : cases) {
    client_settings.target_type = c.type;
    ItemList targets;
    // A leftover entry that no case expects: it shows that the frame empties the list before
    // filling it.
    targets.add_object_default(999, 84, Item(BODY), 0, 0, 0);
    frame(false, &targets);
    std::vector<int> listed;
    for (item_list_node* n = targets.head; n; n = n->next) listed.push_back(n->id);
    // Both sides are sorted, since the order of the list is no part of this test.
    std::sort(listed.begin(), listed.end());
    std::vector<int> expected = c.ids;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected) << "target type " << c.type;
  }
  // The loop ends with type 3, under which 121 would not be listed. With type 0 it is, and the
  // frame copies its position, (17, 21), into the target coordinates.
  client_settings.target_type = 0;
  input_state.current_target_id = 121;
  frame(false, &target_list);
  EXPECT_EQ(input_state.target_x, PLAYER_X - 3);
  EXPECT_EQ(input_state.target_y, PLAYER_Y + 1);
}

using Views = PlayWindow;

TEST_F(Views, ABlindPlayerSeesBlackAndLosesTheTargetUnlessTargetingTheParty) {
  // The target is set again on each pass because the pass with type 0 clears it to -1. With type 3
  // it has to survive the same blindness.
  for (int type : {0, 3}) {
    client_settings.target_type = type;
    input_state.current_target_id = 120;
    me.set_health(HN_BLIND, 5);
    frame();
    EXPECT_EQ(at_map(PLAYER_X + 1, PLAYER_Y), rgb(dd().col_black));
    // The far corner of the window, cell (20, 20) with radius 10, so the black is not limited to
    // the player's surroundings.
    EXPECT_EQ(at_cell(2 * view_radius, 2 * view_radius), rgb(dd().col_black));
    EXPECT_EQ(input_state.current_target_id, type == 3 ? 120 : -1) << "type " << type;
  }
}

TEST_F(Views, MeditationOpensARingASecond) {
  // The skill's number comes from the configuration. 7 has to lie inside the resized skill table
  // and match the number given to set_skill() below.
  common_config.set("skill_SK_MEDITATION", 7);
  sc.skills.resize(10);
  put_object(PLAYER_X + 1, PLAYER_Y, Item(THING));
  struct Case {
    int skill;
    int64_t ms;
    int grey_ring;    // the farthest ring shown (grey or coloured); the next is black
    bool coloured;    // ring 1 in colour with its object
  };
  // One ring opens per full second, so 3500 ms gives 3, up to a limit set by the skill: 20 stops
  // at 2 rings and 50 at 8. Colour needs both skill and time. Skill 55 is still grey at 8500 ms
  // and coloured at 9000, while skill 50 stays grey even at 20000.
  const Case cases[] = {
      {50, 0, 0, false},    {50, 1000, 1, false}, {50, 3500, 3, false}, {50, 20000, 8, false},
      {55, 8500, 8, false}, {55, 9000, 8, true},  {20, 20000, 2, false},
  };
  for (const Case& c : cases) {
    // The order matters: this frame without meditation drops the previous start time, and the next
    // one with it records 100000 as the new start. Without the first, a case would go on counting
    // from the case before.
    me.set_health(HN_MEDITATING, 0);
    platform::set_fake_clock(100000);
    frame();  // a map-view frame forgets the last meditation
    me.set_health(HN_MEDITATING, -1);
    me.set_skill(7, static_cast<float>(c.skill));
    frame();  // the meditation starts now
    // The clock jumps with no frames in between, so the rings must follow the elapsed time and not
    // the number of frames drawn.
    platform::set_fake_clock(100000 + c.ms);
    frame();
    const std::string what = "skill " + std::to_string(c.skill) + " at " + std::to_string(c.ms) + " ms";
    if (c.grey_ring > 0) {
      EXPECT_EQ(at_map(PLAYER_X - c.grey_ring, PLAYER_Y), rgb(grey_colour(FLOOR_PIC))) << what;
      EXPECT_EQ(at_map(PLAYER_X, PLAYER_Y + c.grey_ring), rgb(grey_colour(FLOOR_PIC))) << what;
    }
    // The limit of 8 leaves ring 9 inside the window of radius 10, so this cell can be read in
    // every case.
    EXPECT_EQ(at_map(PLAYER_X - c.grey_ring - 1, PLAYER_Y), rgb(dd().col_black)) << what;
    EXPECT_EQ(at_map(PLAYER_X, PLAYER_Y - 1),
              c.grey_ring == 0 ? rgb(dd().col_black)
              : c.coloured     ? rgb(picture_colour(FLOOR_PIC))
                               : rgb(grey_colour(FLOOR_PIC)))
        << what;
    // Grey rings show the bare floor where the object lies; the object itself appears once the
    // ring is coloured.
    EXPECT_EQ(at_map(PLAYER_X + 1, PLAYER_Y),
              c.coloured ? rgb(picture_colour(THING_PIC))
              : c.grey_ring ? rgb(grey_colour(FLOOR_PIC))
                            : rgb(dd().col_black))
        << what << ": the object";
  }
}

// A tint sets one or more channels to 255. The floor is (47, 73, 109), so the blue kind gives (47,
// 73, 255). No atlas picture has a channel of 255, so a tinted cell cannot pass for a plain one.
TEST_F(Views, HallucinationTintsEveryCell) {
  me.set_health(HN_HALLUCINATING, 10);
  frame(true);
  const Rgb floor = rgb(picture_colour(FLOOR_PIC));
  EXPECT_EQ(at_map(PLAYER_X + 3, PLAYER_Y - 2), (Rgb{floor.r, floor.g, 255})) << "blue on animation frames";
  EXPECT_EQ(at_cell(0, 0), (Rgb{floor.r, floor.g, 255}));
  // Frames without animation may pick any of these five, so the test checks membership and not a
  // fixed order. The last one is a colour of its own, independent of the floor.
  const Rgb one_of[] = {{floor.r, floor.g, 255}, {255, floor.g, floor.b}, {floor.r, 255, floor.b},
                        {255, 255, floor.b},     {255, 153, 50}};
  for (int i = 0; i < 10; ++i) {
    frame(false);
    const Rgb seen = at_map(PLAYER_X + 3, PLAYER_Y - 2);
    EXPECT_NE(std::find(std::begin(one_of), std::end(one_of), seen), std::end(one_of)) << seen;
    // Both cells show floor, so equal colours mean that the kind is picked once a frame and not
    // once a cell.
    EXPECT_EQ(at_cell(0, 0), seen) << "one kind for the whole frame";
  }
}

// The type picks the marker: white for 0, blue for 1, gold for 2 and 3. The target's position is
// written by hand here, as these frames pass no list.
TEST_F(Views, TheTargetMarkerByTargetType) {
  put_being(PLAYER_X + 2, PLAYER_Y + 1, 120, 'e', 80);
  input_state.current_target_id = 120;
  input_state.target_x = PLAYER_X + 2;
  input_state.target_y = PLAYER_Y + 1;
  dd().target_set = true;
  dd().crosshair_on = true;
  BITMAP* const markers[] = {dd().crosshair_white_bmp, dd().crosshair_blue_bmp, dd().crosshair_gold_bmp,
                             dd().crosshair_gold_bmp};
  // A pixel where the white and the gold markers differ.
  int mx = -1, my = -1;
  // Both loops stop at the first pixel found. It must not have the mask colour in the white
  // marker, because the being behind would show through there, and white must differ from both
  // blue and gold at that place.
  for (int y = 0; y < 32 && mx < 0; ++y)
    for (int x = 0; x < 32 && mx < 0; ++x)
      if (getpixel(markers[0], x, y) != getpixel(markers[2], x, y) &&
          getpixel(markers[0], x, y) != bitmap_mask_color(markers[0]) &&
          getpixel(markers[1], x, y) != getpixel(markers[0], x, y))
        mx = x, my = y;
  ASSERT_GE(mx, 0);
  const int cx = wx(PLAYER_X + 2), cy = wy(PLAYER_Y + 1);
  for (int type = 0; type < 4; ++type) {
    client_settings.target_type = type;
    frame();
    EXPECT_EQ(getpixel(dd().play_bmp, cx * 32 + mx, cy * 32 + my), getpixel(markers[type], mx, my)) << type;
  }
  // The type is still 3, so the gold marker would be drawn if the flag were ignored.
  dd().target_set = false;
  frame();
  EXPECT_NE(getpixel(dd().play_bmp, cx * 32 + mx, cy * 32 + my), getpixel(markers[3], mx, my)) << "no target set";
}

// On this terrain tile the player is drawn with the boat's body. An attack brings back the
// player's own body until combat_cooloff milliseconds have passed since last_attack_time.
TEST_F(Views, TheTerrainBodyReturnsWhenTheCombatCoolOffLapses) {
  constexpr int BOAT_TILE = 156, BOAT_BODY = 1292, BOAT_PIC = 100;
  // The boat tile shows the plain floor picture, so a change in the player's cell can come from
  // the body alone. The tables are changed first and update_tile_gfx() follows, before a frame
  // uses them.
  tiledata.map_tiles[BOAT_TILE].gfx_tile = FLOOR_PIC;
  tiledata.tiles[BOAT_BODY].gfx_tile = BOAT_PIC;
  tiledata.tiles[BOAT_BODY].anims = 1;
  dd().update_tile_gfx();
  cmap.set_tile(PLAYER_X, PLAYER_Y, BOAT_TILE);
  me.code = BODY;
  dd().hide_bar = true;
  const auto own = [this] { return at_cell(view_radius, view_radius); };
  platform::set_fake_clock(50000);
  frame();
  EXPECT_EQ(own(), rgb(picture_colour(BOAT_PIC))) << "in the boat";
  input_state.combat_cooloff = 3000;
  client.gates.last_attack_time = 50000;
  frame();
  EXPECT_EQ(own(), rgb(picture_colour(BODY_PIC))) << "fighting, the body itself";
  // 52999 - 50000 = 2999 ms is still inside the 3000, and 53000 gives exactly 3000, which already
  // counts as lapsed.
  platform::set_fake_clock(52999);
  frame();
  EXPECT_EQ(own(), rgb(picture_colour(BODY_PIC)));
  platform::set_fake_clock(53000);
  frame();
  EXPECT_EQ(own(), rgb(picture_colour(BOAT_PIC))) << "the cool-off has lapsed";
}

// The scene brings together darkness, a wall, twelve named beings in a row from x 14 to 25 with
// alternating alignments, and a light six rows north of each.
TEST_F(Views, ACrowdedNightFrameAllocatesNothing) {
  dark_level();
  me.sight = 3;
  cmap.set_tile(PLAYER_X + 2, PLAYER_Y, WALL);
  cmap.calc_under_tiles();
  for (int i = 0; i < 12; ++i) {
    put_being(PLAYER_X - 6 + i, PLAYER_Y + 3, 200 + i, i % 2 ? 'e' : 'g', 60);
    ids::set(200 + i, "Orc", 'e', "", "");
    set_light(PLAYER_X - 6 + i, PLAYER_Y - 3, 2);
  }
  // Two frames, one of each kind, run before counting, so that storage set up on first use is not
  // charged to the frames measured.
  frame(true, &target_list);
  frame(false, &target_list);
  {
    AllocationCounter counter;
    // Frames 0, 3, 6 and so on up to 18 are animation frames, so 7 of the 20 animate and 13 do
    // not.
    for (int i = 0; i < 20; ++i) frame(i % 3 == 0);
    EXPECT_EQ(counter.count(), 0u);
  }
  // The target list is the client's linked list: one node per being it lists, nothing more.
  AllocationCounter counter;
  frame(false, &target_list);
  // Without this check an empty list would let the next line pass as 0 == 0.
  ASSERT_GT(target_list.count, 0);
  EXPECT_EQ(counter.count(), static_cast<size_t>(target_list.count));
}

}  // namespace

namespace {

// A first argument of 1 leaves out the terrain, so the colour cleared into the window stays
// wherever no being stands. Beings are still entered in frame_grids() and drawn.
TEST_F(Views, APartialFrameRecordsButDrawsNoTerrain) {
  put_being(PLAYER_X + 2, PLAYER_Y, 120, 'e', 80);
  clear_to_color(dd().play_bmp, makecol(1, 2, 3));
  dd().draw_frame(1, false, nullptr);
  EXPECT_EQ(at_map(PLAYER_X - 2, PLAYER_Y + 3), (Rgb{1, 2, 3})) << "no terrain";
  EXPECT_EQ(frame_grids().beings[wx(PLAYER_X + 2)][wy(PLAYER_Y)].id, 120) << "the being is recorded";
  EXPECT_EQ(at_map(PLAYER_X + 2, PLAYER_Y), rgb(picture_colour(BODY_PIC))) << "and drawn";
}

TEST_F(Views, BeingsThatAttackedAreMarkedRed) {
  put_being(PLAYER_X + 2, PLAYER_Y, 120, 'e', 80);
  put_being(PLAYER_X - 2, PLAYER_Y, 121, 'e', 80);
  // The threat event names 120 alone; 121 is an equal being without one and serves as the
  // comparison.
  add_event(120, PLAYER_X + 2, PLAYER_Y, 0, -1, -1, EVENT_THREAT, 0);
  dd().show_threat = true;
  // The being's picture would cover the mark: beings without a picture show it.
  tiledata.tiles[BODY].gfx_tile = UNDEFINED_TILE_GFX;
  frame();
  BITMAP* expected = create_bitmap(32, 32);
  clear_to_color(expected, picture_colour(FLOOR_PIC));
  // The expected colour comes from the same blending routine, red at 90 over the floor, so the
  // test does not depend on how the blend rounds.
  translucent_rectfill(expected, 0, 0, 32, 32, dd().col_red, 90);
  EXPECT_EQ(at_map(PLAYER_X + 2, PLAYER_Y), rgb_at(expected, 16, 16));
  EXPECT_EQ(at_map(PLAYER_X - 2, PLAYER_Y), rgb(picture_colour(FLOOR_PIC))) << "no attack, no mark";
  // The event stays registered, so the mark goes away because of the flag.
  dd().show_threat = false;
  frame();
  EXPECT_EQ(at_map(PLAYER_X + 2, PLAYER_Y), rgb(picture_colour(FLOOR_PIC)));
  destroy_bitmap(expected);
}

// Only the message screen is shown then: the play window's cells are not drawn.
TEST_F(Views, WhileThePlayWindowMayNotBeDrawnNoFrameIsDrawn) {
  // The fixture's state does not permit the play window. draw_window() respects that, while the
  // other tests get their picture in the same state by calling draw_frame() directly.
  ASSERT_FALSE(dd().ok_to_draw_play_window());
  clear_to_color(dd().play_bmp, makecol(7, 8, 9));
  dd().draw_window(0, true, nullptr);
  EXPECT_EQ(at_cell(3, 3), (Rgb{7, 8, 9})) << "no frame drawn";
}

TEST_F(PlayWindow, TheTitleSceneDrawsThroughTheSpriteRoutines) {
  // The scene draws with the program's display object: lend it the fixture's atlas.
  ASSERT_EQ(d.atlas_pic_size, 32);
  std::swap(d.tiles_bmp, dd().tiles_bmp);
  std::swap(d.map_tile_gfx, dd().map_tile_gfx);
  BITMAP* canvas = create_bitmap(200, 100);
  clear_to_color(canvas, makecol(1, 2, 3));
  BITMAP* play_before = d.play_bmp;
  headless_display().draw_scene_tile(canvas, 2, 1, FLOOR);
  headless_display().draw_scene_item(canvas, 101, 40, Item(THING), 0);
  // Cell (2, 1) starts at pixel (64, 32), and the point read is 5 pixels inside it.
  EXPECT_EQ(rgb_at(canvas, 2 * 32 + 5, 32 + 5), rgb(picture_colour(FLOOR_PIC))) << "a tile by cell";
  EXPECT_EQ(rgb_at(canvas, 101, 40), rgb(picture_colour(THING_PIC))) << "an item at a pixel";
  // One pixel left of the item is still the canvas colour, so the item starts exactly at 101 and
  // is not snapped to a cell.
  EXPECT_EQ(rgb_at(canvas, 100, 40), (Rgb{1, 2, 3}));
  EXPECT_EQ(d.play_bmp, play_before) << "the play window is the display's own again";
  EXPECT_EQ(d.shake_dx, 0);
  // The same two swaps give each display its own atlas and table back. The checks in between are
  // EXPECTs, which do not leave the test early and so cannot skip this.
  std::swap(d.tiles_bmp, dd().tiles_bmp);
  std::swap(d.map_tile_gfx, dd().map_tile_gfx);
  destroy_bitmap(canvas);
}

}  // namespace
