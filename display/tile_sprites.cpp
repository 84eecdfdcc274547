// The sprite routine and what draws through it: map tiles, atlas pictures, items and
// beings, the held-item sheet, and the fixed sprites of the special picture.
#include <algorithm>

#include "client/local_player.h"
#include "client/object_registry.h"
#include "common/config.h"
#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "world/levels/cmap.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/sprite_pixels.h"
#include "display/translucent.h"
#include "display/work_bitmaps.h"

namespace {

constexpr int TRANSLUCENT_OPACITY = 120;
// The red flash: each channel moves towards (255, 9, 9) by 150 of 255.
constexpr int FLASH_LEVEL = 150, FLASH_R = 255, FLASH_G = 9, FLASH_B = 9;

// The two body lights: a glowing body's black pixels take a violet light; a plain body's
// stay black (no light at all, which is also the cheaper drawing).
const LightColour BODY_GLOW{160, 64, 255, true, false};
const LightColour BODY_PLAIN{};

bool is_being(int base) { return base >= 512 && base <= 1023; }

// The changes copy_changed makes to a picture. With no flip, tint, light or flash,
// draw_tile_sprite skips the copy and draws straight from the sheet.
struct SpriteChanges {
  bool flip = false;
  int tint = 0;  // 12 bits; 0 none
  LightColour light;
  bool flash = false;
  int anim_frame = 0;
  // Where the picture's pixels lie on the map (for sparks): the cell of its top-left
  // corner and the cells per source pixel.
  float map_x = 0, map_y = 0, cells_per_pixel = 0;
};

// Moves c by level / 255 of its distance to the target: 100 towards 255 at level 150 gives 100 +
// 91 = 191.
int toward(int c, int target, int level) { return c + (target - c) * level / 255; }

// Copies the source area into `work` with the changes applied.
template <int Depth>
void copy_changed(BITMAP* sheet, int sx, int sy, BITMAP* work, const SpriteChanges& ch) {
  using F = PixelFormat<Depth>;
  using Word = typename F::Word;
  // Mask pixels pass through unchanged, so that the masked drawing afterwards still leaves them
  // out.
  const Word mask = static_cast<Word>(bitmap_mask_color(sheet));
  const int w = work->w, h = work->h;
  // A sparkling light paints nothing; it throws particles from black pixels instead.
  const bool light = !ch.light.none() && !ch.light.sparkle;
  Word lit = 0;
  if (light) {
    // Brightness starts at a third and grows with the animation frame: 160 gives 53 at frame 0 and
    // 53 + 53 = 106 at frame 4. One colour serves the whole picture, so it is worked out before
    // the loop.
    const auto glow = [&](int c) { return std::clamp(c / 3 + c * ch.anim_frame / 12, 0, 255); };
    lit = F::make(glow(ch.light.r), glow(ch.light.g), glow(ch.light.b));
  }
  // Locals, so that the writes to the copy (which may alias ints) do not reload them.
  const int tint = ch.tint, tr = tint >> 8 & 15, tg = tint >> 4 & 15, tb = tint & 15;
  const bool flip = ch.flip, flash = ch.flash, sparkle = ch.light.sparkle;
  for (int y = 0; y < h; ++y) {
    const Word* from = pixel_row<Depth>(sheet, sy + y) + sx;
    Word* to = pixel_row<Depth>(work, y);
    for (int x = 0; x < w; ++x) {
      Word c = from[flip ? w - 1 - x : x];
      if (c != mask) {
        int r = F::r(c), g = F::g(c), b = F::b(c);
        // Only pure greys other than black take the tint, so coloured parts keep their own
        // colours. The tint has four bits a channel, 15 being full strength: 0xf80 turns grey 150
        // into (150, 80, 0).
        if (tint && r == g && g == b && r != 0) {
          r = r * tr / 15, g = g * tg / 15, b = b * tb / 15;
          c = F::make(r, g, b);
        } else if ((r | g | b) == 0) {
          if (light) {
            c = lit;
            // Read back from the packed pixel, so that a flash starts from the lit colour and not
            // from black.
            r = F::r(c), g = F::g(c), b = F::b(c);
          } else if (sparkle && int_rand(3) == 0) {
            add_particle(ch.map_x + static_cast<float>(x) * ch.cells_per_pixel,
                         ch.map_y + static_cast<float>(y) * ch.cells_per_pixel, me.map_level, 0, 400, 0, -1.0f, 0.0f);
          }
        }
        // The flash comes last and so covers tinted and lit pixels as well.
        if (flash) c = F::make(toward(r, FLASH_R, FLASH_LEVEL), toward(g, FLASH_G, FLASH_LEVEL),
                               toward(b, FLASH_B, FLASH_LEVEL));
      }
      to[x] = c;
    }
  }
}

// A picture area lies wholly inside the sheet.
bool inside(BITMAP* sheet, int x, int y, int w, int h) {
  // copy_changed has no bounds tests of its own, so this check must come before it. A null sheet
  // counts as outside.
  return sheet && x >= 0 && y >= 0 && x + w <= sheet->w && y + h <= sheet->h;
}

}  // namespace

