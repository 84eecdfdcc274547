// One map cell changed ('N'): its tile or its forced under-tile, and the layers drawn from
// the tiles around it. The client's copy of the level file follows (level_cache.h), so that
// the next visit finds it current.
#include <string>

#include "client/handlers/message_handlers.h"
#include "client/level_cache.h"
#include "client/local_player.h"
#include "world/levels/line_scan.h"

void handle_tile_change(const std::string& line) {
  LineScan scan(line);
  std::string kind;
  int x = 0, y = 0, level = 0, value = 0;
  if (!scan.lit('N') || !scan.word(kind, 1) || !scan.number(x) || !scan.number(y) || !scan.number(level) ||
      !scan.number(value))
    return;
  if (level != me.map_level) return;
  int failed = 1;
  if (kind[0] == 't') failed = cmap.set_tile(x, y, value);
  if (kind[0] == 'p') failed = cmap.set_tile_override(x, y, value);
  if (failed != 0) return;
  note_level_changed();
  cmap.calc_under_tiles_around(x, y);
}
