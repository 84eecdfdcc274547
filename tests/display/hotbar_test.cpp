// The hotbar: the hit test with positions from the far edge, the buttons' faces for what
// their slots hold with the veils of readiness, the label rows, the hover label and the
// slot caption after the mouse has rested.
#include <string>
#include <vector>

#include "client/client.h"
#include "client/local_player.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "display/allegro_api.h"
#include "display/widgets.h"
#include "tests/display/allocation_counter.h"
#include "tests/display/play_window_fixture.h"
#include "tests/display/pointer_at.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"

namespace {

// These index spells.rows. The plain and long spells belong to skill 0, the word spell to skill 1,
// which the fixture lists as cast with words.
constexpr int PLAIN_SPELL = 1, WORD_SPELL = 2, LONG_SPELL = 3;

// One channel-wise blend as the translucent routines make it at 32 bits: `level` of 256.
Rgb mix(Rgb top, Rgb under, int level) {
  auto channel = [level](int t, int u) { return (t * level + u * (256 - level)) >> 8; };
  return {channel(top.r, under.r), channel(top.g, under.g), channel(top.b, under.b)};
}
// The black veil of opacity 120.
Rgb veiled(Rgb c) { return mix({0, 0, 0}, c, 121); }

// A negative x starts the button at res_x + x - 1, so -40 at width 800 gives 759. With a side of
// 34 the last column is 792. The same rule for y gives 559 at height 600.
TEST(ButtonHitTest, CountsNegativePositionsFromTheFarEdge) {
  SavedGlobal<int> saved_w{res_x}, saved_h{res_y};
  res_x = 800;
  res_y = 600;
  struct Case {
    const char* label;
    int x, y;
    bool disabled;
    int mx, my;
    bool over;
  };
  const Case cases[] = {
      {"left edge", 100, 50, false, 100, 50, true},
      {"last pixel", 100, 50, false, 133, 83, true},
      {"one past the right", 100, 50, false, 134, 60, false},
      {"one past the bottom", 100, 50, false, 110, 84, false},
      {"one before the left", 100, 50, false, 99, 60, false},
      {"x -40 starts at 759", -40, 50, false, 759, 60, true},
      {"x -40: 758 is outside", -40, 50, false, 758, 60, false},
      {"x -40: last pixel 792", -40, 50, false, 792, 60, true},
      {"x -40: 793 is outside", -40, 50, false, 793, 60, false},
      {"y -40 starts at 559", 100, -40, false, 110, 559, true},
      {"y -40: 558 is outside", 100, -40, false, 110, 558, false},
      {"disabled is never over", 100, 50, true, 110, 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Button b;
    b.x = c.x;
    b.y = c.y;
    b.w = b.h = 34;
    b.disabled = c.disabled;
    EXPECT_EQ(b.is_mouse_over(c.mx, c.my), c.over);
  }
}

TEST(HotkeyCaptions, ModifiersOfTheEightSlots) {
  // Listed in slot order: entry i belongs to slot 10 + i. The slots on either side, 9 and 18, give
  // an empty string.
  const char* const expected[] = {"SHIFT",    "ALT",            "CTRL+SHIFT", "SHIFT+ALT",
                                  "CTRL+ALT", "CTRL+SHIFT+ALT", "RMB",        "CTRL+RMB"};
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(hotkey_modifier_caption(10 + i), expected[i]) << i;
  EXPECT_STREQ(hotkey_modifier_caption(9), "");
  EXPECT_STREQ(hotkey_modifier_caption(18), "");
}

class Hotbar : public PlayWindow {
 protected:
  // Sets up two schools with known colours and three spells on a plain blue background, so that
  // each blended pixel can be worked out by hand. The pointer starts in the corner with no idle
  // time, which keeps hover label and caption out of tests that don't ask for them.
  Hotbar() {
    sc.skills.assign(2, skill_struct{});
    sc.skills[0].name = "Fire";
    sc.skills[1].name = "Runes";
    common_config.set("cast_with_words_skills", "Runes");
    common_config.set("schoolcolor0", "c08040");
    common_config.set("schoolcolor1", "4080c0");
    spells.rows.assign(4, spell_struct{});
    spells.rows[PLAIN_SPELL].name = "fs";
    spells.rows[PLAIN_SPELL].full_name = "Fireball Storm";
    spells.rows[PLAIN_SPELL].skill = 0;
    spells.rows[WORD_SPELL].name = "ab";
    spells.rows[WORD_SPELL].skill = 1;
    spells.rows[LONG_SPELL].name = "fsc";
    spells.rows[LONG_SPELL].full_name = "Fireball Stormcaller";
    spells.rows[LONG_SPELL].skill = 0;
    clear_to_color(dd().back_bmp, makecol(0, 0, 90));
    pointer.move_to(0, 0);
    client.pointer.idle_ms = 0;
  }

  // Returns the display's own button, so a change such as disabled affects what the display draws.
  // The index is not checked and must be 0 to 7.
  Button& button(int n) { return dd().hotbar[static_cast<size_t>(n)]; }
  // Replaces both bindings of a slot. A spell of -1 means none, and leaving out the item empties
  // that part. Slots 10 to 17 belong to buttons 0 to 7.
  void bind(int slot, int spell, const Item& item = Item()) {
    me.spell_binds[slot] = spell;
    me.item_binds[slot] = item;
  }
  // This pixel lies inside the frame, and the labels of the spells it is used with leave it free:
  // "Fireball Storm" has just two letters in its fourth row, ending at x + 16.
  Rgb inner(const Button& b) const { return rgb_at(display_->back_bmp, b.x + 30, b.y + 30); }

  // The school colours repeat the hex values given to the configuration in the constructor, and
  // the two have to change together.
  const Rgb background{0, 0, 90}, fire{0xc0, 0x80, 0x40}, runes{0x40, 0x80, 0xc0};
  PointerAt pointer;
  SavedGlobal<PointerState> pointer_state_{client.pointer};
};

TEST_F(Hotbar, MouseOnHotbarFindsTheButtonUnderIt) {
  button(3).disabled = true;
  struct Case {
    const char* label;
    int mx, my;
    int over;  // the button reported, -1 none
  };
  // A button is 34 pixels wide, so offset 33 is its last pixel and offset 36 lies in the gap
  // before the next.
  const Case cases[] = {
      {"first button", button(0).x + 1, button(0).y + 1, 0},
      {"last button's corner", button(7).x + 33, button(7).y + 33, 7},
      {"the gap between two", button(1).x + 36, button(1).y + 5, -1},
      {"a disabled button", button(3).x + 5, button(3).y + 5, -1},
      {"above the bar", button(2).x + 5, button(2).y - 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    pointer.move_to(c.mx, c.my);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(dd().mouse_on_hotbar_button(n), n == c.over) << n;
    // The whole-bar test has to agree with the single ones: a gap or a disabled button does not
    // count as the bar.
    EXPECT_EQ(dd().mouse_on_hotbar(), c.over >= 0);
  }
  pointer.move_to(button(0).x + 1, button(0).y + 1);
  // The pointer is on button 0 here, so the false results come from the index being out of range.
  EXPECT_FALSE(dd().mouse_on_hotbar_button(8));
  EXPECT_FALSE(dd().mouse_on_hotbar_button(-1));
}

TEST_F(Hotbar, FacesShowTheSlotWithReadinessVeils) {
  struct Case {
    const char* label;
    int index, spell;
    Item item;
    bool cast_ready, use_ready;
    Rgb face;
  };
  const Rgb thing = rgb(picture_colour(THING_PIC));
  // Spell and empty faces carry one veil even when ready, and cooling off adds another: red 192
  // becomes 101, then 53. A ready item has none. Each kind follows its own gate, so the spell of
  // the second school stays at one veil although use_ready is false.
  const Case cases[] = {
      {"an empty slot: frame and veil", 10, -1, Item(), true, true, veiled(background)},
      {"a spell on its school's colour", 11, PLAIN_SPELL, Item(), true, true, veiled(fire)},
      {"a spell still cooling off", 11, PLAIN_SPELL, Item(), false, true, veiled(veiled(fire))},
      {"another school", 12, WORD_SPELL, Item(), true, false, veiled(runes)},
      {"an item", 13, -1, Item(THING), true, true, thing},
      {"an item still cooling off", 13, -1, Item(THING), true, false, veiled(thing)},
      {"a spell wins over an item", 14, PLAIN_SPELL, Item(THING), true, true, veiled(fire)},
      {"a slot outside F1..F8 shows nothing of it", 9, PLAIN_SPELL, Item(THING), true, true, veiled(background)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Veils are translucent, so pixels left by the case before would show through and spoil the
    // expected colour.
    clear_to_color(dd().back_bmp, makecol(0, 0, 90));
    bind(c.index, c.spell, c.item);
    client.gates.cast_ready = c.cast_ready;
    client.gates.use_ready = c.use_ready;
    // A copy, so that giving it another slot index leaves the display's own bar as it was.
    Button b = button(0);
    b.index = c.index;
    b.draw_for(dd(), dd().back_bmp);
    EXPECT_EQ(inner(b), c.face);
    EXPECT_EQ(rgb_at(dd().back_bmp, b.x, b.y), (Rgb{48, 48, 48}));
    EXPECT_EQ(rgb_at(dd().back_bmp, b.x + 33, b.y + 33), (Rgb{48, 48, 48}));
    // The frame's last pixel is at offset 33. The one after it must keep the background, which
    // shows that nothing is drawn outside the 34 by 34 square.
    EXPECT_EQ(rgb_at(dd().back_bmp, b.x + 34, b.y + 34), background);
  }
}

TEST_F(Hotbar, SpellPictureIsBlendedUnderTheVeil) {
  dd().special_bmp = create_bitmap(256, 32);
  clear_to_color(dd().special_bmp, dd().col_mask);
  // The green block fills the 32 columns from which this spell's picture is taken.
  rectfill(dd().special_bmp, 196, 0, 227, 31, makecol(0, 200, 0));
  rectfill(dd().special_bmp, 196, 0, 196, 31, dd().col_mask);  // its left column is see-through
  bind(10, WORD_SPELL);  // two label rows at the top leave the lower half plain
  const Button& b = button(0);
  b.draw_for(dd(), dd().back_bmp);
  // The picture goes over the school colour at 150 of 256 and the veil over both. In green: (200 *
  // 150 + 128 * 106) / 256 = 170, then 170 * 135 / 256 = 89.
  EXPECT_EQ(inner(b), veiled(mix({0, 200, 0}, runes, 150)));
  // The picture starts one pixel inside the frame, so offset 1 meets its masked column and shows
  // just the veiled school colour.
  EXPECT_EQ(rgb_at(dd().back_bmp, b.x + 1, b.y + 30), veiled(runes));
}

TEST_F(Hotbar, LabelRowsSpokenWordsOrNamePieces) {
  struct Case {
    const char* label;
    int spell;
    std::vector<std::string> rows;
    Rgb face;
  };
  // In a word school each letter of the short name gives one word: a is An, b is Bet. Other names
  // are cut every four characters, spaces included, so "Fireball Storm" splits 4, 4, 4, 2. The
  // long name has 20 characters and loses those after the sixteenth.
  const Case cases[] = {
      {"a word school: a row a letter", WORD_SPELL, {"An", "Bet"}, veiled(runes)},
      {"a name in pieces of four", PLAIN_SPELL, {"Fire", "ball", " Sto", "rm"}, veiled(fire)},
      {"at most four rows", LONG_SPELL, {"Fire", "ball", " Sto", "rmca"}, veiled(fire)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bind(10, c.spell);
    const Button& b = button(0);
    b.draw_for(dd(), dd().back_bmp);
    std::vector<TextAt> texts;
    for (size_t r = 0; r < c.rows.size(); ++r)
      texts.push_back({b.x + 1, b.y + 1 + 8 * static_cast<int>(r), c.rows[r], dd().col_white});
    EXPECT_TRUE(holds_texts(dd().back_bmp, b.x + 1, b.y + 1, 32, 32, makecol(c.face.r, c.face.g, c.face.b), texts));
  }
}

TEST_F(Hotbar, LabelWhileTheMouseIsOverAnEnabledButton) {
  const Button& b = button(0);
  const int over_x = b.x + 5, over_y = b.y + 5;
  auto drawn_with_mouse_at = [&](int mx, int my) {
    clear_to_color(dd().back_bmp, makecol(0, 0, 90));
    pointer.move_to(mx, my);
    dd().draw_hotbar(dd().back_bmp);
  };
  const int bg = makecol(0, 0, 90);
  drawn_with_mouse_at(over_x, over_y);
  // The label stands in the 8 pixel rows directly above the button, outside its square.
  EXPECT_TRUE(holds_texts(dd().back_bmp, b.x, b.y - 8, 40, 8, bg, {{b.x, b.y - 8, "F1", dd().col_white}}));
  drawn_with_mouse_at(5, 5);
  EXPECT_TRUE(holds_texts(dd().back_bmp, b.x, b.y - 8, 40, 8, bg, {}));

  // A disabled button under a resting mouse draws as if the mouse were elsewhere.
  bind(10, PLAIN_SPELL);
  // Two seconds of rest would be long enough for the caption, and the slot holds a spell to name,
  // so the comparison covers the caption as well as the hover label.
  client.pointer.idle_ms = 2000;
  button(0).disabled = true;
  drawn_with_mouse_at(5, 5);
  BITMAP* away = create_bitmap(dd().back_bmp->w, dd().back_bmp->h);
  // The next draw reuses back_bmp, so the first picture has to be copied before it is overwritten.
  blit(dd().back_bmp, away, 0, 0, 0, 0, away->w, away->h);
  drawn_with_mouse_at(over_x, over_y);
  int differing = 0;
  for (int y = 0; y < away->h; ++y)
    for (int x = 0; x < away->w; ++x) differing += getpixel(away, x, y) != getpixel(dd().back_bmp, x, y);
  destroy_bitmap(away);
  EXPECT_EQ(differing, 0);
}

TEST_F(Hotbar, CaptionTextsOfTheSlots) {
  struct Case {
    const char* label;
    int index, spell;
    Item item;
    std::string text;
  };
  // The spell wins over an item in the same slot, as it does on the face. Slot 9 gives no text
  // even though a spell is bound there.
  const Case cases[] = {
      {"a spell", 10, PLAIN_SPELL, Item(), "Fireball Storm"},
      {"a word school: the words, then the name", 11, WORD_SPELL, Item(), "An Bet (ab)"},
      {"a spell before an item", 12, PLAIN_SPELL, Item(THING), "Fireball Storm"},
      {"an item", 13, -1, Item(THING), "unknown item"},
      {"an empty slot", 14, -1, Item(), ""},
      {"not an F-key slot", 9, PLAIN_SPELL, Item(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bind(c.index, c.spell, c.item);
    // The text depends on the slot index and what is bound there, so a button without position or
    // size is enough.
    Button b;
    b.index = c.index;
    EXPECT_EQ(b.caption_text(), c.text);
  }
}

TEST_F(Hotbar, CaptionOnlyAfterTheMouseHasRested) {
  BITMAP* canvas = create_bitmap(400, 200);
  const int bg = makecol(0, 0, 90);
  // Button 7 shows slot 17 and button 6 slot 16. The second is emptied so that its long rest
  // proves that a caption needs something to name.
  bind(17, PLAIN_SPELL);
  bind(16, -1);
  Button b = button(7);
  Button empty = button(6);
  struct Case {
    const char* label;
    const Button* button;
    int64_t idle_ms;
    std::vector<TextAt> texts;
  };
  // The rest must exceed 500 ms, so 500 itself draws nothing. For a position of 100, 100 the name
  // goes to 120, 95 and the key caption 10 pixels below it.
  const Case cases[] = {
      {"500 ms is not enough", &b, 500, {}},
      {"after 501 ms: the name and the keys", &b, 501,
       {{120, 95, "Fireball Storm", dd().col_white}, {120, 105, "CTRL+RMB", dd().col_white}}},
      {"an empty slot never", &empty, 5000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    clear_to_color(canvas, bg);
    client.pointer.idle_ms = c.idle_ms;
    c.button->draw_caption_for(dd(), canvas, 100, 100);
    // The whole canvas is compared, so text drawn at a wrong place fails as well as missing text.
    EXPECT_TRUE(holds_texts(canvas, 0, 0, 400, 200, bg, c.texts));
  }
  destroy_bitmap(canvas);
}

// Both are drawn with every frame: once their pictures exist, they allocate nothing, with
// long spell and level names and the mouse over a button.
TEST_F(Hotbar, FramesOfHotbarAndSideMapAllocateNothing) {
  // Even slots get the long spell and odd ones the word spell, so both ways of making labels run
  // in each frame.
  for (int n = 0; n < 8; ++n) bind(10 + n, n % 2 ? WORD_SPELL : LONG_SPELL);
  // Seventeen letters exceed the 15 characters that common string libraries store inside the
  // object, so a temporary copy of the name would show up as an allocation.
  spells.rows[WORD_SPELL].name = "abcdefghijklmnopq";
  dd().minimap_bmp = create_bitmap(VISITED_SIDE, VISITED_SIDE);
  cmap.set_name("A_level_with_a_name_longer_than_fifteen");
  dd().rebuild_minimap();
  dd().sidemap_scale = 96;
  pointer.move_to(button(2).x + 3, button(2).y + 3);
  for (bool ready : {false, true}) {  // the faces of both states made
    client.gates.cast_ready = ready;
    dd().draw_hotbar(dd().back_bmp);
  }
  // The side map is also drawn once before counting, so that whatever it makes on first use is not
  // charged to the later frames.
  dd().draw_side_map(dd().back_bmp);
  // Counting begins here, so every warm-up draw has to come before this line.
  AllocationCounter counter;
  for (int i = 0; i < 20; ++i) {
    // Switching readiness each round uses the faces of both states, which the warm-up has already
    // made.
    client.gates.cast_ready = i % 2 == 0;
    dd().draw_hotbar(dd().back_bmp);
    dd().draw_side_map(dd().back_bmp);
  }
  EXPECT_EQ(counter.count(), 0u);
}

}  // namespace
