/*
 * Turns the object list and the level's static items into a flat array of cells with a parallel
 * array of light values. index_of is the shared gate: it wraps x, checks bounds and yields the
 * index that both arrays use. rebuild_grid starts from nothing, while copy_obj_list replaces the
 * moving objects and keeps the static cells. The getters then read single cells, and animate_cell
 * advances a cell's frame counter between rebuilds.
 */
#include "client/registry/object_grid.h"

#include <algorithm>
#include <cmath>

#include "client/local_player.h"
#include "client/object_lists.h"
#include "client/start_flags.h"
#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/utils.h"
#include "world/view/field_of_view.h"
#include "world/view/view_lines.h"

ObjectGrid objgrid;
int64_t object_grid_rebuilds = 0;

namespace {

constexpr uint32_t MODIFIER_CREATURE_BIT = 0x10;

// The indicator characters of the status bits, in bit order.
constexpr char FLAG_CHARS[] = "?ZH-!DqVmPBoz";
// sizeof counts the closing null too: 13 characters give 14, and 14 - 2 = 12 is the bit of the
// last character. A new status bit needs its character added at the matching position.
static_assert(1 << (sizeof(FLAG_CHARS) - 2) == STATUS_BIT_DISEASED, "one character per status bit");

bool is_empty(const GridCell& c) { return c.item.code == EMPTY_CELL_CODE; }

// Health, alignment, status bits and frame keep their old values here, so readers must test the id
// or the item code before they trust them. The kept frame lets an animation run on across
// rebuilds.
void empty_cell(GridCell& c, int& light) {
  c.item.code = EMPTY_CELL_CODE;
  c.item.ext = 0;
  c.item.name.clear();
  c.id = -1;
  light = 0;
}

int animation_frames(const Item& item) {
  const int base = get_base_code(item);
  return tiledata.tiles[static_cast<size_t>(base)].anims;
}

}  // namespace

ObjectGrid::ObjectGrid() { clear(true); }

// x is a reference so that the caller receives the wrapped column; index is written only on
// success. Cells lie row by row, so (3, 2) is 2 * GRID_SIZE + 3.
bool ObjectGrid::index_of(int& x, int y, size_t& index) {
  if (cmap.type == CONTINENT) cmap.wrap_x(x);
  if (x < 0 || x >= GRID_SIZE || y < 0 || y >= GRID_SIZE) return false;
  index = static_cast<size_t>(y) * GRID_SIZE + static_cast<size_t>(x);
  return true;
}

const GridCell* ObjectGrid::cell(int x, int y) const {
  size_t i = 0;
  return index_of(x, y, i) ? &cells[i] : nullptr;
}

GridCell* ObjectGrid::cell(int x, int y) {
  size_t i = 0;
  return index_of(x, y, i) ? &cells[i] : nullptr;
}

Item ObjectGrid::get_item(int x, int y) const {
  const GridCell* c = cell(x, y);
  return c ? c->item : Item(static_cast<int32_t>(EMPTY_CELL_CODE));
}

int ObjectGrid::get_id(int x, int y) const {
  const GridCell* c = cell(x, y);
  return c ? c->id : -1;
}

int ObjectGrid::get_align(int x, int y) const {
  const GridCell* c = cell(x, y);
  return c ? c->alignment : 'n';
}

int ObjectGrid::get_health(int x, int y) const {
  const GridCell* c = cell(x, y);
  return c ? c->health : -1;
}

int16_t ObjectGrid::get_dir(int x, int y) const {
  const GridCell* c = cell(x, y);
  return c ? c->facing : 0;
}

int ObjectGrid::get_light(int x, int y) const {
  size_t i = 0;
  return index_of(x, y, i) ? light[i] : 0;
}

int ObjectGrid::get_anim_frame(int x, int y) const {
  const GridCell* c = cell(x, y);
  if (!c) return 0;
  // A tile without animation frames would make the modulo divide by zero, hence the test of n.
  const int n = animation_frames(c->item);
  return n > 0 ? c->frame % n : 0;
}

