// The side panel's list: the rows around the cursor, what each row shows, the detail block
// of the highlighted entry, and the keys that move, search, filter, reorder and choose.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "client/dispatch_state.h"
#include "client/keymap.h"
#include "client/list_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/options.h"
#include "client/registry/item_drop.h"
#include "client/select_mode.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "display/allegro_api.h"
#include "display/headless_ui.h"
#include "display/select_list.h"
#include "tests/display/display_fixture.h"
#include "tests/display/pointer_at.h"

namespace {

// The fixture defines bases 100 to 139. A list made with fill(n) holds the first n of them, so a
// higher base serves as an item that is defined or named but not in the list.
constexpr int FIRST_BASE = 100;  // items 100.. are plain things named "thing 100"...
// These codes lie outside 100 to 139, so the definition loop in the fixture does not overwrite
// them and fill() does not put them in a list by accident.
constexpr int SWORD = 150, HELMET = 151, CARD = 2065, COIN = 0x100, GEM = 152;
// A key joins a scancode and a character. The cursor keys below carry character 0, so they can be
// told apart by scancode alone, while letter() gives scancode 0 and leaves just the character to
// go by.
constexpr int ESC = make_key(scan::ESC, 27), ENTER = make_key(scan::ENTER, 13), BACKSPACE = make_key(scan::BACKSPACE, 8);
constexpr int DOWN = make_key(scan::DOWN, 0), UP = make_key(scan::UP, 0), PGDN = make_key(scan::PGDN, 0);
constexpr int END = make_key(scan::END, 0), HOME = make_key(scan::HOME, 0), PGUP = make_key(scan::PGUP, 0);
int letter(char c) { return make_key(0, c); }

// Modifier keys held for the life of the object.
class HeldKeys : public Keyboard {
 public:
  // Installed for as long as the object lives, so code that asks the client's keyboard about
  // modifiers reads `held`. Typed keys do not come this way: press() hands them straight to
  // select_item.
  HeldKeys() { install_ui(nullptr, this, nullptr); }
  ~HeldKeys() override { install_ui(nullptr, &headless_keyboard(), nullptr); }
  // A copy would put the headless keyboard back when it is destroyed, while the first object is
  // still meant to be the client's keyboard.
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;
  void poll() override {}
  bool keypressed() override { return false; }
  int readkey() override { return 0; }
  void clear_buffer() override {}
  void prepare_for_play() override {}
  bool key_down(int scancode) override { return held.count(scancode) != 0; }
  // Scancodes that count as down. A test assigns the whole set to hold several keys at once and
  // must clear it before a press that should be plain.
  std::set<int> held;
};

// Sets up a laid-out 1024x768 display, a small set of item definitions and an empty list. Tests
// fill the list, press keys or draw, then read the rows, the cursor and the node flags through the
// helpers below. Member initialisers run before the constructor body, so the saved copies of the
// globals are taken before the body changes them.
class SelectList : public DisplayTest {
 protected:
  SelectList() {
    for (int base = FIRST_BASE; base < FIRST_BASE + 40; ++base) define(base, "thing " + std::to_string(base), 'x');
    define(SWORD, "sword", ITEM_WEAPON);
    define(HELMET, "helmet", ITEM_HAT);
    // Apart from its name, merch 'g' is what sets the gem off from the plain things, which share
    // its type 'x'. FilterKeys relies on it for the gem filter.
    define(GEM, "gem", 'x').merch = 'g';
    define(CARD, "card", 'x');
    define(COIN, "coin", 'x');
    me = Player();
    me.known_spells.clear();
    // Some tests below turn these settings to 1 and do not turn them back, so each test starts by
    // setting them itself.
    client_config.set("disable_mouse", "0");
    client_config.set("inv_search", "0");
    // Made only where the display has none yet. The destructor frees these bitmaps and sets the
    // pointers to null, so that no later use or second destroy can reach a freed one.
    if (!disp.statbox_bmp) disp.statbox_bmp = create_bitmap(STATBOX_W, STATBOX_H);
    if (!disp.back_bmp) disp.back_bmp = create_bitmap(1024, 768);
    disp.box_col = makecol(40, 60, 80);
    disp.mouse_shown = true;
    // The remembered filter, the recorded moves and the drop marks live outside the display. They
    // are emptied here and again in the destructor, so neither an earlier nor a later test sees
    // them.
    last_list_filter = 0;
    inventory_moves.clear();
    item_drop.clear();
  }
  ~SelectList() override {
    inventory.clear();
    item_drop.clear();
    inventory_moves.clear();
    last_list_filter = 0;
    destroy_bitmap(disp.statbox_bmp);
    destroy_bitmap(disp.back_bmp);
    destroy_bitmap(disp.special_bmp);
    disp.statbox_bmp = disp.back_bmp = disp.special_bmp = nullptr;
  }