// Draws one atlas-sized area into a 32-pixel cell of the play bitmap. Kind 1 ignores tint and
// light, as its sheet is already grey, and kind 2 adds the red flash. `half` is 0 for the whole
// picture, 2 for its upper half and any other value for the lower half.
void Display::draw_tile_sprite(BITMAP* sheet, int sx, int sy, int cx, int cy, int kind, bool translucent,
                               bool double_size, int tint, const LightColour& light, bool flip, int half) {
  const int p = atlas_pic_size;
  const int sw = p, sh = half ? p / 2 : p;
  // The lower half is taken from halfway down the picture and drawn 16 pixels down the cell. This
  // has to precede the bounds check, which tests the area really read.
  if (half && half != 2) sy += p / 2;
  if (!play_bmp || !inside(sheet, sx, sy, sw, sh)) return;
  const int dw = double_size ? 64 : 32, dh = half ? dw / 2 : dw;
  const int x = cx * 32 + shake_dx, y = cy * 32 + shake_dy + (half && half != 2 ? 16 : 0);

  SpriteChanges ch;
  ch.flip = flip;
  if (kind != 1) {
    ch.tint = tint & 0xfff;
    ch.light = light;
  }
  ch.flash = kind == 2;
  ch.anim_frame = anim_frame;
  BITMAP* from = sheet;
  int fx = sx, fy = sy;
  if (ch.flip || ch.tint || !ch.light.none() || ch.flash) {
    // The copy and the translucent stage have separate work bitmaps, because the copy is still
    // being read while the stage is filled.
    BITMAP* work = work_bitmap(WORK_SPRITE_COPY, bitmap_color_depth(sheet), sw, sh);
    if (!work) return;
    // The player stands view_radius cells from the view's edge, so the screen position in cells is
    // added to the map position of the view's corner.
    ch.map_x = static_cast<float>(me.x - view_radius) + static_cast<float>(x) / 32.0f;
    ch.map_y = static_cast<float>(me.y - view_radius) + static_cast<float>(y) / 32.0f;
    // A 16-pixel picture drawn 32 wide covers 1/16 of a cell per source pixel, as does a 32-pixel
    // one drawn 64 wide.
    ch.cells_per_pixel = static_cast<float>(dw) / 32.0f / static_cast<float>(p);
    if (!with_depth(sheet, [&]<int D>() { copy_changed<D>(sheet, sx, sy, work, ch); })) return;
    from = work, fx = 0, fy = 0;
  }
  // Scaling and blending are separate steps: the picture is stretched onto a stage cleared to the
  // mask colour, then the stage is blended in. If the depths differ, the picture is drawn opaque
  // instead.
  if (translucent && bitmap_color_depth(from) == bitmap_color_depth(play_bmp)) {
    BITMAP* stage = work_bitmap(WORK_SPRITE_STAGE, bitmap_color_depth(from), dw, dh);
    if (!stage) return;
    clear_to_color(stage, bitmap_mask_color(stage));
    masked_stretch_blit(from, stage, fx, fy, sw, sh, 0, 0, dw, dh);
    translucent_masked_blit(stage, play_bmp, x, y, TRANSLUCENT_OPACITY);
  } else if (sw == dw && sh == dh) {
    masked_blit(from, play_bmp, fx, fy, x, y, sw, sh);
  } else {
    masked_stretch_blit(from, play_bmp, fx, fy, sw, sh, x, y, dw, dh);
  }
}

