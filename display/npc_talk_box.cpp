// The box in the lower left corner of the view while the player talks to a non-player
// character: its picture, its name and the keywords it has mentioned, each a hotspot.
#include <algorithm>
#include <string>

#include "client/dispatch_state.h"
#include "client/object_lists.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/client_view.h"

void Display::draw_npc_talk_box(BITMAP* bitmap) {
  if (!npc_talk_shown() || !bitmap || !play_bmp) return;
  const int bottom = view_h - (large_message_font ? msgbox_h : 0);
  // The talk box's hotspots of the last frame lie above its bottom line; the message box
  // owns the others.
  std::erase_if(hotspots, [&](const Hotspot& h) { return h.y < bottom; });
  const item_list_node* partner = objlist.find_id(dispatch.talk_partner_id);
  if (!partner) return;
  const int n = static_cast<int>(talk_keywords.size());
  const int top = bottom - 10 * n - 67;
  rectfill(bitmap, 0, top, 199, view_h - 1, box_col_deep);
  rectfill(bitmap, 0, top - 2, 199, top - 1, col_black);
  rectfill(bitmap, 200, top - 2, 201, view_h - 1, col_black);
  draw_box_gradient(bitmap, 0, top, 200);
  // The partner's picture, drawn on the play window's corner cell and copied over masked.
  rectfill(play_bmp, 0, 0, cell_px - 1, cell_px - 1, makecol(255, 0, 255));
  draw_map_item(0, 0, partner->item, 0, 1, 0, false, false, 0);
  masked_blit(play_bmp, bitmap, 0, 0, 3, bottom - 36, cell_px, cell_px);
  if (n > 0) line(bitmap, 35, bottom - 36, 41, bottom - 42, col_grey);
  FONT* font = text_font(default_font);
  const std::string name = talk_partner_name();
  textout_ex(bitmap, font, name.c_str(), 38, top + 5, col_white, -1);
  line(bitmap, 38, top + 15, 38 + 8 * static_cast<int>(name.size()), top + 15, col_grey);
  for (int j = 0; j < n; ++j) {
    const std::string& word = talk_keywords[static_cast<size_t>(j)];
    const int y = bottom + 10 * (j - n) - 44;
    textprintf_ex(bitmap, font, 38, y, col_white, -1, "%s", word.c_str());
    add_hotspot(38, y, 10 * static_cast<int>(word.size()), 10, word);
  }
}