  // Defining a base a second time frees the definition it had, so a reference from an earlier call
  // for that base must not be used afterwards. Tests use this to rename an item or to change its
  // type.
  static item_def_struct& define(int base, const std::string& name, char type) {
    wl.defs[base] = std::make_unique<item_def_struct>(base, name, type);
    return *wl.defs[base];
  }
  // n things, quantity 1 each, in base order.
  void fill(int n) {
    // The last argument keeps every call a separate entry: adding the same item twice gives two
    // rows, which the weight and quantity test depends on.
    for (int i = 0; i < n; ++i) list.add(Item(FIRST_BASE + i), 1, 1, true);
  }
  std::vector<int> row_bases() const {
    std::vector<int> out;
    // Reads the rows as the last draw left them. A row without an entry holds the code 0xFFFFFFFF
    // and is reported as -1, so an expected row list can show the gaps above the first entry.
    for (int r = 0; r < disp.select_list_len; ++r)
      out.push_back(disp.item_nodes[r].item.code == 0xFFFFFFFFu ? -1 : get_base_code(disp.item_nodes[r].item));
    return out;
  }
  std::vector<int> list_bases() const {
    std::vector<int> out;
    // Hidden entries are included, since this checks the order of the list itself and not what is
    // drawn.
    for (const item_list_node* n = list.head; n; n = n->next) out.push_back(get_base_code(n->item));
    return out;
  }
  int shown() const {
    int n = 0;
    // Filters and searches leave the nodes in the list and only set `hidden`, so what they did is
    // measured by counting the nodes without it.
    for (const item_list_node* node = list.head; node; node = node->next) n += node->hidden ? 0 : 1;
    return n;
  }
  int cursor_base() const { return disp.list_cursor ? get_base_code(disp.list_cursor->item) : -1; }
  // The answer is the code of the chosen item, -1 when the list is left without a choice, or -2
  // when the list stays open, whether or not the key did something.
  int press(int key, int mode = SELECT_NORMAL) { return disp.select_item(list, key, mode).intVal(); }
  // The detail lines' texts in line order, as "line:text".
  std::vector<std::string> detail_texts(const item_list_node& node, int mode) {
    // list_detail takes no mode argument and goes by this field, so it has to be set before the
    // call.
    disp.statbox_mode = mode;
    std::vector<std::string> out;
    for (const Display::DetailLine& l : disp.list_detail(list, node, disp.col_white).lines)
      out.push_back(std::to_string(l.line) + ":" + l.text);
    return out;
  }
  const Display::DetailLine* detail_line(const Display::ListDetail& detail, const std::string& prefix) {
    // Finds the first line that starts with the prefix, or nullptr. The pointer leads into
    // `detail`, so the detail must be a named object that outlives it, and a test has to check for
    // null before reading the line.
    for (const Display::DetailLine& l : detail.lines)
      if (l.text.rfind(prefix, 0) == 0) return &l;
    return nullptr;
  }

  SavedGlobal<Player> me_{me};
  SavedGlobal<Keymap> keymap_{keymap};
  SavedGlobal<DispatchState> dispatch_{dispatch};
  // A reference, so the display is not destroyed with the fixture. That is why the destructor has
  // to clean up the bitmaps it hung on it.
  Display& disp = laid_out(1024, 768);
  ItemList list;
  HeldKeys keys;
};

TEST_F(SelectList, TheCursorStaysOnRowFourWithFourEntriesBeforeIt) {
  fill(40);
  disp.draw_select_list(list, SELECT_NORMAL, nullptr);
  // A panel of 28 rows with the cursor on the first node: row 4 shows 100, row 5 shows 101, and
  // row 27 shows 100 + 27 - 4 = 123.
  std::vector<int> expected(28, -1);
  for (int r = 4; r < 28; ++r) expected[r] = FIRST_BASE + r - 4;
  EXPECT_EQ(row_bases(), expected) << "on the first node rows 0-3 stay empty";

  // The cursor is on 106. Going back four shown entries passes over the hidden 102 and gives 105,
  // 104, 103 and 101, so row 0 holds 101. Going forward, row 27 is 23 entries after the cursor:
  // 106 + 23 = 129.
  disp.list_cursor = list.head->next->next->next->next->next->next;  // the seventh
  list.head->next->next->hidden = 1;                                // the third is filtered out
  disp.draw_select_list(list, -1, nullptr);
  const std::vector<int> rows = row_bases();
  EXPECT_EQ(std::vector<int>(rows.begin(), rows.begin() + 6),
            (std::vector<int>{FIRST_BASE + 1, FIRST_BASE + 3, FIRST_BASE + 4, FIRST_BASE + 5, FIRST_BASE + 6,
                              FIRST_BASE + 7}));
  EXPECT_EQ(rows.back(), FIRST_BASE + 29);
}

TEST_F(SelectList, RowsPerSelectMode) {
  fill(3);
  struct Case {
    int mode;
    bool large;
    int rows;
  };
  // Both the mode and the large status box take rows away: making shows 21 rows, and 19 with the
  // large box. Three entries are enough here, because the row count does not depend on the length
  // of the list.
  const Case cases[] = {{SELECT_NORMAL, false, 28}, {SELECT_MAKE, false, 21}, {SELECT_READY, false, 25},
                        {SELECT_BUY, false, 28},    {SELECT_MAKE, true, 19},  {SELECT_ABILITY, true, 19}};
  for (const Case& c : cases) {
    disp.large_statbox = c.large;
    disp.draw_select_list(list, c.mode, nullptr);
    EXPECT_EQ(disp.select_list_len, c.rows) << c.mode << (c.large ? " large" : "");
    EXPECT_EQ(disp.statbox_mode, c.mode);
  }
  // Relies on the last case of the table having been SELECT_ABILITY. A case added after it changes
  // what is expected here.
  disp.draw_select_list(list, -1, nullptr);
  EXPECT_EQ(disp.statbox_mode, SELECT_ABILITY) << "-1 keeps the mode";
}

TEST_F(SelectList, ACursorLeftOnAnotherListStartsAtTheTop) {
  fill(3);
  ItemList other;
  other.add(Item(FIRST_BASE + 9), 1);
  // The cursor is a bare node pointer and does not say which list it belongs to. Drawing has to
  // notice that this node is not in `list` and fall back to the head.
  disp.list_cursor = other.head;
  disp.draw_select_list(list, SELECT_NORMAL, nullptr);
  EXPECT_EQ(disp.list_cursor, list.head);
}

TEST_F(SelectList, RowTextQuantityHeaderAndBackgrounds) {
  define(FIRST_BASE, "a_very_long_name_of_more_than_22_letters", 'x');
  // The quantity column has three places: 999 is the last number that fits, 1000 turns into "xxx",
  // and 7 is padded on the left to "  7".
  list.add(Item(FIRST_BASE), 1, 1, true)->quantity = 1000;
  list.add(Item(FIRST_BASE + 1), 1, 1, true)->quantity = 999;
  list.add(Item(FIRST_BASE + 2), 1, 1, true)->quantity = 7;
  // The drop marks choose the background behind the name: amount 1 of a row of 999 gives the dark
  // red, amount 3 of a row of 7 the bright red. The quantity column keeps the plain background.
  item_drop.set(Item(FIRST_BASE + 1), 1);
  item_drop.set(Item(FIRST_BASE + 2), 3);
  disp.draw_select_list(list, SELECT_NORMAL, nullptr);
  BITMAP* panel = disp.statbox_bmp;
  const int name_colour = disp.item_nodes[4].colour;
  // Row 4 stands on the black highlight bar.
  EXPECT_TRUE(holds_texts(panel, 2, 60, 229, 8, disp.col_black,
                          {{2, 61, ">", disp.col_red},
                           {9, 60, "xxx", name_colour},
                           {49, 60, "a very long name of mo", name_colour}}));
  // Rows are 10 pixels apart and the text of row 4 starts at y 60, so the second entry is at y 70
  // and the third at 80.
  EXPECT_TRUE(holds_texts(panel, 9, 70, 222, 8, disp.box_col,
                          {{9, 70, "999", name_colour}, {49, 70, "thing 101", name_colour, false, makecol(128, 0, 0)}}));
  EXPECT_TRUE(holds_texts(panel, 9, 80, 222, 8, disp.box_col,
                          {{9, 80, "  7", name_colour}, {49, 80, "thing 102", name_colour, false, disp.col_red}}));
  EXPECT_STREQ(disp.item_nodes[4].text, "a_very_long_name_of_more_than_22_letters") << "the row keeps the whole name";

  struct Header {
    int mode;
    std::string search;
    std::vector<TextAt> texts;
  };
  // A running search replaces both column titles in a normal list, without its leading slash. The
  // ability list keeps its titles even while a search is set.
  const Header headers[] = {
      {SELECT_NORMAL, "", {{9, 7, "QTY", disp.col_sky_blue}, {49, 7, "ITEM", disp.col_sky_blue}}},
      {SELECT_NORMAL, "/thi", {{9, 7, "Search: thi", disp.col_sky_blue}}},
      {SELECT_ABILITY, "/thi", {{9, 7, "LVL", disp.col_sky_blue}, {49, 7, "ABILITY", disp.col_sky_blue}}},
  };
  for (const Header& h : headers) {
    disp.list_search = h.search;
    disp.draw_select_list(list, h.mode, nullptr);
    clear_to_color(disp.back_bmp, disp.box_col);  // the header's rows without the fading shade
    blit(panel, disp.back_bmp, 0, 0, 0, 0, STATBOX_W, 16);
    BITMAP* expected = create_bitmap(STATBOX_W, 16);
    blit(panel, expected, 0, 0, 0, 0, STATBOX_W, 16);
    // Compare only the header's pixels in the header colour.
    BITMAP* drawn = create_bitmap(STATBOX_W, 16);
    // Only pixels in the title colour are copied onto a background of 0, so the shade behind the
    // titles does not take part in the comparison.
    clear_to_color(drawn, 0);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < STATBOX_W; ++x)
        if (getpixel(panel, x, y) == disp.col_sky_blue) putpixel(drawn, x, y, disp.col_sky_blue);
    EXPECT_TRUE(holds_texts(drawn, 0, 0, STATBOX_W, 16, 0, h.texts)) << h.search << " mode " << h.mode;
    destroy_bitmap(drawn);
    destroy_bitmap(expected);
  }
}