int ObjectGrid::get_flags(int x, int y) const {
  const GridCell* c = cell(x, y);
  // A static item or an emptied cell can still hold the bits of a being that stood there; the id
  // test hides them.
  return c && c->id != -1 ? c->status_bits : 0;
}

std::string ObjectGrid::get_flag_chars(int x, int y) const {
  const int bits = get_flags(x, y);
  std::string chars;
  // Bit b selects character b, so bits 0 and 2 set (value 5) give "?H".
  for (int b = 0; FLAG_CHARS[b] != 0; ++b)
    if ((bits & (1 << b)) != 0) chars += FLAG_CHARS[b];
  return chars;
}

bool ObjectGrid::is_static_at(int x, int y) const {
  const GridCell* c = cell(x, y);
  return c && !is_empty(*c) && c->is_static != 0;
}

bool ObjectGrid::is_large_at(int x, int y) const {
  const GridCell* c = cell(x, y);
  return c && !is_empty(*c) && c->large != 0;
}

void ObjectGrid::animate_cell(int x, int y) {
  GridCell* c = cell(x, y);
  if (!c) return;
  // Codes that are not items and carry the creature bit are not advanced here.
  if (!is_item_code(c->item) && (get_modifier(c->item) & MODIFIER_CREATURE_BIT) != 0) return;
  const tile_struct& tile = tiledata.tiles[static_cast<size_t>(get_base_code(c->item))];
  const int n = tile.anims;
  if (n <= 1) return;
  if (tile.typ == 'r')
    c->frame = int_rand(n);
  else
    c->frame = c->frame + 1 >= n || c->frame < 0 ? 0 : c->frame + 1;
}

void ObjectGrid::add_static_item(const Item& item, int x, int y) {
  size_t i = 0;
  if (!index_of(x, y, i)) return;
  GridCell& c = cells[i];
  c.item = item;
  c.alignment = 'n';
  c.id = -1;
  c.health = 0;
  c.is_static = 1;
  c.large = 0;
  light[i] = wl.get_light(item);
}

void ObjectGrid::clear(bool all) {
  for (size_t i = 0; i < cells.size(); ++i) {
    GridCell& c = cells[i];
    if (all || c.is_static == 0) {
      empty_cell(c, light[i]);
      if (all) c.is_static = 0;
    }
  }
}

// Replaces the objects in list order, so of several on one cell the last one accepted is shown.
void copy_obj_list() {
  TraceScope ts("copy obj list", false);
  ++object_grid_rebuilds;
  objgrid.clear(false);
  const bool tracing = tracing_active();
  for (const item_list_node* n = objlist.head; n; n = n->next) {
    int x = n->x;
    size_t i = 0;
    if (!ObjectGrid::index_of(x, n->y, i)) continue;
    GridCell& c = objgrid.cells[i];
    // An object without an id does not cover one with an id that was placed earlier on the same
    // cell.
    if (n->id < 0 && c.id >= 0) continue;
    c.item = n->item;
    c.id = n->id;
    c.health = n->health;
    c.alignment = n->alignment;
    c.large = n->large;
    c.status_bits = n->status_bits;
    c.facing = n->facing;
    // Marks the cell as belonging to the list, so the next clear(false) empties it again.
    c.is_static = 0;
    int& light = objgrid.light[i];
    light = 0;
    // Light counts only in game and for cells the player can see; elsewhere it stays 0. The
    // object's own positive light comes first, then the see-through mark, and last the light of
    // its item definition. The wrapped x is used for the sight test.
    if (in_game && cmap.can_see_with_LOS(me.x, me.y, x, n->y, VIEW_RADIUS, false)) {
      if (n->light > 0)
        light = n->light;
      else if (n->light == LIGHT_SEE_THROUGH)
        light = LIGHT_SEE_THROUGH;
      else
        light = wl.get_light(n->item);
    }
    if (tracing) ts.log("%s at %d %d copied", n->item.str().c_str(), x, n->y);
  }
}

void rebuild_grid() {
  objgrid.clear(true);
  // Static items go in first: the partial clear inside copy_obj_list spares them, and objects are
  // then laid over them.
  for (const MapStaticItem& s : cmap.static_items) objgrid.add_static_item(s.item, s.x, s.y);
  copy_obj_list();
}
