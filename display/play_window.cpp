// One frame of the play window: which view it shows (a full-window page, the blank or
// meditation view, or the map view around the player) and the order of the map view's
// steps; the map view's passes are in play_window_cells.cpp and play_window_beings.cpp,
// its lighting in lighting.cpp.
#include <algorithm>

#include "client/client_settings.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/registry/object_grid.h"
#include "client/registry/party.h"
#include "client/targeting.h"
#include "common/config.h"
#include "common/log.h"
#include "common/utils.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/frame_steps.h"
#include "platform/clock.h"
#include "world/creatures/health.h"
#include "world/view/view_lines.h"

namespace {

// When the current meditation began on the client's clock; -1 while none is shown.
int64_t meditation_start_ms = -1;

// Positions come from the party's records, not from the cells drawn, so this works before and
// without a map view. The reach is tested on each axis separately, giving a square around the
// player.
void add_party_targets(ItemList& objects) {
  for (int i = 0; i < party::count(); ++i) {
    const party_member& m = party::at(i);
    if (m.level != me.map_level || std::abs(m.x - me.x) > PARTY_TARGET_REACH || std::abs(m.y - me.y) > PARTY_TARGET_REACH)
      continue;
    objects.add_object_default(m.id, TARGET_KIND, Item(m.code), m.x, m.y, 0);
    // Refreshes the position of the current target when it is a party member, so the marker
    // follows as the member moves.
    if (m.id == input_state.current_target_id) {
      input_state.target_x = m.x;
      input_state.target_y = m.y;
    }
  }
}

// The hit-point bar's width out of 32 and its colour, as the frame and the meditation
// view draw it.
void hp_bar(const Display& d, int& width, int& colour) {
  const int max_hp = me.get_hp_max();
  // Multiplying first keeps the precision of whole-number division: 45 of 60 points give 32 * 45 /
  // 60 = 24 pixels. A maximum of 0 gives no bar instead of a division by zero.
  width = max_hp > 0 ? std::clamp(32 * me.hp / max_hp, 0, 32) : 0;
  colour = me.get_health(HN_POISONED) ? d.col_green : me.get_health(HN_CRIMINAL) ? d.col_red : d.col_sky_blue;
}

// Draws a diamond of cells that grows with time and skill, then the player's sprite and the bars
// his skill allows.
void draw_meditation(Display& d, const frame::BarValues& bars) {
  const int64_t now = platform::now_ms();
  if (meditation_start_ms < 0) meditation_start_ms = now;
  const int64_t elapsed = now - meditation_start_ms;
  const int skill = static_cast<int>(me.get_skill(common_config.get_int("skill_SK_MEDITATION")));
  // The cap keeps the conversion to int within range however long the meditation lasts.
  const int seconds = static_cast<int>(std::min<int64_t>(elapsed / 1000, 1000000));
  // The smallest limit wins: 8 cells, one cell per 5 skill above 10, or one per second. Skill 30
  // after 10 seconds gives min(8, 4, 10) = 4; skill 14 gives 0, so no cells are drawn.
  const int radius = std::min({8, (skill - 10) / 5, seconds});
  // The coloured inner part needs skill 55 and nine seconds. Skill 70 after 10.5 seconds gives
  // min(4, 2) = 2.
  const int inner = std::min((skill - 50) / 5, static_cast<int>(static_cast<double>(elapsed) / 1000.0 - 8));
  const int r = view_radius;
  if (radius > 0) {
    // Terrain goes first and objects second, so a tile drawn later can't cover part of a large
    // object from a neighbouring cell.
    for (int pass = 0; pass < 2; ++pass) {
      for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
          const int ring = std::abs(dx) + std::abs(dy);
          const int x = me.x + dx, y = me.y + dy;
          if (ring > radius || !cmap.same_region(me.x, me.y, x, y)) continue;
          const bool coloured = inner >= 1 && ring <= inner;
          if (pass == 0) {
            d.draw_map_tile(r + dx, r + dy, cmap.get_tile(x, y), coloured ? 0 : 1, 1);
          } else if (coloured) {
            const Item object = objgrid.get_item(x, y);
            if (object.code != EMPTY_CELL_CODE)
              d.draw_map_item(r + dx, r + dy, object, 0, 1, 0, false, objgrid.is_large_at(x, y), objgrid.get_dir(x, y));
          }
        }
      }
    }
  }
  int code = me.get_health(HN_STONE_FORM) ? BODY_STONE : BODY_MEDITATING;
  if (me.get_health(HN_ASCENDANCE)) code = static_cast<int>(static_cast<uint32_t>(code) | static_cast<uint32_t>(BODY_BIT_ASCENDANCE));
  d.draw_map_item(r, r, Item(code), 0, 1, 0, false, false, 0);

  const int x0 = r * 32, y0 = r * 32;
  // Each bar has its own skill threshold: hit points from 5, mana from 10, rage from 15.
  if (skill > 4) {
    int width = 0, colour = 0;
    hp_bar(d, width, colour);
    if (width > 0) rectfill(d.play_bmp, x0, y0 - 3, x0 + width - 1, y0 - 1, colour);
  }
  const int mana_w = static_cast<int>(bars.mana / 100.0 * 32);
  if (skill > 9 && mana_w > 0) rectfill(d.play_bmp, x0, y0 - 4, x0 + mana_w - 1, y0 - 3, makecol(51, 51, 204));
  const int rage_w = static_cast<int>(bars.rage / 100.0 * 32);
  if (skill > 14 && rage_w > 0) rectfill(d.play_bmp, x0, y0 - 6, x0 + rage_w - 1, y0 - 5, bars.rage_colour);
}