TEST_F(SelectList, EquipmentIconsAndHotkeyCaptions) {
  // Each 8 x 8 picture of the icon sheet in its own colour.
  disp.special_bmp = create_bitmap(32, 32);
  // A picture's colour tells its place on the sheet: the one at (8, 16) is filled with makecol(72,
  // 104, 7). One pixel read from the panel is therefore enough to know which picture was drawn.
  for (int y = 0; y < 32; y += 8)
    for (int x = 0; x < 32; x += 8) rectfill(disp.special_bmp, x, y, x + 7, y + 7, makecol(40 + 4 * x, 40 + 4 * y, 7));
  auto icon = [](int x, int y) { return makecol(40 + 4 * x, 40 + 4 * y, 7); };
  const Item sword(SWORD), helmet(HELMET), ring(FIRST_BASE + 5);
  // The same item in both hands calls for a single combined picture, not for the weapon's or the
  // shield's own.
  me.weapon = me.shield = sword;
  me.hat = helmet;
  me.ring1 = ring;
  // Slot 12 is shown as F3 and slot 3 as plain 3. The shorter caption starts further right, at x
  // 44 instead of 39.
  me.item_binds[12] = helmet;  // an F-key slot
  me.item_binds[3] = ring;
  for (const Item& item : {sword, helmet, ring}) list.add(item, 1, 1, true);
  struct Case {
    int mode;
    bool icons;
  };
  for (const Case& c : {Case{SELECT_NORMAL, true}, Case{SELECT_VIEW_BANK, true}, Case{SELECT_MAKE, false}}) {
    // Without a cursor the draw starts at the head, which puts the sword on row 4 at y 60 in each
    // mode, the helmet at 70 and the ring at 80.
    disp.list_cursor = nullptr;
    disp.draw_select_list(list, c.mode, nullptr);
    BITMAP* panel = disp.statbox_bmp;
    const int y = 60;
    if (c.icons) {
      EXPECT_EQ(getpixel(panel, 36, y + 1), icon(8, 16)) << "weapon and shield in one";
      EXPECT_EQ(getpixel(panel, 36, y + 11), icon(16, 8)) << "the hat";
      EXPECT_EQ(getpixel(panel, 36, y + 21), icon(0, 8)) << "the first ring";
      const int caption = disp.col_light_green;
      auto caption_pixels = [&](int x0, int y0) {
        int n = 0;
        // Counts caption-coloured pixels in a box of 12 x 8. More than none proves that a caption
        // is there, not which letters it has.
        for (int yy = y0; yy < y0 + 8; ++yy)
          for (int xx = x0; xx < x0 + 12; ++xx) n += getpixel(panel, xx, yy) == caption ? 1 : 0;
        return n;
      };
      EXPECT_GT(caption_pixels(39, y + 10), 0) << "F3 at x 39";
      EXPECT_GT(caption_pixels(44, y + 20), 0) << "3 at x 44";
      EXPECT_EQ(caption_pixels(39, y), 0) << "the sword has no hotkey";
    } else {
      EXPECT_NE(getpixel(panel, 36, y + 1), icon(8, 16)) << "no icons while making";
    }
  }
}

