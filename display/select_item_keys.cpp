// One key for the side panel's list: moving the cursor, the typed search, the one-letter
// filters, reordering the inventory and bank views with Shift, and choosing an entry.
#include <string>

#include "client/item_lists.h"
#include "client/keymap.h"
#include "client/keys.h"
#include "client/list_state.h"
#include "client/options.h"
#include "client/select_mode.h"
#include "common/items/item_list.h"
#include "display/display.h"
#include "display/select_list.h"
#include "platform/gcc_false_alarms.h"

namespace {

// Handles one key press in the side panel's list. select_item splits the key into a character and
// a scan code, then tries in turn the typed search, cursor movement or reordering, the letter
// filters and finally choosing. The returned item carries the outcome: Item(-1) or Item(-2) when
// no entry was picked, otherwise the entry itself. The cursor, search text and last filter live in
// Display between calls, so open_select_list sets the search text before the first key arrives.
constexpr int PAGE_STEP = 10;

struct Filter {
  char letter;
  const char* message;
};
const Filter FILTERS[] = {
    {'A', "Filter: off"},          {'v', "Filter: off"},
    {'w', "Filter: weapons"},      {'W', "Filter: wearables"},
    {'p', "Filter: potions & drinks"}, {'s', "Filter: shields"},
    {'u', "Filter: usable"},       {'j', "Filter: jewellery"},
    {'f', "Filter: food"},         {'U', "Filter: unidentified"},
    {'h', "Filter: slot-head"},    {'t', "Filter: slot-torso"},
    {'l', "Filter: slot-legs"},    {'b', "Filter: slot-boots"},
    {'B', "Filter: slot-belts"},   {'g', "Filter: slot-gloves"},
    {'r', "Filter: slot-rings"},   {'n', "Filter: slot-neck"},
    {'S', "Filter: spells & scrolls"}, {'G', "Filter: gems"},
    {'R', "Filter: reagents, etc"}, {'a', "Filter: ammo"},
    {'c', "Filter: cards"},
};

// The match is case-sensitive: 'w' gives weapons and 'W' wearables. A letter outside the table
// gives null, which lets select_item go on to the choosing keys.
const Filter* filter_of(char letter) {
  for (const Filter& f : FILTERS)
    if (f.letter == letter) return &f;
  return nullptr;
}

// Alt turns off only the key bound to KA_SOUTH; the fixed keys still move. The test for 0 keeps a
// press without a scan code from matching a binding of 0.
bool is_down_key(int k, bool alt) {
  return k == scan::PAD_2 || k == scan::END || k == scan::PGDN || k == scan::DOWN ||
         (k != 0 && !alt && keymap.get_key(KA_SOUTH) == k);
}
bool is_up_key(int k, bool alt) {
  return k == scan::PAD_8 || k == scan::HOME || k == scan::PGUP || k == scan::UP ||
         (k != 0 && !alt && keymap.get_key(KA_NORTH) == k);
}

// How many single steps a movement key takes (the ends: as many as the list has nodes).
int steps_of(int k, const ItemList& list) {
  if (k == scan::PGDN || k == scan::PGUP) return PAGE_STEP;
  // The count includes hidden nodes, so it is an upper bound; the reordering loop stops by itself
  // at the end of the list.
  if (k == scan::END || k == scan::HOME) return list.count;
  return 1;
}

// '$' and backspace pass although neither is added to the text: '$' just runs the search again,
// backspace shortens it.
bool search_character(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '+' ||
         c == '_' || c == '$' || c == CHAR_BACKSPACE;
}

// A code with all 32 bits set stands for no entry, which makes pick fall back from the mouse to
// the cursor.
bool chosen(const Item& item) { return item.code != 0xFFFFFFFFu; }

}  // namespace

// The leading slash in list_search marks a running search even before a letter is typed. While the
// string is empty, letters act as filters instead.
void Display::open_select_list(ItemList& list, int mode) {
  DREL_GCC_STRING_COPY_ALARM_OFF  // gcc 12's false alarm on the string copy (platform/gcc_false_alarms.h)
  list_search = options.get(OPT_INV_SEARCH) ? "/" : "";
  DREL_GCC_STRING_COPY_ALARM_ON
  curr_display = 1;
  draw_select_list(list, mode, back_bmp);
}

Item Display::select_normal_item(ItemList& list, int key) { return select_item(list, key, SELECT_NORMAL); }
Item Display::select_ready_item(ItemList& list, int key) { return select_item(list, key, SELECT_READY); }

