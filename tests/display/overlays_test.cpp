// The script box with its colour escapes, the frame-rate overlay and the dungeon master's
// object list, the item icon's copy, and the effect primitives (bolts, sparks, grey lines).
#include "client/client.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/timed_effects.h"
#include "common/items/item_list.h"
#include "display/allegro_api.h"
#include "tests/display/display_fixture.h"
#include "tests/display/interface_mode_switch.h"

namespace {

// Checks what is laid over the play window and the panel by drawing onto a bitmap filled with a
// known background and comparing texts or single pixels. What gets drawn depends on shared state:
// the player's hit points and dungeon master flag, the input switches, the talk mode and the
// object list. Tests therefore set these first, then clear the bitmap and draw. Effects that move,
// the sparks, are not drawn here but read from the particle list.
class Overlays : public DisplayTest {
 protected:
  ~Overlays() override {
    // Both lists are global, so objects and sparks of one test would otherwise still be there in
    // the next.
    objlist.clear();
    particles.clear();
  }
  SavedGlobal<Player> me_{me};
  SavedGlobal<InputState> input_{input_state};
  TalkModeSwitch mode_;
  Display& disp = laid_out(800, 600);
  const int background = makecol(1, 2, 3);
};

TEST_F(Overlays, ScriptBox) {
  EXPECT_EQ(disp.auxbox_get_height(), 14) << "600 pixels";
  EXPECT_EQ(disp.auxbox_get_width(), 26);
  disp.auxbox_set_line(0, "{f00}Red");
  disp.auxbox_set_line(1, "still red {0f0}green");
  disp.auxbox_set_line(2, "a {12 brace");
  disp.auxbox_set_line(13, "last");
  // With 14 lines the valid indexes are 0 to 13; 14 and -1 are ignored and neither grow the list
  // nor show up in the drawing.
  disp.auxbox_set_line(14, "beyond");
  disp.auxbox_set_line(-1, "before");
  ASSERT_EQ(disp.auxbox_lines.size(), 14u);
  EXPECT_EQ(disp.auxbox_lines[13], "last");

  BITMAP* box = disp.scratch_bmp;
  clear_to_color(box, background);
  disp.draw_auxbox(box);
  const int x = disp.panel_x + 9, red = makecol(255, 0, 0), green = makecol(0, 255, 0);
  EXPECT_TRUE(holds_texts(box, disp.panel_x, 454, 232, 146, background,
                          {{x, 454, "Red", red},
                           {x, 464, "still red ", red},
                           {x + 80, 464, "green", green},
                           {x, 474, "a {12 brace", green},
                           {x, 584, "last", green}}));

  disp.auxbox_clear();
  // Clearing empties the texts but keeps the 14 lines, so the box can be written again without a
  // new layout.
  EXPECT_EQ(disp.auxbox_lines, std::vector<std::string>(14));
  clear_to_color(box, background);
  disp.draw_auxbox(box);
  EXPECT_TRUE(holds_texts(box, disp.panel_x, 454, 232, 146, background, {}));
}

TEST_F(Overlays, ScriptBoxGivesWayToTheInspectedCard) {
  Card card;
  card.name = "Raider";
  card.typ = 'c';
  wl.cards["Raider"] = card;
  const int card_item = 2065;
  // The definitions are indexed by item number, so the list must reach 2065 before an entry can be
  // put there.
  if (wl.defs.size() <= static_cast<size_t>(card_item)) wl.defs.resize(card_item + 1);
  wl.defs[card_item] = std::make_unique<item_def_struct>(card_item, "card", 'o');
  Item inspected(card_item);
  inspected.name = "Raider";
  disp.auxbox_set_line(0, "text");
  disp.inspected_card = inspected;
  disp.curr_display = 1;
  clear_to_color(disp.scratch_bmp, background);
  disp.draw_auxbox(disp.scratch_bmp);
  EXPECT_EQ(getpixel(disp.scratch_bmp, disp.panel_x + 9, 454), disp.col_black) << "the big card's corner";
  EXPECT_EQ(getpixel(disp.scratch_bmp, disp.panel_x + 12, 457), makecol(4, 68, 118));
  // The inspected card stays set; having no list on display is enough to bring the text back.
  disp.curr_display = 0;
  clear_to_color(disp.scratch_bmp, background);
  disp.draw_auxbox(disp.scratch_bmp);
  EXPECT_TRUE(holds_texts(disp.scratch_bmp, disp.panel_x, 454, 232, 146, background,
                          {{disp.panel_x + 9, 454, "text", makecol(255, 255, 255)}}))
      << "no list shown: the text";
  // The map holds plain pointers, so clearing it alone would leak the pictures. They are destroyed
  // before the pointers are dropped.
  for (auto& [name, pic] : disp.card_pics)
    if (pic) destroy_bitmap(pic);
  disp.card_pics.clear();
}

TEST_F(Overlays, FrameRateAndTheObjectList) {
  BITMAP* back = disp.back_bmp;
  disp.show_fps = true;
  // What the main loop counted in the last whole second.
  SavedGlobal<FrameState> frames{client.frames};
  client.frames.frames_last_second = 57;
  me.dm = false;
  clear_to_color(back, background);
  disp.fps_overlay(back);
  EXPECT_TRUE(holds_texts(back, 0, 0, disp.panel_x + 20, 60, background,
                          {{disp.panel_x, 0, "57", disp.col_white, true, disp.col_black}}));

  mode_.talking(true);
  clear_to_color(back, background);
  disp.fps_overlay(back);
  EXPECT_TRUE(holds_texts(back, 0, 0, disp.panel_x, 60, background, {})) << "nothing in NPC talk";
  mode_.talking(false);

  // A dungeon master's object list: a being without a stored name is a "mob".
  me.dm = true;
  // With the frame rate off, the object list has to be the sole text found.
  disp.show_fps = false;
  input_state.show_objlist = true;
  item_list_node* being = objlist.add(Item(600), 1, 1, true);
  // No name is registered for id 150, which is why the expected line says "mob"; the two hands are
  // default items.
  being->id = 150;
  being->x = 3;
  being->y = 4;
  being->facing = 2;
  clear_to_color(back, background);
  disp.fps_overlay(back);
  const std::string line = "id=150 c=" + Item(600).str() + " mob x=3 y=4 d=2 rh=" + Item().str() + " lh=" + Item().str();
  EXPECT_TRUE(holds_texts(back, 0, 0, disp.panel_x, 60, background, {{disp.panel_x, 18, line, disp.col_white, true}}));

  input_state.show_objlist = false;
  clear_to_color(back, background);
  disp.fps_overlay(back);
  EXPECT_TRUE(holds_texts(back, 0, 0, disp.panel_x, 60, background, {})) << "the switch off";
}

TEST_F(Overlays, ItemIconIsTheCellCopiedFromThePlayWindow) {
  const int pattern = makecol(70, 80, 90);
  struct Case {
    bool doubled;
    int shake;
    int size;
  };
  for (const Case& c : {Case{false, 0, 32}, Case{true, 0, 64}, Case{false, 4, 32}}) {
    clear_to_color(disp.play_bmp, pattern);
    disp.shake_dx = disp.shake_dy = static_cast<int16_t>(c.shake);
    BITMAP* dest = create_bitmap(200, 200);
    clear_to_color(dest, background);
    disp.draw_item_icon(Item(42), dest, 50, 60, c.doubled);
    // The cell was blacked before the item was drawn into it; with a shake the copy comes
    // from the shaken place, so its last columns lie beyond the blacked cell.
    const int black_part = c.doubled ? 64 : std::min(32, 33 - c.shake);
    EXPECT_EQ(getpixel(dest, 50, 60), disp.col_black);
    EXPECT_EQ(getpixel(dest, 50 + black_part - 1, 60 + black_part - 1), disp.col_black);
    EXPECT_EQ(getpixel(dest, 50 + c.size, 60), background) << "the copy is " << c.size << " wide";
    EXPECT_EQ(getpixel(dest, 49, 60), background);
    if (c.shake) EXPECT_EQ(getpixel(dest, 50 + 31, 60), pattern);
    destroy_bitmap(dest);
  }
}

TEST_F(Overlays, GreyLines) {
  // shade 0x1FE: its low byte gives g = 120 + 127 = 247.
  const int colour = makecol(255, 128, 66);
  const int grey = colour & makecol(247, 247, 247);
  // If the mask left the colour unchanged, the checks below could not tell a greyed line from a
  // plain one.
  ASSERT_NE(grey, colour);
  clear_to_color(disp.play_bmp, background);
  disp.draw_grey_line(0, 0, 3, 0, colour, 0x1FE);
  // Lines run between cell centres: cell 0 is at 16 and cell 3 at 3 * 32 + 16 = 112.
  EXPECT_EQ(getpixel(disp.play_bmp, 16, 16), grey);
  EXPECT_EQ(getpixel(disp.play_bmp, 112, 16), grey);
  EXPECT_EQ(getpixel(disp.play_bmp, 60, 15), grey) << "the plus-shaped pen";
  EXPECT_EQ(getpixel(disp.play_bmp, 60, 17), grey);
  EXPECT_EQ(getpixel(disp.play_bmp, 15, 16), grey);
  EXPECT_EQ(getpixel(disp.play_bmp, 60, 18), background);
  // The pen reaches one pixel up, down, left and right but not diagonally, so the corner past the
  // line's end stays untouched.
  EXPECT_EQ(getpixel(disp.play_bmp, 113, 17), background);

  clear_to_color(disp.play_bmp, background);
  disp.draw_thick_grey_line(1, 0, 1, 3, colour, 0x1FE);
  // The thick line is 17 pixels wide, 8 to either side of the centre at 48, so 39 and 57 are the
  // first columns outside. Lengthwise it stops at 112 and has no cap.
  for (int dx = -8; dx <= 8; ++dx) EXPECT_EQ(getpixel(disp.play_bmp, 48 + dx, 60), grey) << dx;
  EXPECT_EQ(getpixel(disp.play_bmp, 39, 60), background);
  EXPECT_EQ(getpixel(disp.play_bmp, 57, 60), background);
  EXPECT_EQ(getpixel(disp.play_bmp, 48, 113), background);
}

TEST_F(Overlays, SparksAndBolts) {
  me.x = 40;
  me.y = 50;
  me.map_level = 3;
  me.hp = 10;
  particles.clear();
  disp.draw_sparks(2, 3, 6, 3, makecol(1, 200, 3), 1);
  ASSERT_EQ(particles.size(), 9u);
  for (const Particle& p : particles) {
    // Sparks keep level coordinates, not window ones: the window's first column is me.x -
    // view_radius, and 0.5 moves the start to the middle of the cell.
    EXPECT_FLOAT_EQ(p.x, 40 - view_radius + 2 + 0.5f);
    EXPECT_FLOAT_EQ(p.y, 50 - view_radius + 3 + 0.5f);
    EXPECT_EQ(p.level, 3);
    EXPECT_EQ(p.type, 4);
    EXPECT_EQ(p.size, 1);
    EXPECT_EQ(p.lifetime_ms, 5000);
    EXPECT_EQ(p.colour, makecol(1, 200, 3));
    // Within 30 degrees of east (one turn added).
    EXPECT_GE(p.direction, 6.2831853f - 0.5236f);
    EXPECT_LE(p.direction, 6.2831853f + 0.5236f);
  }

  particles.clear();
  me.hp = 0;
  size_t large = 0;
  for (int i = 0; i < 5; ++i) {
    // Sparks pile up in the list over the five calls, so each call's share is the difference in
    // size.
    const size_t before = particles.size();
    disp.draw_sparks(2, 3, 6, 3, makecol(1, 200, 3), 2);
    EXPECT_LE(particles.size() - before, 9u);
    large += particles.size() - before;
  }
  // Which sparks are kept varies, so no exact number is expected, just fewer than the 5 * 9 = 45
  // of a full set.
  EXPECT_LT(large, 45u) << "kind 2 keeps about one in three";
  for (const Particle& p : particles) {
    EXPECT_EQ(p.size, 2);
    EXPECT_EQ(p.colour, makecol(204, 204, 204)) << "grey without hit points";
  }

  // Bolts run from centre to centre; without hit points they are grey.
  clear_to_color(disp.play_bmp, background);
  disp.draw_bolts(0, 0, 5, 0, 1);
  // The ends are the centres of cells 0 and 5: 16 and 5 * 32 + 16 = 176.
  for (const auto& [x, y] : {std::pair{16, 16}, std::pair{176, 16}}) {
    const Rgb c = rgb_at(disp.play_bmp, x, y);
    EXPECT_TRUE(c.r == c.g && c.g == c.b && c.r >= 100) << x << ": " << c;
  }
  me.hp = 10;
  clear_to_color(disp.play_bmp, background);
  disp.draw_bolts(0, 0, 5, 0, 1);
  EXPECT_EQ(rgb_at(disp.play_bmp, 176, 16).r, 255);
  EXPECT_NE(getpixel(disp.play_bmp, 16, 16), background);
}

}  // namespace