// In the ability list the item code is an index into the spell table, and the spell's skill is an
// index into the skills. Code 11 therefore needs 12 rows, and skill 2 at least three skills.
TEST_F(SelectList, AbilityDetail) {
  sc.skills.resize(4);
  sc.skills[2].name = "fire";
  spells.rows.resize(12);
  spell_struct& s = spells.rows[11];
  s.name = "Blaze";
  s.skill = 2;
  s.circle = 1;
  s.skill_req = 15;
  s.cost = 7;
  s.cost_type = 'm';
  list.add(Item(11), 1, 3, true);
  disp.statbox_mode = SELECT_ABILITY;
  const Display::ListDetail detail = disp.list_detail(list, *list.head, disp.col_white);
  ASSERT_NE(detail_line(detail, "Ability Detail ..."), nullptr);
  EXPECT_EQ(detail_line(detail, "Ability Detail ...")->line, 1);
  ASSERT_NE(detail_line(detail, "school:  fire"), nullptr);
  EXPECT_EQ(detail_line(detail, "school:  fire")->line, 4);
  ASSERT_NE(detail_line(detail, "chance:  "), nullptr);
  EXPECT_EQ(detail_line(detail, "chance:  ")->line, 5);
  ASSERT_NE(detail_line(detail, "skill:   15"), nullptr);
  ASSERT_NE(detail_line(detail, "mana:    7"), nullptr);
  EXPECT_EQ(detail_line(detail, "mana:    7")->line, 7) << "after the skill line";

  // `s` refers to the row in the table, so this change reaches the next list_detail call. With the
  // school, chance and skill lines gone, the mana line moves up from 7 to 4.
  s.skill = -1;  // no school: the cost follows the name
  const Display::ListDetail plain = disp.list_detail(list, *list.head, disp.col_white);
  EXPECT_EQ(detail_line(plain, "school:"), nullptr);
  ASSERT_NE(detail_line(plain, "mana:    7"), nullptr);
  EXPECT_EQ(detail_line(plain, "mana:    7")->line, 4);
}

// The detail texts that contain `part`, with their line numbers ("line:text").
std::vector<std::string> with(const std::vector<std::string>& texts, const std::string& part) {
  std::vector<std::string> out;
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) out.push_back(t);
  return out;
}

TEST_F(SelectList, PricesAndCostsWhenBuyingAndSelling) {
  define(GEM, "gem", 'x');
  item_list_node* node = list.add(Item(FIRST_BASE), 1, 12, true);
  struct Case {
    const char* label;
    int mode, currency, slot;
    std::string config_unit, shown;
  };
  // The slot holds the price when buying. With coins as currency, 12 reads "12 gp", or the
  // configured unit in place of gp, and -1 means the item cannot be bought for money. Any other
  // currency item turns the line into a cost in that item, with a plural s from two on.
  const Case cases[] = {
      {"coins", SELECT_BUY, COIN, 12, "", "price:   12 gp"},
      {"the configured unit", SELECT_BUY, COIN, 12, "crowns", "price:   12 crowns"},
      {"traded only", SELECT_BUY, COIN, -1, "", "price:   TRADE ONLY"},
      {"one gem", SELECT_BUY, GEM, 1, "", "cost:    1 gem"},
      {"two gems", SELECT_BUY, GEM, 2, "", "cost:    2 gems"},
  };
  for (const Case& c : cases) {
    dispatch.trade_currency = Item(c.currency);
    common_config.set("currency", c.config_unit);
    node->slot = c.slot;
    const std::vector<std::string> texts = detail_texts(*node, c.mode);
    const std::vector<std::string> found = with(texts, c.shown);
    ASSERT_EQ(found.size(), 1u) << c.label;
    // with() finds its part anywhere in a line, so "1 gem" would also be found in "1 gems".
    // Comparing the whole text after the line number rules that out.
    EXPECT_EQ(found[0].substr(found[0].find(':') + 1), c.shown) << c.label;
    EXPECT_EQ(with(texts, "load:").size(), 1u) << "the load line while trading";
  }
  dispatch.trade_currency = Item(COIN);
  const std::vector<std::string> selling = detail_texts(*node, SELECT_SELL);
  EXPECT_EQ(with(selling, "sell:    ").size(), 1u);
  EXPECT_EQ(with(selling, "value:   ").size(), 1u);
  EXPECT_TRUE(with(detail_texts(*node, SELECT_NORMAL), "load:").empty()) << "no load line outside trading";
}