void draw_blank_view(Display& d, const frame::BarValues& bars) {
  // Allegro's rectfill includes both corners, hence the - 1: a radius of 5 gives 11 * 32 = 352
  // pixels, 0 to 351.
  const int side = (2 * view_radius + 1) * 32;
  rectfill(d.play_bmp, 0, 0, side - 1, side - 1, d.col_black);
  // No cells are drawn to aim at, so the target is dropped; party targets stay because they come
  // from the party's records.
  if (client_settings.target_type != TARGET_PARTY) input_state.current_target_id = -1;
  if (me.get_health(HN_MEDITATING)) draw_meditation(d, bars);
}

void draw_hallucination(Display& d, bool anim) {
  static constexpr int KINDS[5] = {4, 3, 5, 6, 7};
  // One kind is chosen for the whole view, not per cell: 4 on an animated frame, otherwise a
  // random entry of KINDS.
  const int kind = anim ? 4 : KINDS[int_rand(5)];
  const int side = 2 * view_radius + 1;
  for (int cx = 0; cx < side; ++cx)
    for (int cy = 0; cy < side; ++cy) d.tint_cell(cx, cy, 255, kind);
}

void draw_target_marker(Display& d) {
  if (!d.crosshair_on || !d.target_set || input_state.current_target_id < 0 || me.hp <= 0) return;
  BITMAP* marker = nullptr;
  switch (client_settings.target_type) {
    case TARGET_ALL: marker = d.crosshair_white_bmp; break;
    case TARGET_GOOD: marker = d.crosshair_blue_bmp; break;
    default: marker = d.crosshair_gold_bmp; break;
  }
  if (!marker) return;
  // The player stands at cell (view_radius, view_radius). With a radius of 5, a target whose x is
  // 2 higher lands in column 7, at pixel 224.
  const int cx = input_state.target_x - me.x + view_radius, cy = input_state.target_y - me.y + view_radius;
  masked_blit(marker, d.play_bmp, 0, 0, cx * 32, cy * 32, 32, 32);
}