// Notes for each picture number whether the picture has no mask pixel, which lets draw_tile use a
// plain blit. It must run again whenever the atlas or its cell size changes.
void Display::index_solid_pictures() {
  atlas_solid.clear();
  if (!tiles_bmp) return;
  const int p = atlas_pic_size, step = p + atlas_gap;
  const int mask = bitmap_mask_color(tiles_bmp);
  for (int n = 0; step * (n / 16) + p <= tiles_bmp->h; ++n) {
    const int x0 = step * (n % 16), y0 = step * (n / 16);
    // A picture reaching past the right edge counts as not solid. It still gets an entry, so that
    // the index stays equal to the picture number.
    bool solid = x0 + p <= tiles_bmp->w;
    for (int y = y0; solid && y < y0 + p; ++y)
      for (int x = x0; solid && x < x0 + p; ++x) solid = getpixel(tiles_bmp, x, y) != mask;
    atlas_solid.push_back(solid);
  }
}

void Display::draw_tile(int cx, int cy, int picture, int kind, int scale, bool translucent, bool double_size,
                        int tint, const LightColour& light, bool flip, int half) {
  // A negative number means there is no picture.
  if (picture < 0) return;
  BITMAP* sheet = kind == 1 ? tiles2_bmp : tiles_bmp;
  const int step = atlas_pic_size + atlas_gap;
  // Sixteen pictures a row: with a step of 34, picture 35 lies in column 3 of row 2, at (102, 68).
  const int sx = step * (picture % 16), sy = step * (picture / 16);
  // Most ground has no see-through pixel: a plain copy is several times faster.
  const bool unchanged = (kind == 1 || (tint == 0 && light.none())) && kind != 2 && !flip && !translucent;
  // The plain blit neither scales nor masks, so it needs 32-pixel solid pictures and equal depths.
  // The grey twin can share atlas_solid because it keeps the mask pixels of its source.
  if (unchanged && scale == 1 && !half && !double_size && atlas_pic_size == 32 && play_bmp && sheet &&
      static_cast<size_t>(picture) < atlas_solid.size() && atlas_solid[static_cast<size_t>(picture)] &&
      bitmap_color_depth(sheet) == bitmap_color_depth(play_bmp)) {
    blit(sheet, play_bmp, sx, sy, cx * 32 + shake_dx, cy * 32 + shake_dy, 32, 32);
    return;
  }
  // Zero and negative scales count as 1, which also keeps them away from the divisions below.
  if (scale == 1 || scale <= 0) {
    draw_tile_sprite(sheet, sx, sy, cx, cy, kind, translucent, double_size, tint, light, flip, half);
    return;
  }
  // The smaller cells of the wider views: a plain stretched copy.
  const int p = atlas_pic_size;
  // Scale 2 makes a cell 16 pixels wide, or 32 for a double-sized picture.
  const int size = 32 / scale * (double_size ? 2 : 1);
  const int src_h = half ? p / 2 : p;
  const int src_y = sy + (half == 2 ? p / 2 : 0);
  if (!play_bmp || !inside(sheet, sx, src_y, p, src_h)) return;
  // Tint, light, flip and translucency are not applied at these scales.
  masked_stretch_blit(sheet, play_bmp, sx, src_y, p, src_h, cx * 32 / scale, cy * 32 / scale, size,
                      half ? size / 2 : size);
}

