// The looping background sound: the loudest clock, fountain or waterfall near the player.
#include <cmath>

#include "client/local_player.h"
#include "client/registry/object_grid.h"
#include "client/sound.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/items/item_queries.h"

namespace {

constexpr float QUIETEST = 0.1f;
constexpr double SEAM_DISTANCE = 20;

int sound_of(const Item& item) {
  switch (get_base_code(item)) {
    case BASE_GRANDFATHER_CLOCK: return SOUND_CLOCK;
    case BASE_FOUNTAIN: return SOUND_FOUNTAIN;
    case BASE_WATERFALL: return SOUND_WATERFALL;
    default: return -1;
  }
}

double distance(int x1, int y1, int x2, int y2) {
  return std::hypot(static_cast<double>(x1) - x2, static_cast<double>(y1) - y2);
}

}  // namespace

// Full volume within two cells, then a straight fall to 0 at the view radius plus 2. With a radius
// of 10, a distance of 6 gives (10 - 6 + 2) / 10 = 0.6.
float distance_volume_factor(int x1, int y1, int x2, int y2) {
  double d = distance(x1, y1, x2, y2);
  // A continent joins at its east and west edges: with a width of 1000, x 5 and x 995 become 5 and
  // -5, a distance of 10. Only x is shifted.
  if (cmap.type == CONTINENT && d > SEAM_DISTANCE) {
    // The copy of the far point across the seam.
    if (x2 > x1)
      x2 -= cmap.width;
    else
      x1 -= cmap.width;
    d = distance(x1, y1, x2, y2);
  }
  const double r = display().view_radius();
  // Also keeps the division below from meeting a zero radius.
  if (r <= 0) return 0;
  const double factor = (r - d + 2) / r;
  return static_cast<float>(factor < 0 ? 0 : factor > 1 ? 1 : factor);
}

void ObjectGrid::update_background_sounds() {
  int kind = -1;
  float loudest = 0;
  if (!client_config.is_true("no_background_sounds")) {
    for (int y = 0; y < GRID_SIZE; ++y) {
      for (int x = 0; x < GRID_SIZE; ++x) {
        const GridCell& c = cells[static_cast<size_t>(y) * GRID_SIZE + static_cast<size_t>(x)];
        if (c.item.code == EMPTY_CELL_CODE) continue;
        const int source = sound_of(c.item);
        if (source < 0) continue;
        const float volume = distance_volume_factor(me.x, me.y, x, y);
        // The first source is taken at any volume, even 0; after that only a louder one wins, so a
        // tie keeps the earlier cell.
        if (kind < 0 || volume > loudest) {
          kind = source;
          loudest = volume;
        }
      }
    }
  }
  if (kind < 0 || loudest < QUIETEST) {
    sound.stop_background();
    return;
  }
  // An unchanged volume leaves the playing loop untouched.
  if (loudest == sound.background_factor) return;
  // A different kind, or silence before, starts a sound after stopping the old one; the same kind
  // only changes volume, so its loop is not restarted.
  if (kind != sound.background_kind || sound.background_factor <= 0) {
    if (sound.background_kind >= 0) sound.stop_kind(sound.background_kind);
    sound.play_scaled(kind, loudest);
  } else {
    sound.set_kind_volume(kind, loudest);
  }
  // Recorded for the next call, which compares against them.
  sound.background_kind = kind;
  sound.background_factor = loudest;
}