Item Display::select_item(ItemList& list, int key, int mode) {
  // The low byte is the character and the next one the scan code: 0x1234 gives c = 0x34 and k =
  // 0x12.
  const int c = key & 0xff, k = (key >> 8) & 0xff;
  if (list.count == 0 || !list.head) {
    if (mode != SELECT_BUY) msg("Nothing to select/equip!");
    return Item(-1);
  }
  // A cursor left on another list (or on none, as a freshly opened list has) starts on
  // the first entry shown, so that the first key already moves or chooses.
  if (!list_holds_node(list, list_cursor)) list_cursor = first_visible_node(list);
  const bool shift = key_shift_down(), ctrl = key_ctrl_down(), alt = key_alt_down();
  const bool down = is_down_key(k, alt), up = is_up_key(k, alt);
  if (down || up) hide_mouse();
  const bool inv_search = options.get(OPT_INV_SEARCH);
  auto redraw = [&] { draw_select_list(list, mode, back_bmp); };

  if (c == '$') {
    curr_display = 1;
    list_cursor = list.head;
  }
  bool search_started = false;
  // During a search '/' does nothing here, and search_character refuses it too, so a slash never
  // enters the searched name.
  if (c == '/' && list_search.empty()) {
    DREL_GCC_STRING_COPY_ALARM_OFF  // gcc 12's false alarm on the string copy (platform/gcc_false_alarms.h)
    list_search = "/";
    DREL_GCC_STRING_COPY_ALARM_ON
    msg("Search by item name ...");
    list_cursor = first_visible_node(list);
    search_started = true;
  }
  if (!search_started) {
    // Without OPT_INV_SEARCH the first Escape only drops the search and a second one leaves the
    // list. With the option set, one Escape does both.
    if (c == CHAR_ESC && !list_search.empty()) {
      list_search.clear();
      if (inv_search) {
        curr_display = 0;
        return Item(-1);
      }
      search_item_list(list, "", mode);
      list_cursor = first_visible_node(list);
      redraw();
      msg("Search cancelled.");
      return Item(-2);
    }
    if (!list_search.empty() && search_character(c)) {
      if (c == CHAR_BACKSPACE) {
        // The slash has to stay, since an empty string would end the search: "/a" becomes "/" and
        // then remains "/".
        if (list_search.size() > 1) list_search.pop_back();
      } else if (c == '_') {
        list_search += ' ';
      } else if (c != '$') {
        list_search += static_cast<char>(c);
      }
      search_item_list(list, list_search, mode);
      // The former cursor node may be hidden by the new text, so the cursor goes to the first
      // match.
      list_cursor = first_visible_node(list);
      draw_select_list(list, mode, nullptr);
    }
    if (c == CHAR_ESC) {
      curr_display = 0;
      return Item(-1);
    }
    if (c == '!') {
      curr_display = 1;
      list_cursor = list.head;
      // With 0 stored here, a later '$' finds no filter to apply again.
      last_list_filter = 0;
      DREL_GCC_STRING_COPY_ALARM_OFF  // gcc 12's false alarm on the string copy (platform/gcc_false_alarms.h)
      list_search = inv_search ? "/" : "";
      DREL_GCC_STRING_COPY_ALARM_ON
      redraw();
      return Item(-2);
    }
  }

  // Movement: the cursor, or with Shift in the reordering views the highlighted entry.
  if (down || up) {
    const int steps = steps_of(k, list);
    if (shift && (mode == SELECT_VIEW_INV || mode == SELECT_VIEW_BANK)) {
      const Item moved = get_highlighted_list_item(list);
      const bool cursor_on_it = list_cursor && list_cursor->item == moved;
      const bool cursor_at_top = list_cursor && list_cursor == list.head;
      item_list_node* node = list.find(moved);
      for (int i = 0; node && i < steps; ++i) {
        if (down ? node->next == nullptr : node->prev == nullptr) break;
        node = down ? list.move_down(moved) : list.move_up(moved);
        // Each single step is recorded, 0 for down and 1 for up. Shift with PgDn on the fourth of
        // six entries records two moves, because the loop breaks at the last node.
        inventory_moves.push_back({moved, down ? 0 : 1});
      }
      // When the moved entry was not the cursor's own, the cursor goes to the visible neighbour on
      // the side the entry came from, or to the entry itself if there is none.
      if (node && !cursor_on_it) {
        item_list_node* beside = down ? prev_visible_node(node) : next_visible_node(node);
        list_cursor = beside ? beside : node;
      }
      if (up && cursor_at_top) move_pointer_up(10);
    } else if (list_cursor) {
      item_list_node* target = list_cursor;
      if (k == scan::END) {
        target = last_visible_node(list);
      } else if (k == scan::HOME) {
        target = first_visible_node(list);
      } else {
        for (int i = 0; i < steps; ++i) {
          item_list_node* n = down ? next_visible_node(target) : prev_visible_node(target);
          if (!n) break;
          target = n;
        }
      }
      // The target is null when End or Home finds no visible node; the cursor then stays where it
      // was.
      if (target) list_cursor = target;
    }
  }

  // The one-letter filters.
  const bool north_or_south = k != 0 && (k == keymap.get_key(KA_NORTH) || k == keymap.get_key(KA_SOUTH));
  // A running search takes the plain letters, so filters then need Ctrl. Keys bound to north or
  // south never filter, as they already moved the cursor.
  if ((list_search.empty() || ctrl) && !alt && mode != SELECT_ABILITY && !north_or_south) {
    char letter = static_cast<char>(c);
    if (c == '$')
      letter = last_list_filter;
    else if (ctrl && c >= 1 && c <= 26)
      letter = static_cast<char>((shift ? 'A' : 'a') + c - 1);
    if (const Filter* filter = letter != 0 ? filter_of(letter) : nullptr) {
      if (c != '$') msg("%s", filter->message);
      list_search.clear();
      filter_item_list(list, letter);
      list_cursor = first_visible_node(list);
      redraw();
      if (c != '$') last_list_filter = letter;
      return Item(-2);
    }
  }

  // Choosing: the entry under the mouse, else the cursor's.
  const Item under = get_list_item(list);
  const bool searching = !list_search.empty();
  auto pick = [&](const Item& none) {
    if (chosen(under)) return under;
    if (list_cursor) return list_cursor->item;
    return none;
  };
  // Ready mode ignores Tab and answers Item(-1) when there is nothing to pick; the other modes
  // answer Item(-2). In every mode a space typed during a search belongs to the text and does not
  // choose.
  if (mode == SELECT_READY) {
    if (c == ' ' && searching) {
      redraw();
      return Item(-2);
    }
    if (c == CHAR_ENTER || c == ' ') return pick(Item(-1));
  } else if (c == CHAR_TAB || c == CHAR_ENTER || (c == ' ' && !searching) || (c == '=' && mode == SELECT_BUY)) {
    return pick(Item(-2));
  }
  redraw();
  return Item(-2);
}