void Display::draw_map_tile(int cx, int cy, int code, int kind, int scale) {
  // An invalid code is drawn as sea; the replacement must come before the code is used as an
  // index.
  if (!tiledata.is_valid_map_tile(static_cast<unsigned>(code))) code = TILE_SEA;
  const int terrain = tiledata.map_tiles[static_cast<size_t>(code)].blocking;
  const LightColour no_light;
  // Shore pictures are laid over the current sea picture.
  if (terrain == TERRAIN_BLOCKING_SHORE || terrain == TERRAIN_WALKABLE_SHORE) {
    draw_tile(cx, cy, bg_tile, kind, scale, false, false, 0, no_light, false, 0);
  } else if (draw_underneath[code]) {
    // Tile 16 goes underneath by default; on a TOWNE map it is the cell's border tile, and black
    // where there is none.
    int under = 16;
    if (cmap.get_type() == TOWNE) {
      const int wx = me.x - view_radius + cx, wy = me.y - view_radius + cy;
      under = cmap.get_border(wx, wy);
      if (under <= 0) under = -1;
    }
    // A tile is never drawn beneath itself. The recursive call looks up the same cell and finds
    // the same `under`, now equal to its own code, so the recursion ends there.
    if (under < 0 || under == code || !tiledata.is_valid_map_tile(static_cast<unsigned>(under)))
      fill_cell_black(cx, cy);
    else
      draw_map_tile(cx, cy, under, kind, scale);
  }
  int picture = map_tile_gfx[code];
  // These three follow bg_tile at fixed distances instead of using map_tile_gfx, so they change
  // together with it.
  if (code == TILE_SEA) picture = bg_tile;
  else if (code == TILE_DEEP_WATER) picture = bg_tile + 4;
  else if (code == TILE_LAVA) picture = bg_tile + 8;
  draw_tile(cx, cy, picture, kind, scale, false, false, 0, no_light, false, 0);
}

void Display::draw_map_item(int cx, int cy, const Item& item, int kind, int scale, int frame, bool translucent,
                            bool double_size, int facing) {
  const int base = get_base_code(item);
  const uint32_t ext = item.ext;
  int second = 0, half = 0;
  // Either of these two flags turns bits 12 to 23 of a being's ext into the code of a second
  // picture; without them the same bits hold its tint. An ext of 0x4203000 gives second = 0x203 =
  // 515, and its flag 0x4000000 also selects the lower half.
  if (is_being(base) && (ext & 0xC000000u)) {
    second = static_cast<int>(ext >> 12 & 0xfff);
    if (ext & 0x4000000u) half = 1;
  }
  int picture = -1;
  if (base == BASE_MAP_TILE_ITEM) {
    const int tile = get_tile_num(item);
    picture = tile == TILE_SEA ? bg_tile
              : tiledata.is_valid_map_tile(static_cast<unsigned>(tile)) ? map_tile_gfx[tile]
                                                                          : -1;
  } else if (base == BASE_STATUE) {
    // A statue with a valid body code borrows that body's picture, with bits 24 to 27 added as the
    // frame, and is drawn from the grey sheet. Otherwise the statue's own picture is used.
    const int body = static_cast<int>(ext >> 12 & 0x7ff);
    if (body && tiledata.is_valid_tile(static_cast<unsigned>(body))) {
      picture = tiledata.tiles[static_cast<size_t>(body)].gfx_tile + static_cast<int>(ext >> 24 & 15);
      kind = 1;
    } else if (tiledata.is_valid_tile(BASE_STATUE)) {
      picture = tiledata.tiles[BASE_STATUE].gfx_tile;
    }
  } else if (tiledata.is_valid_tile(static_cast<unsigned>(base))) {
    picture = tiledata.tiles[static_cast<size_t>(base)].gfx_tile + frame;
  }

  LightColour light = get_item_light_colour(item);
  int tint = 0;
  // For these codes the light comes from a flag in ext and replaces the one looked up for the
  // item.
  if (is_being(base) || base == 322 || base == 1461 || base == 1463) {
    tint = second ? 0 : static_cast<int>(ext >> 12 & 0xfff);
    light = (ext & 0x2000000u) ? BODY_GLOW : BODY_PLAIN;
  }
  const bool flip = facing >= 1 && facing <= 4 && tiledata.is_valid_tile(static_cast<unsigned>(base)) &&
                    tiledata.tiles[static_cast<size_t>(base)].flippable;
  draw_tile(cx, cy, picture, kind, scale, translucent, double_size, tint, light, flip, half);
  // Drawn after the first picture and so on top of it, without a tint.
  if (second && tiledata.is_valid_tile(static_cast<unsigned>(second))) {
    const tile_struct& layer = tiledata.tiles[static_cast<size_t>(second)];
    int layer_frame = frame;
    // `frame` belongs to the base picture's animation. A layer with a different number of frames
    // takes a random one from its own range; with equal numbers the two stay in step.
    if (tiledata.is_valid_tile(static_cast<unsigned>(base)) && layer.anims != tiledata.tiles[static_cast<size_t>(base)].anims)
      layer_frame = int_rand(layer.anims);
    draw_tile(cx, cy, layer.gfx_tile + layer_frame, kind, scale, translucent, double_size, 0, light, flip, half);
  }
}