TEST_F(SelectList, TheItemDetailsHeadAndPictureBlock) {
  item_def_struct& sword = define(SWORD, "sword", ITEM_WEAPON);
  sword.no_dice = 2;
  sword.no_sides = 6;
  sword.weight = 4.5f;
  // One more sword is carried but does not count: the quantity line expects 3, the two and the one
  // in the list.
  inventory.add(Item(SWORD), 1);
  // Two entries of the same sword, with quantities 2 and 1. The total weight goes by the row
  // alone, 2 x 4.5 = 9.0, while the quantity line adds up both rows. The damage runs from 2 x 1 to
  // 2 x 6.
  list.add(Item(SWORD), 1, 1, true)->quantity = 2;
  list.add(Item(SWORD), 1, 1, true);
  disp.statbox_mode = SELECT_NORMAL;
  const Display::ListDetail detail = disp.list_detail(list, *list.head, disp.col_white);
  const Display::DetailLine* head = detail_line(detail, "Item Detail ...");
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->line, 1);
  EXPECT_EQ(head->colour, disp.col_sky_blue);
  EXPECT_EQ(detail.picture_line, 3) << "the picture under the name";
  EXPECT_EQ(get_base_code(detail.picture), SWORD);
  const Display::DetailLine* weight = detail_line(detail, "weight:  4.5 (9.0 ttl)");
  ASSERT_NE(weight, nullptr) << "the row's quantity counts in the total";
  EXPECT_EQ(weight->x, cell_px + 14);
  ASSERT_NE(detail_line(detail, "qty:     3"), nullptr) << "the list holds three";
  ASSERT_NE(detail_line(detail, "damage:  2 to 12"), nullptr);
  ASSERT_NE(detail_line(detail, "speed:   "), nullptr);
  EXPECT_EQ(detail_line(detail, "0x"), nullptr) << "only a dungeon master sees the code";

  me.dm = true;
  disp.statbox_mode = SELECT_READY;
  const Display::ListDetail ready = disp.list_detail(list, *list.head, disp.col_white);
  ASSERT_NE(detail_line(ready, "St="), nullptr);
  EXPECT_EQ(detail_line(ready, "St=")->line, 1);
  ASSERT_NE(detail_line(ready, "0x"), nullptr);
  EXPECT_EQ(detail_line(ready, "0x")->line, 5);
  EXPECT_EQ(detail_line(ready, "0x")->colour, disp.col_gold);
  EXPECT_EQ(detail_line(ready, "Item Detail ...")->line, 6);

  // The flag bit is added to the same base code, so the definition with its dice is still found.
  // The figures are missing because of the flag, not because the data is.
  const Item unidentified(static_cast<int32_t>(SWORD | ITEM_BIT_UNIDENTIFIED));
  list.add(unidentified, 1, 1, true);
  const Display::ListDetail unknown = disp.list_detail(list, *list.get_last(), disp.col_white);
  ASSERT_NE(detail_line(unknown, "unidentified"), nullptr);
  EXPECT_EQ(detail_line(unknown, "damage:"), nullptr) << "no figures of an unidentified weapon";
}

TEST_F(SelectList, AnIdentifiedItemListsItsMagicPropertiesAnUnidentifiedOneNone) {
  const Item plus3 = make_code(SWORD, 0, MP_WEAPON_BONUS, 3);
  // Makes sure the made-up code really counts as enchanted, so that a failure further down points
  // at the detail block and not at the code.
  ASSERT_TRUE(wl.is_enchanted(plus3));
  const Item unknown(static_cast<int32_t>(static_cast<uint32_t>(plus3.code) | ITEM_BIT_UNIDENTIFIED));
  list.add(plus3, 1, 1, true);
  list.add(unknown, 1, 1, true);
  list.add(Item(SWORD), 1, 1, true);
  disp.statbox_mode = SELECT_NORMAL;

  const Display::ListDetail known = disp.list_detail(list, *list.head, disp.col_white);
  const Display::DetailLine* property = detail_line(known, "AS/Damage +3");
  ASSERT_NE(property, nullptr);
  // detail_line compares only the start of a line, so the whole text is checked as well, to catch
  // anything printed after the bonus.
  EXPECT_EQ(property->text, "AS/Damage +3");
  EXPECT_EQ(detail_line(known, "unidentified"), nullptr);

  const Display::ListDetail hidden = disp.list_detail(list, *list.head->next, disp.col_white);
  EXPECT_NE(detail_line(hidden, "unidentified"), nullptr);
  EXPECT_EQ(detail_line(hidden, "AS/Damage"), nullptr) << "no property line of an unidentified item";

  const Display::ListDetail plain = disp.list_detail(list, *list.get_last(), disp.col_white);
  EXPECT_EQ(detail_line(plain, "AS/Damage"), nullptr);
  EXPECT_EQ(detail_line(plain, "unidentified"), nullptr);
}

TEST_F(SelectList, ACardIsInspectedAndCounted) {
  // Three codes with the base of a card: `blessed` differs from `card` by a flag bit alone,
  // `other` by its second value, which makes it a different card.
  const Item card(CARD, 5), blessed(static_cast<int32_t>(CARD | ITEM_BIT_BLESSED), 5), other(CARD, 6);
  inventory.add(card, 2);
  inventory.add(blessed, 1);
  inventory.add(other, 4);
  // The five banked cards must stay out of both figures: held is 2 + 1 + 4 = 7, and copies are 2 +
  // 1 = 3.
  inventory.add(put_in_bank(card), 5);
  list.add(card, 2, 1, true);
  list.add(Item(FIRST_BASE), 1, 1, true);
  disp.statbox_mode = SELECT_NORMAL;
  const Display::ListDetail detail = disp.list_detail(list, *list.head, disp.col_white);
  // list_detail also has a side effect: it notes the card it describes, and describing an item
  // that is no card resets the note to an empty Item.
  EXPECT_EQ(disp.inspected_card, card);
  EXPECT_NE(detail_line(detail, "cards held: 7"), nullptr) << "carried cards of every kind";
  EXPECT_NE(detail_line(detail, "copies of:  3"), nullptr) << "blessed and plain copies, not the banked";
  disp.list_detail(list, *list.head->next, disp.col_white);
  EXPECT_EQ(disp.inspected_card, Item()) << "another entry forgets the card";
}

TEST_F(SelectList, MakeRequirementsGreyWhenCarriedElseRed) {
  inventory.add(Item(FIRST_BASE + 1), 3);
  inventory.add(Item(FIRST_BASE + 2), 1);
  item_list_node* recipe = list.add(Item(FIRST_BASE), 1, -5, true);
  recipe->quantity = 4;
  // Entries are a hexadecimal item code, an x and a count, split by colons: 65x2 is two of item
  // 101, since 0x65 is 101. Three of 101 are carried, one of 102 and none of 103, so only the
  // first requirement is met.
  recipe->text = "65x2:66x2:bad:67x1";
  disp.statbox_mode = SELECT_MAKE;
  const Display::ListDetail detail = disp.list_detail(list, *recipe, disp.col_white);
  const Display::DetailLine* min_skill = detail_line(detail, "min skill: 0%");
  ASSERT_NE(min_skill, nullptr) << "a negative minimum shows as 0";
  EXPECT_NE(detail_line(detail, "qty made:  4"), nullptr);
  const Display::DetailLine* enough = detail_line(detail, "thing 101 (2)");
  const Display::DetailLine* too_few = detail_line(detail, "thing 102 (2)");
  const Display::DetailLine* one = detail_line(detail, "thing 103");
  ASSERT_TRUE(enough && too_few && one);
  EXPECT_EQ(enough->colour, disp.col_light_grey);
  EXPECT_EQ(too_few->colour, disp.col_red);
  EXPECT_EQ(one->colour, disp.col_red);
  EXPECT_EQ(one->text, "thing 103") << "no count for one";
  EXPECT_EQ(enough->line, min_skill->line + 4);
  EXPECT_EQ(too_few->line, enough->line + 1);
  EXPECT_EQ(one->line, enough->line + 2) << "the malformed entry is skipped";
  EXPECT_EQ(enough->x, 9);
}

