// The side panel's list: the rows around the cursor with their quantities or levels,
// equipment icons and hotkey captions, the highlight bar, the header and the detail block
// of the highlighted entry.
#include <cstdio>
#include <string>

#include "client/hotkeys.h"
#include "client/local_player.h"
#include "client/options.h"
#include "client/select_mode.h"
#include "common/items/item_list.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/select_list.h"

namespace {

// Paints the list panel into statbox_bmp from the cursor, search text and mode kept in Display.
// draw_select_list first settles the cursor and has fill_list_rows fill item_nodes, then draws the
// highlight bar, the header, the rows over the bar and the lines list_detail returns, and ends
// with blit_statbox. The icon tables tie one or two Player fields to the corner of an 8 by 8
// picture in special_bmp.
struct EquipmentIcon {
  Item Player::*first;
  Item Player::*second;  // null: the first alone
  int x, y;
};

// From each group the first row that matches is drawn, so an item may show one of each.
const EquipmentIcon GROUP_1[] = {{&Player::weapon, &Player::shield, 8, 16}, {&Player::weapon, nullptr, 0, 0},
                                 {&Player::armour, nullptr, 8, 0},          {&Player::shield, nullptr, 16, 0},
                                 {&Player::boots, nullptr, 24, 8},          {&Player::gloves, nullptr, 24, 0},
                                 {&Player::hat, nullptr, 16, 8},            {&Player::trousers, nullptr, 0, 16}};
// The pair row must stay first, since icon_of stops at the first match: an item equal to both
// rings would otherwise get the single icon of ring1.
const EquipmentIcon GROUP_2[] = {{&Player::ring1, &Player::ring2, 16, 16}, {&Player::ring1, nullptr, 0, 8},
                                 {&Player::ring2, nullptr, 0, 8},          {&Player::amulet, nullptr, 8, 8},
                                 {&Player::belt, nullptr, 24, 16},         {&Player::ammo, nullptr, 0, 24}};

const EquipmentIcon* icon_of(const EquipmentIcon* group, size_t size, const Item& item) {
  for (size_t i = 0; i < size; ++i) {
    const EquipmentIcon& icon = group[i];
    if (me.*icon.first == item && (!icon.second || me.*icon.second == item)) return &icon;
  }
  return nullptr;
}

bool lists_items(int mode) { return mode >= 0 && mode <= 8 && mode != SELECT_MAKE && mode != SELECT_ABILITY; }

// The detail block starts at 10 * (rows + 2), so fewer rows leave it more room: 28 rows put it at
// y = 300, 19 rows at y = 210.
int list_rows(int mode, bool large_panel) {
  if (large_panel) return 19;
  if (mode == SELECT_MAKE) return 21;
  if (mode == SELECT_READY) return 25;
  return 28;
}

// Works on a copy, so the row's own text keeps its full length and its underscores.
std::string shown_name(const char* text) {
  std::string name(text);
  if (name.size() > 22) name.resize(22);
  for (char& c : name)
    if (c == '_') c = ' ';
  return name;
}

}  // namespace

