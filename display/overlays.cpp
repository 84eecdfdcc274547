// What is drawn over the frame besides the play window: the frame-rate overlay with the
// dungeon master's diagnostics, the game-over wait, and the item icon used by lists,
// buttons and cards.
#include "client/client.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/play_state.h"
#include "client/registry/ids.h"
#include "client/start_flags.h"
#include "client/ui.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/strings.h"
#include "display/allegro_api.h"
#include "display/client_view.h"
#include "display/display.h"
#include "platform/clock.h"

// Two independent parts share this call: the frame-rate text obeys show_fps, while the object list
// needs a dungeon master and show_objlist, so either can appear alone.
void Display::fps_overlay(BITMAP* bitmap) {
  if (!bitmap || npc_talk_shown()) return;
  FONT* const f = text_font(names_font);
  const bool dm = me.is_dm();
  if (show_fps) {
    // The frames the main loop drew in the last whole second, and the last step's answer time.
    const int fps = client.frames.frames_last_second, ping = play_state.ping_ms;
    std::string text;
    if (dm) {
      text = sprintf_to_string(
          "fps=%3d ping=%d in=%4d out=%4d fovobj=%02d xyz=%d,%d,%d delay=[%d,%d] %d %d %.1f hw=%d mx=%d my=%d", fps,
          ping, static_cast<int>(client.frames.bytes_in_last), static_cast<int>(client.frames.bytes_out_last),
          objlist.count, me.x, me.y, me.map_level, me.get_delay(false, 0.0f), me.get_weapon_delay(),
          get_mouse_tile_dx(), get_mouse_tile_dy(), get_mouse_angle(), (gfx_capabilities & GFX_HW_CURSOR) ? 1 : 0,
          mouse().x(), mouse().y());
    } else {
      text = sprintf_to_string("%d", fps);
    }
    textout_right_ex(bitmap, f, text.c_str(), panel_x, 0, col_white, col_black);
  }
  if (!dm || !input_state.show_objlist) return;
  // The list starts below the text at 0 and steps 10 pixels a node, right-aligned on panel_x, so
  // longer lines grow leftwards.
  int y = 18;
  for (const item_list_node* n = objlist.head; n; n = n->next, y += 10) {
    std::string name;
    // A negative id has no entry worth looking up by name here, so the item names itself; other
    // ids with an empty name show as "mob".
    if (n->id < 0) {
      name = wl.get_full_name(n->item);
    } else {
      name = ids::get_name(n->id);
      if (name.empty()) name = "mob";
    }
    const std::string line = sprintf_to_string("id=%d c=%s %s x=%d y=%d d=%d rh=%s lh=%s", n->id, n->item.str().c_str(),
                                               name.c_str(), n->x, n->y, n->facing,
                                               ids::get_right_hand(n->id).str().c_str(),
                                               ids::get_left_hand(n->id).str().c_str());
    textout_right_ex(bitmap, f, line.c_str(), panel_x, y, col_white, -1);
  }
}

// Blocks until the player quits and returns the key, 'q' or 'Q'. It runs its own loop, so it must
// poll the keyboard and redraw the messages itself.
int Display::game_over() {
  set_mouse_cursor(-3);
  draw_msgs_only();
  platform::sleep_ms(1500);
  msg("Game over! Press q to quit.");
  // Drops keys pressed during the pause, so a q typed earlier doesn't end the wait at once.
  keyboard().clear_buffer();
  for (;;) {
    while (!keyboard().keypressed()) {
      // The window's close button ends the wait as a q would.
      if (poll_close_button() || exit_flag) return 'q';
      keyboard().poll();
      draw_msgs_only();
      platform::sleep_ms(1);
    }
    // The low byte holds the character, as with Allegro's readkey; other keys resume the wait.
    const int c = keyboard().readkey() & 0xff;
    if (c == 'q' || c == 'Q') return c;
  }
}

// Builds the icon in the corner cell of play_bmp, then copies it, so whatever the play window held
// there is overwritten.
void Display::draw_item_icon(const Item& item, BITMAP* bitmap, int x, int y, bool doubled) {
  if (!bitmap || !play_bmp) return;
  rectfill(play_bmp, 0, 0, cell_px, cell_px, col_black);
  switch (get_base_code(item)) {
    case BASE_TILE_ITEM:
      draw_map_tile(0, 0, get_tile_num(item), 0, 1);
      break;
    case BASE_AVATAR_SCROLL: {
      // The scroll is shown as the body it holds. The signed shift keeps the top four bits:
      // 0x90000000 gives -7.
      const int32_t body = static_cast<int32_t>(get_avatar_from_scroll(item));
      draw_map_item(0, 0, Item(body), 0, 1, 0, false, false, 0);
      draw_held_overlay(0, 0, body >> 28, 0, false, 0, false, false);
      break;
    }
    default:
      draw_map_item(0, 0, item, 0, 1, 0, false, false, 0);
  }
  // Copying starts at the shake offsets to match a sprite drawn shifted by them.
  if (doubled)
    stretch_blit(play_bmp, bitmap, shake_dx, shake_dy, cell_px, cell_px, x, y, 2 * cell_px, 2 * cell_px);
  else
    blit(play_bmp, bitmap, shake_dx, shake_dy, x, y, cell_px, cell_px);
}