// A weapon's recipe: its requirements run under the picture across the side column, so
// what the side says of the weapon (weight, skill, damage ...) comes below them, never on
// a requirement's line.
TEST_F(SelectList, MakeRequirementsShareNoLineWithTheSideLines) {
  item_list_node* recipe = list.add(Item(SWORD), 1, 10, true);
  recipe->quantity = 1;
  recipe->text = "65x3:66x1";
  disp.statbox_mode = SELECT_MAKE;
  const Display::ListDetail detail = disp.list_detail(list, *recipe, disp.col_white);
  std::set<int> requirement_lines;
  for (const Display::DetailLine& l : detail.lines)
    if (l.text.rfind("thing 10", 0) == 0) requirement_lines.insert(l.line);
  // Has to stop the test when it fails, because the last element of the set is read below and an
  // empty set has none.
  ASSERT_EQ(2u, requirement_lines.size());
  const Display::DetailLine* weight = detail_line(detail, "weight:");
  ASSERT_NE(weight, nullptr);
  EXPECT_GT(weight->line, *requirement_lines.rbegin());
  for (const Display::DetailLine& l : detail.lines)
    if (l.text.rfind("thing 10", 0) != 0)
      EXPECT_EQ(0u, requirement_lines.count(l.line)) << "\"" << l.text << "\" on a requirement's line";
}

TEST_F(SelectList, EmptyListCancels) {
  EXPECT_EQ(press(ENTER), -1);
  EXPECT_EQ(disp.get_last_msg(), "Nothing to select/equip!");
  // A message of the test's own, so that it can be seen whether the next call leaves the last
  // message alone.
  disp.msg("marker");
  EXPECT_EQ(press(ENTER, SELECT_BUY), -1);
  EXPECT_EQ(disp.get_last_msg(), "marker") << "no message when buying";
}

TEST_F(SelectList, CursorKeys) {
  fill(30);
  list.head->next->hidden = 1;
  struct Case {
    int key, start, cursor;
  };
  const int B = FIRST_BASE;
  // Item 101 is hidden and does not count as a step. Down from 100 lands on 102, and a page of ten
  // shown entries from 100 ends on 111. A page from 125 stops at the last entry, 129. The keypad
  // keys move by scancode although they also carry a digit.
  const Case cases[] = {
      {DOWN, B, B + 2},       {UP, B + 2, B},         {UP, B, B},  // stays at the top
      {PGDN, B, B + 11},      {PGUP, B + 11, B},      {PGDN, B + 25, B + 29}, {END, B, B + 29},
      {HOME, B + 20, B},      {make_key(scan::PAD_2, '2'), B, B + 2},        {make_key(scan::PAD_8, '8'), B + 3, B + 2},
  };
  for (const Case& c : cases) {
    // Each case sets its own starting point, so the cases do not depend on their order.
    disp.list_cursor = list.find(Item(c.start));
    EXPECT_EQ(press(c.key), -2);
    EXPECT_EQ(cursor_base(), c.cursor) << "key " << c.key << " from " << c.start;
  }
  disp.mouse_shown = true;
  press(DOWN);
  EXPECT_FALSE(disp.mouse_shown) << "moving hides the pointer";
}

TEST_F(SelectList, SearchKeys) {
  fill(3);
  define(FIRST_BASE + 1, "Axe of might", 'x');
  disp.list_cursor = nullptr;
  disp.draw_select_list(list, SELECT_NORMAL, nullptr);
  EXPECT_EQ(press(letter('/')), -2);
  EXPECT_EQ(disp.list_search, "/");
  EXPECT_EQ(disp.get_last_msg(), "Search by item name ...");
  press(letter('/'));
  EXPECT_EQ(disp.list_search, "/") << "a second / starts nothing";
  // The underscore is taken as a blank, giving "/xe o". The search matches in the middle of a
  // name, so this finds "Axe of might".
  for (char c : std::string("xe_o")) press(letter(c));
  EXPECT_EQ(disp.list_search, "/xe o");
  press(BACKSPACE);
  EXPECT_EQ(disp.list_search, "/xe ");
  ASSERT_EQ(wl.get_med_name(Item(FIRST_BASE + 1), false), "Axe of might");
  EXPECT_EQ(cursor_base(), FIRST_BASE + 1);
  EXPECT_EQ(list.head->hidden, 1);
  // More presses than there are letters left, to run into the slash that marks the search as open.
  for (int i = 0; i < 6; ++i) press(BACKSPACE);
  EXPECT_EQ(disp.list_search, "/") << "backspace never removes the /";
  press(letter('q'));
  EXPECT_EQ(disp.list_cursor, nullptr) << "nothing matches: no cursor";
  // With nothing to choose, Enter keeps a normal list open but leaves the ready list with -1.
  EXPECT_EQ(press(ENTER), -2);
  EXPECT_EQ(press(ENTER, SELECT_READY), -1);
  EXPECT_EQ(press(ESC), -2);
  EXPECT_EQ(disp.get_last_msg(), "Search cancelled.");
  EXPECT_EQ(disp.list_search, "");
  EXPECT_EQ(shown(), 3);
  EXPECT_EQ(cursor_base(), FIRST_BASE);
  // Set to 1 first, so that the 0 after Escape can only come from the key.
  disp.curr_display = 1;
  EXPECT_EQ(press(ESC), -1) << "the second Escape leaves";
  EXPECT_EQ(disp.curr_display, 0);

  client_config.set("inv_search", "1");
  disp.list_search = "/xe";
  disp.curr_display = 1;
  EXPECT_EQ(press(ESC), -1) << "with searching as the default, Escape leaves at once";
  EXPECT_EQ(disp.curr_display, 0);
}

