#pragma once
// The visible-area grid: one cell per map cell of the current level (at most MAX_MAP_SIZE square),
// holding what lies or stands there as the last view update told it, and a light value per
// cell. It is rebuilt from the level's static items and the objects in view (`objlist`)
// after every view update; the display draws it cell by cell.
//
// Every operation that takes a cell first wraps x on a continent; a cell outside the grid
// then answers the operation's neutral value, and writes to it change nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "common/items/item.h"
#include "world/levels/cmap.h"

constexpr int GRID_SIZE = MAX_MAP_SIZE;
constexpr int GRID_CELLS = GRID_SIZE * GRID_SIZE;
constexpr uint32_t EMPTY_CELL_CODE = 0xFFFFFFFFu;

struct GridCell {
  Item item{static_cast<int32_t>(EMPTY_CELL_CODE)};  // code word -1: empty
  int id = -1;                                         // -1: none, or an object without id
  int frame = 0;
  int health = -1;
  int alignment = 'n';
  int status_bits = 0;
  int16_t facing = 0;
  uint8_t is_static = 0;  // one of the level's static items
  uint8_t large = 0;
};

class ObjectGrid {
 public:
  ObjectGrid();

  Item get_item(int x, int y) const;
  int get_id(int x, int y) const;
  int get_align(int x, int y) const;
  int get_health(int x, int y) const;
  int16_t get_dir(int x, int y) const;
  int get_light(int x, int y) const;
  // The frame counter modulo the animation frames of the item's tile.
  int get_anim_frame(int x, int y) const;
  // The status bits (and their indicator characters) of a cell holding an id.
  int get_flags(int x, int y) const;
  std::string get_flag_chars(int x, int y) const;
  bool is_static_at(int x, int y) const;
  bool is_large_at(int x, int y) const;
  void animate_cell(int x, int y);

  // A static item of the level (light from its definition).
  void add_static_item(const Item& item, int x, int y);
  // Empties every cell, or with `all` false every cell but the static ones.
  void clear(bool all);
  // Picks the loudest sound-giving object near the player and plays it in the background.
  void update_background_sounds();

  // The cell, after the wrap; null outside the grid.
  const GridCell* cell(int x, int y) const;
  GridCell* cell(int x, int y);
  // The index of a cell after the wrap; false outside the grid.
  static bool index_of(int& x, int y, size_t& index);

  std::vector<int> light = std::vector<int>(GRID_CELLS, 0);
  std::vector<GridCell> cells = std::vector<GridCell>(GRID_CELLS);
};

extern ObjectGrid objgrid;

// Rebuilds the grid's objects from `objlist` (static cells stay). Each rebuild walks every
// cell of the grid: they are counted, for the tests and the benchmark.
void copy_obj_list();
extern int64_t object_grid_rebuilds;
// The whole picture anew: every cell emptied, the level's static items, then `objlist`.
void rebuild_grid();

// The volume factor 0..1 of a sound at (x2, y2) heard at (x1, y1): falls with the distance
// over the play window's view radius; on a continent the nearer copy across the seam counts.
float distance_volume_factor(int x1, int y1, int x2, int y2);
