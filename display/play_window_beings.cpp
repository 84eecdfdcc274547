// The map view's passes over what the cells hold: the marks of beings that attacked the
// player, the objects with what beings hold, the player's own sprite, and the names and
// bars over beings.
#include <algorithm>

#include "client/client.h"
#include "client/client_settings.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/options.h"
#include "client/play_state.h"
#include "client/registry/ids.h"
#include "client/registry/object_grid.h"
#include "client/registry/timed_effects.h"
#include "common/config.h"
#include "common/data/tiles.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/frame_steps.h"
#include "display/translucent.h"
#include "platform/clock.h"
#include "world/creatures/health.h"
#include "world/view/view_lines.h"

namespace {

constexpr int THREAT_OPACITY = 90;
// Stands for the player's own cell in place of the grid's id, which is otherwise skipped when
// negative.
constexpr int OWN_CELL_ID = -1;
constexpr int MAX_LARGE = 64;

int side() { return 2 * view_radius + 1; }

// Large beings cover four cells and are handled once per pass: their ids, in a small
// fixed list (no allocation per frame).
struct LargeSeen {
  int ids[MAX_LARGE];
  int count = 0;
  // True the first time an id is met.
  bool first(int id) {
    // Only the first count entries are set, so the search must stop there.
    if (std::find(ids, ids + count, id) != ids + count) return false;
    // Once the list is full, further ids aren't recorded and count as new each time: such a being
    // may be handled more than once, but is never left out.
    if (count < MAX_LARGE) ids[count++] = id;
    return true;
  }
};

// The validity test must come before the table lookup, since it guards the index.
bool shows_held_items(const Item& body) {
  const unsigned base = static_cast<unsigned>(get_base_code(body));
  return tiledata.is_valid_tile(base) && tiledata.tiles[base].equip_weapons;
}

// Scales each channel by level / 255: a channel of 200 at level 128 becomes 100, and level 0 gives
// black.
int darkened(int colour, int level) {
  level = std::clamp(level, 0, 255);
  return makecol(getr(colour) * level / 255, getg(colour) * level / 255, getb(colour) * level / 255);
}

// The order sets the priority: a dead player sees grey bars, and poison hides the alignment
// colour.
int bar_colour(const Display& d, int flags, int align) {
  if (me.hp <= 0) return d.col_grey;
  if (flags & STATUS_BIT_POISONED) return d.col_green;
  switch (align) {
    case 'e': return d.col_red;
    case 'f': return d.col_violet;
    case 'g': return d.col_blue;
    case 'p':
    case 's': return d.col_dark_green;
    default: return d.col_grey;
  }
}

// The player's attack lunge: his sprite and bars stand 10 pixels towards the struck cell
// while the lunge counter runs.
int lunge_shift(int16_t offset) { return me.lunge_frames > 0 ? 10 * ((offset > 0) - (offset < 0)) : 0; }

void own_bars(Display& d, int x0, int y0) {
  if (d.hide_bar) return;
  int width = 0, colour = d.col_sky_blue;
  // Aboard a vessel the main bar shows the hull instead of the player's hit points: 50 percent
  // gives 16 pixels.
  if (me.get_health(HN_PILOT) || me.get_health(HN_PASSENGER)) {
    width = std::clamp(32 * play_state.hull_percent / 100, 0, 32);
  } else {
    const int max_hp = me.get_hp_max();
    width = max_hp > 0 ? std::clamp(32 * me.hp / max_hp, 0, 32) : 0;
    colour = me.get_health(HN_POISONED) ? d.col_green : me.get_health(HN_CRIMINAL) ? d.col_red : d.col_sky_blue;
  }
  if (width > 0) rectfill(d.play_bmp, x0, y0, x0 + width - 1, y0 + 2, colour);
  const frame::BarValues bars = frame::bar_values(d);
  int value = 0, second_colour = 0;
  // The setting picks one second bar, 1 for rage or 2 for mana; with another setting value stays 0
  // and nothing is drawn.
  if (client_settings.rage_bar == 1 && bars.rage != 0) value = bars.rage, second_colour = bars.rage_colour;
  if (client_settings.rage_bar == 2 && bars.mana != 0) value = bars.mana, second_colour = makecol(51, 51, 204);
  const int second_w = static_cast<int>(value / 100.0 * 32);
  // Drawn after the main bar because the two share row y0, where the second bar lies on top.
  if (second_w > 0) rectfill(d.play_bmp, x0, y0 - 1, x0 + second_w - 1, y0, second_colour);
  if (options.get(OPT_SPELL_COOLOFF) && d.spell_cooloff > 0) {
    const int w = static_cast<int>(static_cast<float>(d.atlas_pic_size) * d.spell_cooloff);
    if (w > 0) rectfill(d.play_bmp, x0, y0 - 5, x0 + w - 1, y0 - 3, d.col_lime);
  }
}

// Works on one view cell, drawing the bar first and then the name above it. The caller must pass
// each large being once, or its text and bar are drawn again from another of its cells.
void name_and_bars(Display& d, FrameGrids& g, int cx, int cy, int id, bool own) {
  const int x = me.x - view_radius + cx, y = me.y - view_radius + cy;
  const FrameBeing& being = g.beings[cx][cy];
  const bool large = !own && g.cells[cx][cy].large;
  std::string name = ids::get_name(id);
  const std::string marks = objgrid.get_flag_chars(x, y);
  const int align = being.align;
  const bool bars = being.health > 0 || (own && me.hp > 0);
  if (bars) {
    const int x0 = cx * 32, y0 = cy * 32 - 3;
    if (own) {
      own_bars(d, x0 + lunge_shift(me.lunge_x), y0 + lunge_shift(me.lunge_y));
    } else if (cy > 0) {
      // In the top row the bar would lie above the view and cy - 1 would index before the grids,
      // so that row is left out. Health is a percentage: a large being at 75 gets 64 * 75 / 100 =
      // 48 pixels.
      const int width = (large ? 64 : 32) * being.health / 100;
      int colour = bar_colour(d, objgrid.get_flags(x, y), align);
      // The bar occupies pixels of the cell above, so it takes that cell's light, not the being's
      // own; a cell marked in shadow leaves the colour unchanged.
      if (!g.shadow[cx][cy - 1]) colour = darkened(colour, g.light[cx][cy - 1]);
      if (width > 0) rectfill(d.play_bmp, x0, y0, x0 + width - 1, y0 + 2, colour);
    }
  }
  if (name.empty() && marks.empty()) return;
  const std::string suffix = ids::get_suffix(id);
  bool marked = false;
  // A leading '=' flags the name, and the first and last characters are cut: "=Ann=" becomes
  // "Ann". The length test guarantees something is left.
  if (name.size() >= 3 && name[0] == '=') {
    name = name.substr(1, name.size() - 2);
    marked = true;
  }
  if (!marks.empty()) name += "<" + marks + ">";
  // The tests run in order, so a flagged name turns orange only when neither white nor sky blue
  // applies; red is what remains.
  int colour = d.col_red;
  if (align == 'n' || me.hp <= 0 || id < FIRST_SENTIENT_ID) colour = d.col_white;
  else if (align == 'g' || align == 's' || align == 'p') colour = d.col_sky_blue;
  else if (marked) colour = d.col_orange;
  if (!d.names_font) return;
  // The text is centred on the being: 16 pixels in for one cell, 32 for a large one. It sits 3
  // pixels higher when a bar lies beneath.
  const int tx = cx * 32 + (large ? 32 : 16);
  const int ty = cy * 32 - (bars ? 3 : 0) - text_height(d.names_font);
  textout_centre_ex(d.play_bmp, d.names_font, name.c_str(), tx, ty, colour, -1);
  if (!suffix.empty() && d.default_font)
    textout_centre_ex(d.play_bmp, d.default_font, suffix.c_str(), tx, ty - text_height(d.default_font), d.col_gold, -1);
}

}  // namespace

