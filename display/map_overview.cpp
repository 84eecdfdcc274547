// The whole-level map that stands in the play window while the map view is open: every seen
// cell as a 4 x 4 block of its tile's average colour (gold for special tiles, other regions
// at half strength), the player and the party members on this level pulsing over it, the
// picture scaled to fit with its proportions kept and the level's name above.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "client/client_settings.h"
#include "client/local_player.h"
#include "client/registry/party.h"
#include "common/data/tiles.h"
#include "common/strings.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/overview_picture.h"
#include "display/visited_area.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"

namespace {

constexpr int BLOCK = 4;
constexpr int FIRST_PLAIN_TILE = 132, LAST_PLAIN_TILE = 143;  // shown in the default colour
constexpr float PHASE_STEP = 0.2f;

BITMAP* overview_bmp = nullptr;
float overview_phase = 0.0f;

// The average colours of atlas pictures, each worked out once per rebuild.
class AverageColours {
 public:
  explicit AverageColours(const Display& display) : display_(display) {}
  int of_picture(int picture, bool halve) {
    const int key = picture * 2 + (halve ? 1 : 0);
    auto found = cache_.find(key);
    if (found != cache_.end()) return found->second;
    const int step = display_.atlas_pic_size + display_.atlas_gap;
    const int colour = display_.tile_average_colour(display_.tiles_bmp, picture % 16 * step, picture / 16 * step, halve);
    cache_.emplace(key, colour);
    return colour;
  }

 private:
  const Display& display_;
  std::unordered_map<int, int> cache_;
};

int map_tile_picture(const Display& display, int tile) {
  return tile >= 0 && tile < NUM_MAP_TILES ? display.map_tile_gfx[tile] : display.map_tile_gfx[0];
}

}  // namespace

BITMAP* map_overview_picture() { return overview_bmp; }
float map_overview_phase() { return overview_phase; }
void release_map_overview() {
  if (overview_bmp) destroy_bitmap(overview_bmp);
  overview_bmp = nullptr;
  overview_phase = 0.0f;
}

void Display::draw_map_overview(bool rebuild) {
  overview_phase += PHASE_STEP;
  const int panel_w = large_statbox ? 2 * STATBOX_W : STATBOX_W;
  const int W = res_x - panel_w, H = view_h;
  const int level_w = std::min(cmap.width, VISITED_SIDE), level_h = std::min(cmap.height, VISITED_SIDE);

  if (rebuild) {
    if (overview_bmp) destroy_bitmap(overview_bmp);
    overview_bmp = level_w > 0 && level_h > 0 ? create_bitmap(level_w * BLOCK, level_h * BLOCK) : nullptr;
    if (!overview_bmp) return;
    clear_to_color(overview_bmp, col_black);
    AverageColours averages(*this);
    const int default_colour = averages.of_picture(map_tile_gfx[TILE_SEA], false);
    const int far_gold = makecol(127, 111, 0);
    for (int x = 0; x < level_w; ++x) {
      for (int y = 0; y < level_h; ++y) {
        if (visited[x * VISITED_SIDE + y] == GROUND_UNSEEN) continue;
        const int t = cmap.get_tile(x, y);
        const bool here = cmap.same_region(me.x, me.y, x, y);
        int colour;
        if (tiledata.is_special_map_tile(static_cast<unsigned>(t)))
          colour = here ? col_gold : far_gold;
        else if (t >= FIRST_PLAIN_TILE && t <= LAST_PLAIN_TILE)
          colour = default_colour;
        else
          colour = averages.of_picture(map_tile_picture(*this, t), !here);
        put_block(overview_bmp, BLOCK * x, BLOCK * y, colour);
      }
    }
  } else {
    // Nothing to mark before the first rebuild has made the picture.
    if (!overview_bmp) return;
    const int v = static_cast<int>(std::sin(overview_phase) * 95 + 159);
    put_block(overview_bmp, BLOCK * me.x, BLOCK * me.y, makecol(v, 0, 0));
    for (const party_member& m : party::members()) {
      // The player's own entry would cover the player's block.
      if (m.id == me.id || m.level != me.map_level || !cmap.same_region(me.x, me.y, m.x, m.y)) continue;
      put_block(overview_bmp, BLOCK * m.x, BLOCK * m.y, makecol(0, v, 0));
    }
  }

  if (!play_bmp || W <= 0 || H <= 0) return;
  rectfill(play_bmp, 0, 0, W - 1, H - 1, col_black);
  const double w = overview_bmp->w, h = overview_bmp->h;
  double s, x = 0, y = 0;
  if (w / h > static_cast<double>(W) / H) {
    s = W / w;
    y = (H - h * s) / 2;
  } else {
    s = H / h;
    x = (W - w * s) / 2;
  }
  stretch_blit(overview_bmp, play_bmp, 0, 0, overview_bmp->w, overview_bmp->h, static_cast<int>(x),
               static_cast<int>(y), static_cast<int>(w * s), static_cast<int>(h * s));
  textout_centre_ex(play_bmp, text_font(default_font), rm_us2(cmap.get_name()).c_str(), W / 2, 10, col_gold, -1);
}