void Display::draw_select_list(ItemList& list, int mode, BITMAP* dest) {
  // A mode of -1 redraws in the current mode. It has to be settled before list_rows and
  // fill_list_rows use it.
  if (mode != -1) statbox_mode = mode;
  select_list_len = list_rows(statbox_mode, large_statbox);
  // A cursor left on another list's node starts again at the top.
  if (!list_holds_node(list, list_cursor)) list_cursor = list.head;
  // With the cursor null the rows come out empty, and there is no detail block unless the mouse is
  // on an entry.
  if (list_cursor && list_cursor->hidden) list_cursor = nullptr;
  fill_list_rows(*this, list, statbox_mode);
  clear_statbox();
  // Without a bitmap nothing is painted, but the mode, cursor and rows above are already up to
  // date.
  if (!statbox_bmp) return;
  FONT* const f = text_font(default_font);

  int highlighted = LIST_CURSOR_ROW;
  const item_list_node* entry = list_cursor;
  // With the mouse option on, an entry under the pointer takes both the bar and the detail block
  // from the cursor.
  if (options.get(OPT_MOUSE)) {
    if (const item_list_node* under = get_list_node(list)) {
      entry = under;
      highlighted = statbox_row_at_mouse();
    }
  }
  // The bar starts one pixel above its row's text: with panel_y at 0, row 4 has its bar at 59 to
  // 68 and its text at 60.
  const int bar_y = panel_y + 10 * highlighted + 19;
  rectfill(statbox_bmp, 2, bar_y, 231, bar_y + 9, col_black);
  textout_ex(statbox_bmp, f, ">", 2, bar_y + 2, col_red, -1);

  if (statbox_mode == SELECT_ABILITY) {
    textout_ex(statbox_bmp, f, "LVL", 9, 7, col_sky_blue, -1);
    textout_ex(statbox_bmp, f, "ABILITY", 49, 7, col_sky_blue, -1);
  } else if (!list_search.empty()) {
    // Drops the slash that marks the search; the string is not empty here, so substr(1) is valid.
    textout_ex(statbox_bmp, f, ("Search: " + list_search.substr(1)).c_str(), 9, 7, col_sky_blue, -1);
  } else {
    textout_ex(statbox_bmp, f, "QTY", 9, 7, col_sky_blue, -1);
    textout_ex(statbox_bmp, f, "ITEM", 49, 7, col_sky_blue, -1);
  }

  FONT* const caption_font = text_font(names_font);
  auto caption = [&](int slot, int y) {
    if (slot < 0 || slot >= 60) return;
    const int x = slot >= 10 && slot <= 17 ? 39 : 44;
    textout_ex(statbox_bmp, caption_font, hotkey_slot_label(slot).c_str(), x, y, col_light_green, -1);
  };
  for (int r = 0; r < select_list_len; ++r) {
    const ItemNode& row = item_nodes[r];
    if (row.item.code == 0xFFFFFFFFu) continue;
    const int y = 20 + 10 * r;
    // A background of -1 leaves the text transparent, so the highlight bar stays visible behind
    // the name.
    const int background = row.drop_count == 1 ? makecol(128, 0, 0) : row.drop_count > 1 ? col_red : -1;
    textout_ex(statbox_bmp, f, shown_name(row.text).c_str(), 49, y, row.colour, background);
    if (lists_items(statbox_mode)) {
      // Both groups draw at the same spot. masked_blit skips the mask colour, so the second icon
      // does not wipe out the first.
      for (const auto& [group, size] : {std::pair{GROUP_1, std::size(GROUP_1)}, std::pair{GROUP_2, std::size(GROUP_2)}}) {
        const EquipmentIcon* icon = icon_of(group, size, row.item);
        if (icon && special_bmp) masked_blit(special_bmp, statbox_bmp, icon->x, icon->y, 35, y, 8, 8);
      }
      caption(me.find_hotkey_item(row.item), y);
    }
    if (statbox_mode == SELECT_ABILITY) {
      textprintf_ex(statbox_bmp, f, 9, y, row.colour, -1, "%3d", row.slot);
      caption(me.find_hotkey_spell(row.item.intVal()), y);
    } else if (row.qty >= 0 && row.qty <= 999) {
      textprintf_ex(statbox_bmp, f, 9, y, row.colour, -1, "%3d", row.qty);
    } else {
      // The column is three characters wide, so a negative quantity or one above 999 is shown as
      // "xxx".
      textout_ex(statbox_bmp, f, "xxx", 9, y, row.colour, -1);
    }
  }

  if (entry) {
    // The colour is taken from the highlighted row, so the name in the detail block matches the
    // one in the list.
    const ListDetail detail = list_detail(list, *entry, item_nodes[highlighted].colour);
    const int top = 10 * (select_list_len + 2);
    if (detail.picture_line >= 0) draw_item_icon(detail.picture, statbox_bmp, 9, top + 10 * detail.picture_line, false);
    for (const DetailLine& line : detail.lines) {
      const int y = top + 10 * line.line;
      if (line.wrapped)
        draw_wrapped_text(statbox_bmp, default_font, line.x, y, 222, 1000, line.colour, line.text);
      else
        textout_ex(statbox_bmp, f, line.text.c_str(), line.x, y, line.colour, -1);
    }
  }
  blit_statbox(dest);
}