namespace frame {

// A cool-off of 0 means none is running, whatever the time of the last attack.
bool combat_cooloff_running() {
  return input_state.combat_cooloff != 0 &&
         platform::now_ms() - client.gates.last_attack_time < static_cast<int64_t>(input_state.combat_cooloff);
}

// Runs before draw_objects, so the red lies under the sprites and doesn't tint them.
void draw_threat_marks(Display& d, const FrameGrids& g) {
  if (!d.show_threat || me.hp <= 0) return;
  LargeSeen seen;
  for (int cy = 0; cy < side(); ++cy) {
    for (int cx = 0; cx < side(); ++cx) {
      const FrameCell& cell = g.cells[cx][cy];
      const int id = g.beings[cx][cy].id;
      if (cell.object.code == EMPTY_CELL_CODE || id < 0) continue;
      if (cell.large && !seen.first(id)) continue;
      if (!find_event_type27(id)) continue;
      const int size = cell.large ? 64 : 32;
      translucent_rectfill(d.play_bmp, cx * 32, cy * 32, size, size, d.col_red, THREAT_OPACITY);
    }
  }
}

void draw_objects(Display& d, const FrameGrids& g) {
  const bool alt = key_alt_down();
  const int mouse_cx = d.get_mouse_tile_dx() + view_radius, mouse_cy = d.get_mouse_tile_dy() + view_radius;
  for (int cy = 0; cy < side(); ++cy) {
    for (int cx = 0; cx < side(); ++cx) {
      const FrameCell& cell = g.cells[cx][cy];
      if (cell.object.code == EMPTY_CELL_CODE) continue;
      // The body comes first, then its overlay and the held items, each covering the one before.
      d.draw_map_item(cx, cy, cell.object, cell.grey, 1, cell.frame, cell.glow, cell.large, cell.facing);
      const FrameBeing& being = g.beings[cx][cy];
      if (being.id >= 0) {
        d.draw_held_overlay(cx, cy, static_cast<int32_t>(cell.object.code) >> 28, cell.frame, false, cell.grey,
                            cell.glow, cell.large);
        if (shows_held_items(cell.object)) {
          const Item left = ids::get_left_hand(being.id), right = ids::get_right_hand(being.id);
          if (left.isValid()) d.draw_held_item(cx, cy, left, 0, cell.frame, cell.grey, cell.glow, cell.large);
          if (right.isValid()) d.draw_held_item(cx, cy, right, 1, cell.frame, cell.grey, cell.glow, cell.large);
        }
        // Beings get their names in draw_names_and_bars, so the label code below is for plain
        // objects only.
        continue;
      }
      if (wl.get_type(cell.object) == 'X' || !d.names_font) continue;
      if (alt || (cx == mouse_cx && cy == mouse_cy && d.mouse_shown)) {
        const std::string name = wl.get_full_name(cell.object);
        textout_centre_ex(d.play_bmp, d.names_font, name.c_str(), cx * 32 + 16, cy * 32 - text_height(d.names_font),
                          d.col_grey, -1);
      } else if (being.health > 1) {
        // Without a being in the cell, health serves as a count: 4 prints "+3", while 1 prints
        // nothing.
        textprintf_right_ex(d.play_bmp, d.names_font, (cx + 1) * 32, cy * 32, d.col_white, -1, "+%d",
                            being.health - 1);
      }
    }
  }
}

void draw_own_sprite(Display& d) {
  const int r = view_radius;
  if (me.hp <= 0) {
    d.draw_map_item(r, r, Item(static_cast<int32_t>(common_config.get_hex("bcode_dead"))), 1, 1, d.own_frame % 4,
                    false, false, 0);
    return;
  }
  // The order matters: hallucination replaces the body first, then the tile may change it unless
  // one of the listed states holds. The ascendance bit is added last, so it can't upset the
  // comparisons.
  uint32_t body = static_cast<uint32_t>(me.get_draw_code());
  if (me.get_health(HN_HALLUCINATING)) body = common_config.get_hex("bcode_hallucinating");
  if (body != common_config.get_hex("bcode_hexed") && body != common_config.get_hex("bcode_lycan") &&
      !combat_cooloff_running() && !me.get_health(HN_POLYMORPHED))
    body = static_cast<uint32_t>(cmap.get_body_code_for_tile(me.x, me.y, static_cast<int>(body)));
  if (me.get_health(HN_ASCENDANCE)) body |= static_cast<uint32_t>(BODY_BIT_ASCENDANCE);
  // The low 12 bits index the tile table: 0x90000123 gives 0x123.
  const unsigned base = body & 0xFFFu;
  const int frames = tiledata.is_valid_tile(base) ? tiledata.tiles[base].anims : 0;
  if (frames > 1 && d.anim_tick == 1) d.own_frame = me.get_health(HN_HELD) ? 0 : int_rand(frames);
  // The body may have changed to one with fewer frames: frame 5 of a 4-frame body becomes 3. With
  // no frames, the lower bound still gives 0.
  d.own_frame = std::max(0, std::min(d.own_frame, frames - 1));

  // The draw calls below read these offsets, so body, overlay and held items lunge together. They
  // are zeroed at the end, or later drawing would be shifted too.
  d.shake_dx = static_cast<int16_t>(lunge_shift(me.lunge_x));
  d.shake_dy = static_cast<int16_t>(lunge_shift(me.lunge_y));
  const bool unseen = !me.is_visible();
  const Item sprite(static_cast<int32_t>(body));
  d.draw_map_item(r, r, sprite, 0, 1, me.get_health(HN_FLOATING) ? 0 : d.own_frame, unseen, me.large, me.direction);
  d.draw_held_overlay(r, r, static_cast<int32_t>(body) >> 28, d.own_frame, false, 0, unseen, me.large);
  if (shows_held_items(sprite)) {
    d.draw_held_item(r, r, me.weapon, 0, d.own_frame, 0, unseen, me.large);
    d.draw_held_item(r, r, me.shield, 1, d.own_frame, 0, unseen, me.large);
  }
  d.shake_dx = d.shake_dy = 0;
}

void draw_names_and_bars(Display& d, FrameGrids& g) {
  // Rebuilt each frame and filled in drawing order; an id is listed even when its name turns out
  // to be empty.
  g.named_ids.clear();
  LargeSeen seen;
  const int r = view_radius;
  // Walking down the rows from the left meets a large being fully in view at its upper left cell,
  // from which its bar width and text centre are measured.
  for (int cy = 0; cy < side(); ++cy) {
    for (int cx = 0; cx < side(); ++cx) {
      const bool own = cx == r && cy == r;
      const int id = own ? OWN_CELL_ID : g.beings[cx][cy].id;
      if (!own && id < 0) continue;
      if (!own && g.cells[cx][cy].large && !seen.first(id)) continue;
      g.named_ids.push_back(id);
      name_and_bars(d, g, cx, cy, id, own);
    }
  }
}

}  // namespace frame
