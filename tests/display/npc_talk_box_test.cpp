// The NPC talk box: its height by the keywords, the keyword hotspots, a partner gone from
// view, and the large message font.
#include "client/dispatch_state.h"
#include "client/object_lists.h"
#include "client/registry/ids.h"
#include "display/allegro_api.h"
#include "tests/display/interface_mode_switch.h"
#include "tests/display/play_window_fixture.h"

namespace {

// Draws the NPC talk box onto a canvas of its own and probes single pixels and hotspots around its
// edges. The box appears while the talk mode is on and the partner's id is found in the object
// list, so the fixture sets up both and the tests take them away again. Its height follows
// talk_keywords, and its contents are placed upwards from a lower edge that the large message font
// moves.
constexpr int PARTNER = 77;

class TalkBox : public PlayWindow {
 protected:
  TalkBox() {
    mode_.talking(true);
    dispatch.talk_partner_id = PARTNER;
    // The partner counts as in view through this object's id, not through the name registered
    // below.
    objlist.add(Item(BODY), 1)->id = PARTNER;
    ids::set(PARTNER, "Miller", 'g', "", "");
    canvas_ = create_bitmap(800, 600);
    clear_to_color(canvas_, BASE);
  }
  ~TalkBox() override {
    destroy_bitmap(canvas_);
    dispatch.talk_partner_id = -1;
  }
  Rgb at(int x, int y) const { return rgb_at(canvas_, x, y); }
  int view_h() { return dd().view_h; }

  static constexpr int BASE = 0x102030;
  TalkModeSwitch mode_;
  BITMAP* canvas_ = nullptr;
};

TEST_F(TalkBox, TheBoxGrowsTenPixelsAKeyword) {
  struct Case {
    int keywords, height;
    bool tick;
  };
  // The height is 67 pixels plus 10 a keyword, so five give 117. The case with five comes last
  // because the hotspot checks after the loop use its drawing.
  for (const Case& c : {Case{0, 67, false}, Case{5, 117, true}}) {
    clear_to_color(canvas_, BASE);
    dd().talk_keywords.clear();
    for (int i = 0; i < c.keywords; ++i) dd().talk_keywords.push_back("word" + std::to_string(i));
    dd().draw_npc_talk_box(canvas_);
    const int top = view_h() - c.height;
    EXPECT_EQ(at(100, top - 1), (Rgb{0, 0, 0})) << c.keywords << " keywords: the black line along the top";
    EXPECT_EQ(at(100, top - 3), rgb(BASE));
    EXPECT_EQ(at(201, view_h() - 1), (Rgb{0, 0, 0})) << "the right side reaches the bottom";
    EXPECT_EQ(at(205, view_h() - 10), rgb(BASE));
    EXPECT_EQ(at(38, view_h() - 39) == rgb(dd().col_grey), c.tick) << c.keywords << " keywords";
  }
  // The third keyword's rectangle answers the third keyword.
  const int y = view_h() + 10 * (2 - 5) - 44;
  EXPECT_EQ(dd().get_hotspot_at(40, y + 5), "word2");
  EXPECT_EQ(dd().get_hotspot_at(40, y + 15), "word3");
  dd().draw_npc_talk_box(canvas_);
  EXPECT_EQ(dd().hotspots.size(), 5u) << "each frame replaces the talk box's hotspots";
}

TEST_F(TalkBox, APartnerGoneFromViewGetsNoBoxButItsHotspotsGo) {
  // This one lies above view_h, in the talk box's area, and must go even though no box is drawn;
  // the next lies below view_h and must stay.
  dd().add_hotspot(38, view_h() - 80, 40, 10, "old");
  dd().add_hotspot(10, view_h() + 5, 40, 10, "message box");
  objlist.clear();
  dd().draw_npc_talk_box(canvas_);
  ASSERT_EQ(dd().hotspots.size(), 1u);
  EXPECT_EQ(dd().hotspots[0].label, "message box");
  // A box without keywords would have its black top line here, at 67 + 1 pixels above view_h.
  EXPECT_EQ(at(100, view_h() - 68), rgb(BASE));
  mode_.talking(false);
  // The partner is back in the list, so the talk mode alone keeps the box away.
  objlist.add(Item(BODY), 1)->id = PARTNER;
  dd().draw_npc_talk_box(canvas_);
  EXPECT_EQ(at(100, view_h() - 68), rgb(BASE)) << "nothing outside the talk mode";
}

TEST_F(TalkBox, TheLargeMessageFontLiftsTheContentsButNotTheLowerEdge) {
  dd().talk_keywords = {"bye"};
  dd().large_message_font = true;
  dd().draw_npc_talk_box(canvas_);
  // The contents rise by the height of the message box, while the side line is still expected down
  // to view_h - 1.
  const int bottom = view_h() - dd().msgbox_h;
  // One keyword makes the box 67 + 10 = 77 high, and the line runs one pixel above that.
  EXPECT_EQ(at(100, bottom - 77 - 1), (Rgb{0, 0, 0})) << "the top follows the lifted bottom";
  EXPECT_EQ(at(201, view_h() - 1), (Rgb{0, 0, 0}));
  EXPECT_EQ(dd().get_hotspot_at(40, bottom - 10 - 44 + 5), "bye");
  EXPECT_EQ(at(38, bottom - 39), rgb(dd().col_grey)) << "the tick moves up too";
}

}  // namespace
