// Cards: one card drawn small or big, the hand of blessed cards along the bottom of the
// play window (the one under the pointer enlarged), and the card a message names in
// brackets shown big at the top-left.
#include <algorithm>

#include "client/item_messages.h"
#include "client/object_lists.h"
#include "client/ui.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "platform/directory.h"

namespace {

// Distance between the left edges of neighbouring cards; a small card is 88 wide, which leaves a
// gap of 2 pixels.
constexpr int CARD_SPACING = 90;
constexpr int MAX_HAND = 1000;

// Pixel measures of one card size. tx is the inset of texts and picture from the side, name_w the
// wrapping width of the name and of the text below the picture, and rules_h the height that lower
// text may take.
struct CardSize {
  int w, h, tx, pic_w, pic_h, name_w, rules_h;
};
constexpr CardSize SMALL_CARD{88, 127, 6, 76, 58, 76, 30};
constexpr CardSize BIG_CARD{170, 232, 9, 152, 116, 150, 88};
constexpr int NAME_BOX_H = 100;

// -1 means no colour of its own: draw_card then leaves the card's black ground showing.
int type_colour(char typ) {
  switch (typ) {
    case 'c': return makecol(4, 68, 118);
    case 'a': return makecol(96, 92, 80);
    case 's': return makecol(157, 0, 63);
    default: return -1;
  }
}

}  // namespace

// Paints from back to front: ground, name, cost, picture or icon, type, text box and stats. A name
// without a card record, or a null dest, draws nothing.
void Display::draw_card(const std::string& name, BITMAP* dest, int x, int y, bool big) {
  Card* card = wl.get_card_info(name);
  if (!card || !dest) return;
  const CardSize& s = big ? BIG_CARD : SMALL_CARD;
  FONT* const f = text_font(names_font);

  rectfill(dest, x, y, x + s.w - 1, y + s.h - 1, col_black);
  const int inner = type_colour(card->typ);
  if (inner >= 0) rectfill(dest, x + 3, y + 3, x + s.w - 4, y + s.h - 4, inner);
  draw_wrapped_text(dest, f, x + s.tx, y + 3, s.name_w, NAME_BOX_H, col_white, name + "\n");

  circlefill(dest, x + s.w - 11, y + 7, 4, col_sky_blue);
  textout_ex(dest, f, card_cost_text(*card).c_str(), x + s.w - 12, y + 3, col_white, -1);

  // A picture is tried once; a name that is not a plain file name is no picture (the
  // card table comes from the server).
  auto found = card_pics.find(name);
  // A failed load is stored as a null picture, so the disk is not asked again at every drawing.
  // The key is the card's name, not its image file.
  if (found == card_pics.end()) {
    BITMAP* loaded = nullptr;
    if (platform::is_plain_name(card->image)) loaded = load_png(("pics/cards/" + card->image).c_str(), nullptr);
    found = card_pics.emplace(name, loaded).first;
  }
  const int pic_x = x + s.tx, pic_y = y + 13;
  if (found->second) {
    stretch_blit(found->second, dest, 0, 0, found->second->w, found->second->h, pic_x, pic_y, s.pic_w, s.pic_h);
  } else {
    rectfill(dest, pic_x, pic_y, pic_x + s.pic_w - 1, pic_y + s.pic_h - 1, col_black);
    // A card whose record names no item shows a spell scroll.
    const Item icon(card->code != 0 ? card->code : BASE_SPELL_SCROLL);
    if (big)
      draw_item_icon(icon, dest, x + 53, y + 31, true);
    else
      draw_item_icon(icon, dest, x + 28, y + 22, false);
  }
  rect(dest, pic_x - 1, pic_y - 1, pic_x + s.pic_w, pic_y + s.pic_h, col_black);

  textout_ex(dest, f, card_type_text(*card).c_str(), x + s.tx, y + 13 + s.pic_h, col_white, -1);
  if (big && card->rarity) {
    // Subtracting 32 turns a lower-case ASCII letter into its capital: 'r' (114) becomes 'R' (82).
    const char rarity[2] = {static_cast<char>(card->rarity - 32), 0};
    textout_ex(dest, f, rarity, x + 155, y + 129, col_white, -1);
  }
  rectfill(dest, x + s.tx, y + 22 + s.pic_h, big ? x + 160 : x + 81, y + s.h - (big ? 14 : 12), makecol(38, 35, 47));

  const std::string lore = card_name_text(*card);
  if (!trim2(lore).empty()) {
    // The height used by the first text moves the rules text down and shrinks its box: with 20
    // used, 68 of the big card's 88 remain.
    const int used =
        draw_wrapped_text(dest, f, x + s.tx, y + 24 + s.pic_h, s.name_w, s.rules_h, col_light_grey, lore);
    if (big)
      draw_wrapped_text(dest, f, x + s.tx, y + 24 + s.pic_h + used, s.name_w, BIG_CARD.rules_h - used, col_gold,
                        card_rules_text(*card));
  }

  // Just below the text box, which ends at y + 218 on the big card and y + 115 on the small one;
  // the stats start at y + 220 and y + 116.
  const int stats_y = y + s.h - (big ? 12 : 11);
  textout_right_ex(dest, f, card_stats_text(*card).c_str(), x + s.w - s.tx, stats_y, col_white, -1);
  if (big) textout_ex(dest, f, card->text3.c_str(), x + s.tx, stats_y, col_white, -1);
}

// Goes through the inventory twice: first to count the cards, which fixes where the row starts,
// then to draw them. Both passes must pick items by the same test, or the row would be off centre.
// A stack of several cards is dealt as that many single ones.
void Display::draw_card_hand(BITMAP* dest) {
  // Quantities come from the server: the hand is held to a count no screen can show.
  int count = 0;
  for (const item_list_node* n = inventory.head; n; n = n->next)
    if (get_base_code(n->item) == BASE_CARD && is_blessed(n->item) && !is_in_bank(n->item))
      count = std::min(MAX_HAND, count + std::clamp(n->quantity, 0, MAX_HAND));

  // Cleared at each drawing, so it stays an empty item when the pointer is on no card.
  hovered_card = Item();
  const int top = view_h - 140;
  const int mx = mouse().x(), my = mouse().y();
  // 45 is half of CARD_SPACING, which centres the row: with panel_x 800, four cards start at 400 -
  // 180 = 220.
  int x = panel_x / 2 - 45 * count;
  bool hovered = false;
  int hovered_x = 0;
  int dealt = 0;
  for (const item_list_node* n = inventory.head; n && dealt < count; n = n->next) {
    if (get_base_code(n->item) != BASE_CARD || !is_blessed(n->item) || is_in_bank(n->item)) continue;
    const std::string name = wl.get_name(n->item);
    for (int unit = 0; unit < n->quantity && dealt < count; ++unit, ++dealt, x += CARD_SPACING) {
      // The test covers exactly the 88 by 127 pixels of a small card, so a pointer in the gap
      // between two cards picks neither.
      if (mx >= x && mx <= x + 87 && my >= top && my <= view_h - 14) {
        hovered = true;
        hovered_x = x;
        hovered_card = n->item;
      } else {
        draw_card(name, dest, x, top, false);
      }
    }
  }
  // Drawn last, so that its neighbours do not cover it. At 232 high from view_h - 245, its bottom
  // edge meets that of the small cards.
  if (hovered) draw_card(wl.get_name(hovered_card), dest, hovered_x - 31, view_h - 245, true);
}

void Display::draw_shown_card(BITMAP* dest) {
  if (!bracket_word.empty()) draw_card(bracket_word, dest, 0, 0, true);
}