// The order of the calls is the order of the layers: what is drawn later covers what came before.
// The grids are shared by the passes and must be reset before draw_cells.
void draw_map_view(Display& d, int partial, bool anim, ItemList* objects) {
  FrameGrids& g = frame_grids();
  // A map frame restarts the meditation clock, so the next meditation grows from nothing. The
  // book, help and overview pages return before this and leave the clock running.
  meditation_start_ms = -1;
  g.daylit = frame::level_daylit();
  g.light_radius = frame::light_radius();
  frame::reset_grids(g, g.daylit);
  if (anim) ++d.anim_tick;
  // At tick 1 the background moves on through four tiles and wraps: with bg_tile2 at 100, 103 is
  // followed by 100.
  if (d.anim_tick == 1 && ++d.bg_tile > d.bg_tile2 + 3) d.bg_tile = d.bg_tile2;
  if (!g.daylit) frame::light_sources(g, d.old_lighting);
  g.lighting_event = frame::lighting_event();
  frame::draw_cells(d, g, partial, objects);
  frame::draw_threat_marks(d, g);
  frame::draw_objects(d, g);
  frame::draw_own_sprite(d);
  frame::draw_names_and_bars(d, g);
  // The attack lunge lasts its frames: the sprite is back in place when the count runs out.
  if (me.lunge_frames > 0 && --me.lunge_frames == 0) me.lunge_x = me.lunge_y = 0;
  const bool quake = d.draw_effect_layers();
  if (me.get_health(HN_HALLUCINATING)) draw_hallucination(d, anim);
  // Clears the tick after the passes that test it, so a redraw without animation doesn't advance
  // the frames again.
  if (d.anim_tick == 1) d.anim_tick = 0;
  draw_target_marker(d);
  // Set on each map frame, so the offset returns to 0 once the quake is over.
  d.quake_dy = quake ? (d.quake_phase ? 2 : -2) : 0;
  frame::darkness(d, g);
  frame::infravision(d, g);
}

}  // namespace

namespace frame {

BarValues bar_values(const Display& d) {
  BarValues v;
  const int rage = me.rage;
  v.rage = std::clamp(rage, 0, 100);
  if (rage < 25) v.rage_colour = d.col_gold;
  else if (rage < 50) v.rage_colour = makecol(101, 238, 233);
  else if (rage < 75) v.rage_colour = makecol(239, 156, 0);
  else if (rage < 100) v.rage_colour = makecol(196, 196, 255);
  else v.rage_colour = d.col_white;
  // The small substitute avoids dividing by zero: with no maximum, 0 mana gives 0 percent and 1
  // mana is clamped to 100.
  const double max_mana = me.get_mana_max() > 0 ? me.get_mana_max() : 0.01;
  v.mana = static_cast<int>(std::clamp(static_cast<double>(me.mana) * 100.0 / max_mana, 0.0, 100.0));
  return v;
}

}  // namespace frame

void Display::draw_window(int partial, bool anim, ItemList* objects) {
  if (!ok_to_draw_play_window()) {
    draw_msgs_only();
    return;
  }
  draw_frame(partial, anim, objects);
  compose_screen();
}

// The first view that applies wins, in the order help, book, peering, overview, blank view, map.
void Display::draw_frame(int partial, bool anim, ItemList* objects) {
  TraceScope ts("draw-window");
  if (!play_bmp) return;
  if (viewing_help) {
    if (help_text_mode || !help_pic_bmp) {
      help_viewer();
    } else {
      clear_to_color(play_bmp, col_black);
      blit(help_pic_bmp, play_bmp, 0, 0, (res_x - help_pic_bmp->w - STATBOX_W) / 2, (view_h - help_pic_bmp->h) / 2,
           help_pic_bmp->w, help_pic_bmp->h);
    }
    return;
  }
  if (viewing_book) return draw_book();
  if (me.get_health(HN_PEERING)) return draw_peer_view();
  if (viewing_map) return draw_map_overview(false);
  // The list may be null. It is emptied here so that targets of the last frame don't linger; the
  // pages above return earlier and leave it as it was.
  if (objects) {
    objects->clear();
    if (client_settings.target_type == TARGET_PARTY) add_party_targets(*objects);
  }
  const frame::BarValues bars = frame::bar_values(*this);
  if (me.get_health(HN_BLIND) || me.get_health(HN_MEDITATING) || me.get_health(HN_ASLEEP)) {
    draw_blank_view(*this, bars);
    return;
  }
  draw_map_view(*this, partial, anim, objects);
}