TEST_F(SelectList, FilterKeys) {
  fill(2);
  list.add(Item(SWORD), 1, 1, true);
  list.add(Item(GEM), 1, 1, true);
  EXPECT_EQ(press(letter('w')), -2);
  EXPECT_EQ(disp.get_last_msg(), "Filter: weapons");
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(cursor_base(), SWORD);
  EXPECT_EQ(last_list_filter, 'w');

  // A search undoes the filter; Ctrl+G during it filters gems and ends the search.
  press(letter('/'));
  // While a search is open a letter is typed into it instead of choosing a filter. The t is in
  // both "thing" names but not in "sword" or "gem", so two entries stay shown.
  press(letter('t'));
  EXPECT_EQ(shown(), 2);
  keys.held = {scan::LCONTROL, scan::LSHIFT};
  // Ctrl+G arrives as character 7, the control code of the seventh letter, together with its
  // scancode. The control key is what tells a filter from typed text during a search.
  EXPECT_EQ(press(make_key(scan::G, 7)), -2);
  keys.held.clear();
  EXPECT_EQ(disp.get_last_msg(), "Filter: gems");
  EXPECT_EQ(disp.list_search, "");
  EXPECT_EQ(cursor_base(), GEM);
  EXPECT_EQ(shown(), 1);

  // "$" brings the remembered filter back without a message.
  press(letter('v'));
  EXPECT_EQ(shown(), 4);
  press(letter('/'));
  press(ESC);
  // Put in place by hand, so that "$" has a filter to bring back whatever the keys before it left
  // behind.
  last_list_filter = 'w';
  disp.msg("marker");
  EXPECT_EQ(press(letter('$')), -2);
  EXPECT_EQ(disp.get_last_msg(), "marker");
  EXPECT_EQ(shown(), 1);
  EXPECT_EQ(disp.curr_display, 1);

  // "!" forgets it: "$" then brings nothing back.
  EXPECT_EQ(press(letter('!')), -2);
  EXPECT_EQ(last_list_filter, 0);
  // The nodes are shown again by hand. If "$" still remembered the weapon filter, only the sword
  // would be left.
  for (item_list_node* n = list.head; n; n = n->next) n->hidden = 0;
  press(letter('$'));
  EXPECT_EQ(shown(), 4);

  // Letters do nothing in the ability list, nor with Alt, nor on the North/South key.
  struct Case {
    const char* label;
    int key, mode;
    std::set<int> held;
  };
  // Binds J to walking south, so the list must leave that letter alone. The third case needs the
  // real scancode of J, since letter() would send 0.
  keymap.read("South|" + std::to_string(scan::J) + " 0 0 0\n");
  ASSERT_EQ(keymap.get_key(KA_SOUTH), scan::J);
  const Case ignored[] = {{"ability list", letter('w'), SELECT_ABILITY, {}},
                          {"alt held", make_key(scan::W, 'w'), SELECT_NORMAL, {scan::ALT}},
                          {"the South key", make_key(scan::J, 'j'), SELECT_NORMAL, {}}};
  for (const Case& c : ignored) {
    // Starts each case with four shown entries, so a changed count can only come from the key
    // under test.
    for (item_list_node* n = list.head; n; n = n->next) n->hidden = 0;
    keys.held = c.held;
    press(c.key, c.mode);
    keys.held.clear();
    EXPECT_EQ(shown(), 4) << c.label;
  }
}

TEST_F(SelectList, ShiftMovesInTheViewsAreRecorded) {
  fill(4);
  const int B = FIRST_BASE;
  // Shift stays held to the end of the test, also for the last press in a normal list, where it
  // must make no difference.
  keys.held = {scan::LSHIFT};
  disp.list_cursor = list.head;
  EXPECT_EQ(press(DOWN, SELECT_VIEW_INV), -2);
  EXPECT_EQ(list_bases(), (std::vector<int>{B + 1, B, B + 2, B + 3}));
  ASSERT_EQ(inventory_moves.size(), 1u);
  EXPECT_EQ(inventory_moves[0].item, Item(B));
  // Direction 0 is a move down. A longer move is recorded as several moves of one place each.
  EXPECT_EQ(inventory_moves[0].direction, 0);
  EXPECT_EQ(cursor_base(), B) << "the cursor goes with the entry it was on";

  inventory_moves.clear();
  press(PGDN, SELECT_VIEW_BANK);
  EXPECT_EQ(list_bases(), (std::vector<int>{B + 1, B + 2, B + 3, B}));
  // The cursor's entry was second of four, so only two places were left below it.
  EXPECT_EQ(inventory_moves.size(), 2u) << "ten places asked, two possible";
  press(DOWN, SELECT_VIEW_INV);
  EXPECT_EQ(inventory_moves.size(), 2u) << "the last entry does not move down";

  inventory_moves.clear();
  disp.list_cursor = list.head;
  press(UP, SELECT_VIEW_INV);
  EXPECT_TRUE(inventory_moves.empty()) << "the first entry does not move up";
  EXPECT_EQ(list_bases(), (std::vector<int>{B + 1, B + 2, B + 3, B}));

  press(END, SELECT_VIEW_INV);
  // The entry at the head, B + 1, passes the three others one by one, which gives the three moves
  // checked next.
  EXPECT_EQ(list_bases(), (std::vector<int>{B + 2, B + 3, B, B + 1}));
  EXPECT_EQ(inventory_moves.size(), 3u);
  for (const InventoryMove& m : inventory_moves) EXPECT_EQ(m.direction, 0);

  inventory_moves.clear();
  press(DOWN, SELECT_NORMAL);
  EXPECT_TRUE(inventory_moves.empty()) << "other lists only move the cursor";
  EXPECT_EQ(list_bases(), (std::vector<int>{B + 2, B + 3, B, B + 1}));
}

