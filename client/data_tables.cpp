/*
 * Reads the tile, spell, crop and item tables in turn and then refreshes the tile pictures; a
 * failure in tiles or items is logged and the rest still load.
 */
#include "client/data_tables.h"

#include "client/ui.h"
#include "common/data/crops.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "common/log.h"

void load_drawn_tables() {
  TraceScope ts("load tables", false);
  if (tiledata.load() != 0) {
    ts.log("prob loading tile data");
    writelog("prob loading tile data");
  }
  spells.load();
  crops.load_defs();
  if (wl.reload() != 0) {
    ts.log("prob loading item data");
    writelog("prob loading item data");
  }
  display().update_tile_gfx();
}
