// The screen of one frame: the play window scaled into the back buffer, the overlays, the
// side panel, the message box, the hotbar or card hand, the entry line or prompt, the side
// map, the lower panel and the pointer, then the back buffer's changed rows on the screen. Every bitmap
// used was made with the layout, so a frame allocates nothing.
#include <algorithm>

#include "client/client_settings.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/options.h"
#include "client/ui.h"
#include "display/allegro_api.h"
#include "display/client_view.h"
#include "display/desktop.h"
#include "display/display.h"
#include "display/magnifiers.h"
#include "display/translucent.h"

namespace {

// The row where the lower panel begins, the same in the scratch bitmap and the back buffer.
constexpr int LOWER_PANEL_Y = 449;

}  // namespace

void Display::scale_1_5x(BITMAP* source, BITMAP* dest, int sx, int sy, int dx, int dy, int w, int h) const {
  scale_1_5x_clipped(source, dest, sx, sy, dx, dy, w, h, res_x - STATBOX_W, view_h);
}

void Display::compose_screen() {
  // Without both bitmaps there is nothing to compose, so the frame is skipped.
  if (!back_bmp || !play_bmp) return;
  // Asks for the desktop's depth while the stored value is negative, so later frames reuse a known
  // answer. The choice of scaler below depends on it.
  if (desktop_depth_seen_ < 0) desktop_depth_seen_ = desktop_mode().depth;

  // The scaled view fits the screen's height: a wider view shows fewer rows, centred.
  const int scaled_w = play_w * disp_tile / cell_px;
  // Never below 1, so a view that fits keeps all its rows. With scaled_w 1280 and res_y 1024 the
  // ratio is 1.25: a play_h of 480 shows 384 rows, and centring skips 48 at the top.
  const double ratio = std::max(1.0, static_cast<double>(scaled_w) / res_y);
  const int rows = static_cast<int>(play_h / ratio);
  const int centring = (play_h - rows) / 2;
  const int scaled_rows = rows * disp_tile / cell_px;
  const bool full_page = viewing_book || viewing_help || viewing_map;
  menu_shown = main_menu_shown();

  if (full_page) {
    // A full page is copied unscaled from the bitmap's corner, without margin, scrolling or the
    // overlays of the other branch.
    blit(play_bmp, back_bmp, 0, 0, 0, 0, scaled_w, scaled_rows);
  } else {
    // The play window has a one-cell margin on every side for smooth scrolling.
    const int sx = scroll_offset * scroll_dx + cell_w;
    // The margin lets a scroll offset go either way without leaving the bitmap: with cell_h 32, an
    // offset of 8 and scroll_dy -1, the source starts at row 24, before the quake shift and
    // centring are added.
    const int sy = scroll_offset * scroll_dy + cell_h + quake_dy + centring;
    const int depth = bitmap_color_depth(back_bmp);
    const bool same_depth = bitmap_color_depth(play_bmp) == depth;
    if (disp_tile == cell_px) {
      blit(play_bmp, back_bmp, sx, sy, view_x, view_y, play_w, rows);
    } else if (disp_tile == 2 * cell_px && smooth_scaling && same_depth && depth == sai_masks().depth) {
      // This scaler runs only when its masks were made for the depth of both bitmaps; otherwise a
      // doubled view falls to the plain stretch below.
      scale_2xsai(play_bmp, back_bmp, sx, sy, view_x, view_y, play_w, rows);
    } else if (2 * disp_tile == 3 * cell_px && desktop_depth_seen_ == 32 && same_depth && depth == 32) {
      // Compares whole numbers to test for exactly one and a half times the size, such as 48 for a
      // cell of 32. It also needs 32 bits in both bitmaps and on the desktop.
      scale_1_5x(play_bmp, back_bmp, sx, sy, view_x, view_y, play_w, rows);
    } else {
      // Takes any other ratio, and the cases above whose depth or setting does not fit.
      stretch_blit(play_bmp, back_bmp, sx, sy, play_w, rows, view_x, view_y, scaled_w, scaled_rows);
    }

    // The stronger condition is tested first, so only one tint is laid. It goes on before the
    // overlays, which therefore keep their own colours.
    if (me.get_health(HN_REALLY_STONED) != 0)
      translucent_rectfill(back_bmp, 0, 0, panel_x, view_h, makecol(0, 128, 0), 100);
    else if (me.get_health(HN_STONED) != 0)
      translucent_rectfill(back_bmp, 0, 0, panel_x, view_h, makecol(0, 128, 0), 30);
    draw_npc_talk_box(back_bmp);
    draw_status_line(back_bmp);
    draw_time_bar(back_bmp);
    draw_shown_card(back_bmp);
    if (menu_shown) main_menu(back_bmp);
  }

  fps_overlay(back_bmp);

  if (statbox_bmp) {
    if (large_statbox)
      stretch_blit(statbox_bmp, back_bmp, 0, 0, STATBOX_W, STATBOX_H, panel_x, panel_y, 2 * STATBOX_W, 2 * STATBOX_H);
    else
      blit(statbox_bmp, back_bmp, 0, 0, panel_x, panel_y, STATBOX_W, STATBOX_H);
  }
  const int panel_line = large_statbox ? 2 * STATBOX_H : STATBOX_H;
  rectfill(back_bmp, panel_x, panel_line, res_x - 1, panel_line + 1, col_black);

  // The message box comes before the two black dividing lines, so it cannot cover them.
  draw_msg_box(back_bmp, false);
  rectfill(back_bmp, 0, view_h - 2, panel_x - 1, view_h - 1, col_black);
  rectfill(back_bmp, msgbox_w, view_h, msgbox_w + 1, res_y - 1, col_black);

  if (options.get(OPT_HOTBAR) && !input_state.cards_shown && !full_page &&
      !npc_talk_shown())
    draw_hotbar(back_bmp);
  // The hand and the hotbar never show together, since each needs the opposite value of
  // cards_shown. Unlike the hotbar, the hand also shows over a full page.
  if (!menu_shown && input_state.cards_shown) draw_card_hand(back_bmp);

  if (input_visible && input_bmp) {
    if (large_message_font)
      masked_blit(input_bmp, back_bmp, 0, 0, msgbox_x + 3, res_y - 21, msgbox_w, text_height(msg_font ? msg_font : font));
    else
      masked_blit(input_bmp, back_bmp, 0, 0, msgbox_x + 3, res_y - 11, msgbox_w, 10);
  } else if (special_bmp) {
    // Prompt frames lie 9 pixels apart and are 8 wide, so frame 2 starts at 68 + 18 = 86.
    const int frame_x = 68 + 9 * prompt_frame;
    if (large_message_font)
      masked_stretch_blit(special_bmp, back_bmp, frame_x, 17, 8, 8, msgbox_x + 4, res_y - 20, 16, 16);
    else
      masked_blit(special_bmp, back_bmp, frame_x, 17, msgbox_x + 4, res_y - 11, 8, 8);
  }

  draw_side_map(back_bmp);

  // The lower panel is built in the scratch bitmap at its ordinary screen position, then copied
  // across or doubled. The fill and gradient come first because the box contents are drawn over
  // them.
  if (scratch_bmp) {
    rectfill(scratch_bmp, panel_x + 2, 451, res_x - 1, res_y - 1, box_col_mid);
    draw_box_gradient(scratch_bmp, panel_x + 2, 451, STATBOX_W);
    draw_auxbox(scratch_bmp);
    if (large_statbox)
      stretch_blit(scratch_bmp, back_bmp, panel_x, LOWER_PANEL_Y, STATBOX_W, STATBOX_H, panel_x, 693, 2 * STATBOX_W,
                   2 * STATBOX_H);
    else
      blit(scratch_bmp, back_bmp, panel_x, LOWER_PANEL_Y, panel_x, LOWER_PANEL_Y, STATBOX_W, res_y - LOWER_PANEL_Y);
  }

  // Drawn last so that it lies over everything, and only when the graphics driver does not show a
  // pointer itself.
  if (!(gfx_capabilities & GFX_HW_CURSOR) && mouse_shown && cursor_bmp)
    draw_sprite(back_bmp, cursor_bmp, mouse().x(), mouse().y());

  if (screen) {
    // The screen is held once around the whole copy; each acquire needs its release.
    acquire_screen();
    shown_frame.show(back_bmp, screen);
    release_screen();
  }
}