void Display::draw_held_overlay(int cx, int cy, int row, int column, bool flip, int kind, bool translucent,
                                bool double_size) {
  // Rows count from 1 here, 0 meaning no overlay, and the columns begin four to the right of those
  // draw_held_item uses for frames 0 to 3.
  if (row == 0) return;
  const int step = atlas_pic_size + atlas_gap;
  draw_tile_sprite(kind == 1 ? held2_bmp : held_bmp, (column + 4) * step, (row - 1) * step, cx, cy, kind, translucent,
                   double_size, 0, LightColour{}, flip, 0);
}

void Display::draw_held_item(int cx, int cy, const Item& item, int hand, int frame, int kind, bool translucent,
                             bool double_size) {
  const item_def_struct* def = wl.get_def(wl.get_parent_code(item));
  // An item without a definition is treated like one without a held picture: nothing is drawn.
  const int row = def ? def->pic_index : -1;
  if (row < 0) return;
  const LightColour light = get_item_light_colour(item);
  // Any hand but 0 runs through the four columns backwards, so frame 0 uses column 3.
  const int column = hand == 0 ? frame : 3 - frame;
  const int step = atlas_pic_size + atlas_gap;
  // No material colours are known to the client, so held items keep their own colours.
  const int16_t saved_dx = shake_dx;
  // draw_tile_sprite adds shake_dx to its position, so hand 1 is moved two pixels right through
  // it. The old value must be put back afterwards, or later drawing would shift as well.
  if (hand == 1) shake_dx = static_cast<int16_t>(shake_dx + 2);
  draw_tile_sprite(kind == 1 ? held2_bmp : held_bmp, column * step, row * step, cx, cy, kind, translucent,
                   double_size, 0, light, hand == 1, 0);
  shake_dx = saved_dx;
}

// sx and sy are pixel positions in special_bmp, not picture numbers.
void Display::draw_misc_sprite(int cx, int cy, int sx, int sy) {
  if (!special_bmp || !play_bmp) return;
  masked_blit(special_bmp, play_bmp, sx, sy, cx * 32 + shake_dx, cy * 32 + shake_dy, 32, 32);
}

void Display::fill_cell_black(int cx, int cy) {
  // rectfill includes both corners, hence 31 for a cell of 32 pixels.
  if (play_bmp) rectfill(play_bmp, cx * 32, cy * 32, cx * 32 + 31, cy * 32 + 31, col_black);
}