TEST_F(SelectList, TheRowUnderTheMouseWins) {
  fill(10);
  PointerAt pointer;
  disp.list_cursor = list.head->next;  // row 4
  disp.draw_select_list(list, SELECT_NORMAL, nullptr);
  // Rows begin 19 pixels below the panel's top and are 10 high, and the 4 puts the pointer inside
  // the row. The cursor's 101 is on row 4, so row 7 shows 104.
  pointer.move_to(disp.panel_x + 20, disp.panel_y + 19 + 10 * 7 + 4);  // row 7: three after the cursor
  EXPECT_EQ(get_base_code(disp.get_list_item(list)), FIRST_BASE + 4);
  EXPECT_EQ(get_base_code(disp.get_highlighted_list_item(list)), FIRST_BASE + 4);
  EXPECT_EQ(press(ENTER), FIRST_BASE + 4);
  EXPECT_EQ(press(ENTER, SELECT_READY), FIRST_BASE + 4);
  disp.draw_select_list(list, SELECT_NORMAL, nullptr);
  EXPECT_EQ(getpixel(disp.statbox_bmp, 220, 19 + 10 * 7 + 1), disp.col_black) << "the bar follows the mouse";

  pointer.move_to(disp.panel_x + 20, disp.panel_y + 19 + 10 * 1 + 4);  // row 1: before the first node
  // With 101 on row 4, the first entry 100 is on row 3 and rows 0 to 2 are empty. An empty row
  // gives Item(-1), which lets Enter fall back to the cursor.
  EXPECT_EQ(disp.get_list_item(list), Item(-1));
  EXPECT_EQ(press(ENTER), FIRST_BASE + 1) << "none under the mouse: the cursor's";
  pointer.move_to(disp.panel_x + 20, disp.panel_y + 19 + 10 * 7 + 4);
  disp.mouse_shown = false;
  EXPECT_EQ(disp.get_list_item(list), Item(-1)) << "a hidden pointer points at nothing";
  disp.mouse_shown = true;
  client_config.set("disable_mouse", "1");
  EXPECT_EQ(disp.get_list_item(list), Item(-1));
  // get_list_item answers for the pointer alone, while get_highlighted_list_item falls back to the
  // cursor when the pointer has no say.
  EXPECT_EQ(get_base_code(disp.get_highlighted_list_item(list)), FIRST_BASE + 1);
}

TEST_F(SelectList, ChoosingKeysByMode) {
  fill(2);
  disp.list_cursor = list.head;
  struct Case {
    int key, mode, result;
  };
  // Enter, Tab, blank and = choose only in some modes: = buys but does nothing in a normal list,
  // and Tab sells but does not ready an item.
  const Case cases[] = {
      {ENTER, SELECT_NORMAL, FIRST_BASE},        {letter('\t'), SELECT_SELL, FIRST_BASE},
      {letter(' '), SELECT_MAKE, FIRST_BASE},   {letter('='), SELECT_BUY, FIRST_BASE},
      {letter('='), SELECT_NORMAL, -2},          {letter(' '), SELECT_READY, FIRST_BASE},
      {letter('\t'), SELECT_READY, -2},          {letter('x'), SELECT_NORMAL, -2},
  };
  for (const Case& c : cases) EXPECT_EQ(press(c.key, c.mode), c.result) << c.key << " in " << c.mode;
  disp.list_search = "/th";
  EXPECT_EQ(press(letter(' '), SELECT_READY), -2) << "a blank types into the search";
}

// A list opened without a cursor (a merchant's list arrives) takes its first key: Enter
// chooses the first entry shown, Down goes to the second.
TEST_F(SelectList, TheFirstKeyOfAListWithoutACursorCounts) {
  fill(4);
  // The first entry shown is now 101, so Enter must not pick the hidden head, and Down must count
  // from 101 to reach 102.
  list.head->hidden = 1;
  disp.list_cursor = nullptr;
  EXPECT_EQ(press(ENTER, SELECT_BUY), FIRST_BASE + 1);
  disp.list_cursor = nullptr;
  EXPECT_EQ(press(DOWN, SELECT_BUY), -2);
  EXPECT_EQ(cursor_base(), FIRST_BASE + 2);
  ItemList other;
  other.add(Item(FIRST_BASE + 40), 1, 1);
  disp.list_cursor = other.head;
  EXPECT_EQ(press(letter(' '), SELECT_BUY), FIRST_BASE + 1) << "a cursor on another list";
}

// A list opened after a search in another starts without it: its Esc leaves, its Enter
// chooses (a search left over made Esc only cancel it).
TEST_F(SelectList, ANewListStartsWithoutTheSearchOfTheOneBefore) {
  fill(3);
  disp.list_search = "/apple";
  disp.list_cursor = nullptr;
  // Opening is what drops the old search and turns the list display on; drawing the list alone is
  // not asked to do either here.
  disp.open_select_list(list, SELECT_BUY);
  EXPECT_EQ(disp.list_search, "");
  EXPECT_EQ(disp.curr_display, 1);
  EXPECT_EQ(press(ESC, SELECT_BUY), -1);
  client_config.set("inv_search", "1");
  disp.list_search.clear();
  disp.open_select_list(list, SELECT_BUY);
  EXPECT_EQ(disp.list_search, "/") << "searching is the way this player lists";
}

TEST_F(SelectList, SetListCursorToMovesOnlyToAHeldItem) {
  fill(5);
  disp.list_cursor = list.head;
  disp.set_list_cursor_to(list, Item(FIRST_BASE + 3), SELECT_NORMAL);
  EXPECT_EQ(cursor_base(), FIRST_BASE + 3);
  // Row 4 is the cursor's row, so finding the item there shows that the list was drawn again and
  // not just that the pointer was changed.
  EXPECT_EQ(get_base_code(disp.item_nodes[4].item), FIRST_BASE + 3) << "redrawn around the new cursor";
  // Item 130 is defined but lies beyond the five entries of the list, 100 to 104.
  disp.set_list_cursor_to(list, Item(FIRST_BASE + 30), SELECT_NORMAL);
  EXPECT_EQ(cursor_base(), FIRST_BASE + 3) << "an item not in the list leaves the cursor";
}

}  // namespace
