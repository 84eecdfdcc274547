// The item piles of a server level: putting items down, taking them away, and reading and
// changing what lies on a cell.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "common/id_pool.h"
#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "world/levels/smap.h"

namespace {


// The cell itself, then its neighbours clockwise from the north-west.
constexpr int kEmptyTileOrder[9][2] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};

// The sum is formed in 64 bits and clamped, so INT_MIN with -1 added stays INT_MIN instead of
// overflowing, which is undefined for int.
int add_saturated(int a, int b) { return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, INT_MIN, INT_MAX)); }

// An item whose base code, as a plain item, is the given item.
bool base_matches(const Item& code, const Item& item) { return Item(get_base_code(code)) == item; }

}  // namespace

// Takes the head by reference and leaves it null, so a grid cell passed in reads as empty
// afterwards. It reports nothing about the loss: destroy_pile notes the furniture and the change
// itself before calling.
void SMap::free_pile(MapItem*& top) {
  while (top) {
    MapItem* next = top->next;
    delete top;
    top = next;
  }
}

// Walks the whole chain and gives null for an empty pile. The grid is read without a range check,
// so the caller checks the cell first.
MapItem* SMap::bottom_of(int x, int y) const {
  MapItem* p = piles.at(x, y);
  while (p && p->next) p = p->next;
  return p;
}

// Puts a new record on top and never merges; joining stacks is left to add_item. Returns 1 when
// the cell is refused, but 0 for a quantity below 1, although nothing is added then.
int SMap::pile_item(int x, int y, int qty, const Item& item, bool nosave, int time, const std::string& owner) {
  if (!cell_for_change(x, y, "pile_item")) return 1;
  if (qty < 1) return 0;
  TraceScope trace("SMap::pile_item", false);
  if (tracing_active()) trace.log("piled item code=%s at %d,%d to map", item.str().c_str(), x, y);
  note_used(x, y);
  auto* rec = new MapItem;
  rec->code = item;
  rec->qty = qty;
  rec->nosave = nosave;
  rec->owner = owner;
  // Times below 1 all become -1, the mark for no time stamp: 0 is stored as -1, 1 stays 1.
  rec->time_added = time >= 1 ? time : -1;
  // The new record must take over the old head before the cell points to it, or the rest of the
  // pile would be lost.
  rec->next = piles.at(x, y);
  piles.at(x, y) = rec;
  pile_changed(x, y);
  return 0;
}

// What lies below a chest record is treated as lying inside it: the stack search stops before the
// chest, and the pile count stops right after it.
bool SMap::holds_contents(const MapItem& record) { return get_base_code(record.code) == BASE_CHEST; }

// Only the first matching record is considered. When the sum would pass INT_MAX the answer is null
// and add_item starts a new record: a stack of INT_MAX - 5 takes 5 more, but not 6.
MapItem* SMap::loose_stack_for(int x, int y, const Item& item, int qty, bool nosave) const {
  if (qty < 1) return nullptr;
  for (MapItem* p = get_item_ptr(x, y); p && !holds_contents(*p); p = p->next)
    if (p->code == item && p->nosave == nosave && p->owner.empty() && !p->furniture)
      return int64_t{p->qty} + qty <= INT_MAX ? p : nullptr;
  return nullptr;
}

int SMap::add_item(int x, int y, int qty, const Item& item, bool nosave, int time, const std::string& owner) {
  if (!cell_for_change(x, y, "add_item")) return 1;
  if (get_base_code(item) == 0 || !wl.is_legit(item)) return 1;
  // An owned item gets its own record, since a stack has one owner field for its whole quantity.
  if (!owner.empty()) return pile_item(x, y, qty, item, nosave, time, owner);
  // A time stamp on a nosave item survives only in a record of its own. A stackable item that is
  // to be saved loses its time here: with time 500 it joins a stack or is piled with -1.
  if (!wl.is_stackable(item) || (time > 0 && nosave)) return pile_item(x, y, qty, item, nosave, time, "");
  // Ownerless stackable items join one stack lying there, and never carry a time stamp.
  if (MapItem* stack = loose_stack_for(x, y, item, qty, nosave)) {
    stack->qty += qty;
    pile_changed(x, y);
    return 0;
  }
  return pile_item(x, y, qty, item, nosave, -1, "");
}

// An empty pile is handed to add_item. Otherwise the item becomes a separate, ownerless record
// after the last one, even when an equal stack already lies there.
int SMap::add_item_to_pile_bottom(int x, int y, int qty, const Item& item, bool nosave, int time) {
  if (!cell_for_change(x, y, "add_item_to_pile_bottom")) return 1;
  if (get_base_code(item) == 0 || !wl.is_legit(item)) return 1;
  MapItem* bottom = bottom_of(x, y);
  if (!bottom) return add_item(x, y, qty, item, nosave, time, "");
  note_used(x, y);
  auto* rec = new MapItem;
  rec->code = item;
  rec->qty = qty;
  rec->nosave = nosave;
  rec->time_added = time > 0 ? time : -1;
  bottom->next = rec;
  pile_changed(x, y);
  return 0;
}

// Takes the first of the nine cells that is on the map and has no pile, no blocking, no feature
// and no occupant that counts. When none qualifies, the item goes on the pile at (x, y) after all.
int SMap::add_item_on_empty_tile(int x, int y, int qty, const Item& item, bool nosave, int time,
                                 const std::string& owner) {
  for (const auto& d : kEmptyTileOrder) {
    const int cx = x + d[0], cy = y + d[1];
    // The range check comes first because the neighbours of an edge cell lie outside the level,
    // and the grids are indexed right after it.
    if (!on_map(cx, cy) || piles.at(cx, cy) || !CMap::notblocked(cx, cy, false) || features.at(cx, cy)) continue;
    const int id = sent_id(cx, cy);
    // Only ids from 0 up to FIRST_SENTIENT_ID - 1 rule the cell out; a negative or higher id does
    // not.
    if (id >= 0 && id < FIRST_SENTIENT_ID) continue;
    return add_item(cx, cy, qty, item, nosave, time, owner);
  }
  return add_item(x, y, qty, item, nosave, time, owner);
}

// Shared start of removeitm and remove_item. Null means either a refused cell or an empty pile,
// and both callers answer 1 to it.
MapItem* SMap::top_to_remove(int x, int y, TraceScope& trace, const char* what) {
  trace.log("removing item at x=%d y=%d", x, y);
  if (!cell_for_change(x, y, what)) return nullptr;
  MapItem* top = piles.at(x, y);
  if (!top) trace.log("nothing there");
  return top;
}

// Drops the whole top record whatever its quantity. The pile must not be empty, as the top is
// dereferenced unchecked.
void SMap::pop_top(int x, int y) {
  MapItem* top = piles.at(x, y);
  note_furniture(top);
  piles.at(x, y) = top->next;
  delete top;
  pile_changed(x, y);
}

// Takes the whole top record with its full quantity, unlike remove_item, which takes one piece.
// Each output pointer may be null, and none is written when the result is 1.
int SMap::removeitm(int x, int y, int* qty_out, Item* item_out, int* time_out) {
  TraceScope trace("svmapcls:removeitm", false);
  MapItem* top = top_to_remove(x, y, trace, "removeitm");
  if (!top) return 1;
  if (qty_out) *qty_out = top->qty;
  if (item_out) *item_out = top->code;
  if (time_out) *time_out = top->time_added;
  // The outputs are copied before this call because it deletes the record.
  pop_top(x, y);
  return 0;
}

// Takes one piece off the top: a quantity of 3 becomes 2 and the record stays, while 1 becomes 0
// and pop_top removes the record.
int SMap::remove_item(int x, int y) {
  TraceScope trace("svmapcls:removeitm(dont get data)", false);
  MapItem* top = top_to_remove(x, y, trace, "remove_item");
  if (!top) return 1;
  note_furniture(top);
  top->qty = add_saturated(top->qty, -1);
  pile_changed(x, y);
  if (top->qty == 0) pop_top(x, y);
  return 0;
}

void SMap::remove_bottom_item(int x, int y) {
  if (!cell_for_change(x, y, "remove_bottom_item")) return;
  MapItem* prev = nullptr;
  MapItem* p = piles.at(x, y);
  if (!p) return;
  // Ends with p on the last record and prev on the one above it. With a single record prev stays
  // null, and the cell itself is cleared below.
  for (; p->next; p = p->next) prev = p;
  note_furniture(p);
  pile_changed(x, y);
  p->qty = add_saturated(p->qty, -1);
  if (p->qty > 0) return;
  (prev ? prev->next : piles.at(x, y)) = nullptr;
  delete p;
}

// Removes the whole record under the top, not one piece of it; false when the pile has fewer than
// two records.
bool SMap::remove_second_item(int x, int y) {
  if (!cell_for_change(x, y, "remove_second_item")) return false;
  MapItem* top = piles.at(x, y);
  if (!top || !top->next) return false;
  MapItem* second = top->next;
  note_furniture(second);
  top->next = second->next;
  delete second;
  pile_changed(x, y);
  return true;
}

int SMap::destroy_pile(int x, int y) {
  if (!cell_for_change(x, y, "destroy_pile")) return 1;
  // The furniture has to be noted while the records still exist, so this runs before free_pile.
  for (const MapItem* p = piles.at(x, y); p; p = p->next) note_furniture(p);
  if (piles.at(x, y)) pile_changed(x, y);
  free_pile(piles.at(x, y));
  return 0;
}

// The given pointer is only compared with the records of this cell, so one that is not found there
// changes nothing.
void SMap::unlink_pile_item(int x, int y, MapItem* record, MapItem* /*previous*/) {
  if (!record || !cell_for_change(x, y, "unlink_pile_item")) return;
  // The predecessor is found again rather than trusted: a record from another pile, or a
  // stale one, must not cut a list apart.
  MapItem* prev = nullptr;
  for (MapItem* p = piles.at(x, y); p; prev = p, p = p->next) {
    if (p != record) continue;
    note_furniture(p);
    (prev ? prev->next : piles.at(x, y)) = p->next;
    delete p;
    pile_changed(x, y);
    return;
  }
}

Item SMap::get_item_code(int x, int y) const {
  const MapItem* top = get_item_ptr(x, y);
  return top ? top->code : Item(-1);
}

int SMap::get_item_qty(int x, int y) const {
  const MapItem* top = get_item_ptr(x, y);
  return top ? top->qty : 0;
}

std::string SMap::get_item_owner(int x, int y) const {
  const MapItem* top = get_item_ptr(x, y);
  return top ? top->owner : std::string();
}

bool SMap::is_furniture(int x, int y) const {
  const MapItem* top = get_item_ptr(x, y);
  return top && top->furniture;
}

// Only the top record gets the new code; its quantity, owner, time and flags stay.
void SMap::set_item_code(int x, int y, const Item& item) {
  if (!cell_for_change(x, y, "set_item_code")) return;
  if (MapItem* top = piles.at(x, y)) {
    note_furniture(top);
    top->code = item;
    pile_changed(x, y);
  }
}

void SMap::set_as_furniture(int x, int y) {
  if (!cell_for_change(x, y, "set_as_furniture")) return;
  // Marks the records at every depth, so loose items already lying under the top become furniture
  // too.
  for (MapItem* p = piles.at(x, y); p; p = p->next) p->furniture = true;
  furniture_unsaved_ = true;
  pile_changed(x, y);
}

void SMap::unset_furniture(int x, int y) {
  if (!cell_for_change(x, y, "unset_furniture")) return;
  for (MapItem* p = piles.at(x, y); p; p = p->next) {
    // Must come before the flag is cleared, so that note_furniture still sees the record as
    // furniture.
    note_furniture(p);
    p->furniture = false;
  }
  pile_changed(x, y);
}

// Fills in only records without an owner; the others keep both their owner and their time.
void SMap::set_pile_owner(int x, int y, const std::string& owner, int time) {
  if (!cell_for_change(x, y, "set_pile_owner")) return;
  for (MapItem* p = piles.at(x, y); p; p = p->next)
    if (p->owner.empty()) {
      p->owner = owner;
      p->time_added = time;
      pile_changed(x, y);
    }
}

void SMap::clear_pile_owners(int x, int y) {
  if (!cell_for_change(x, y, "clear_pile_owners")) return;
  // Only the owner goes; time_added keeps its value.
  for (MapItem* p = piles.at(x, y); p; p = p->next) p->owner.clear();
  pile_changed(x, y);
}

// Looks at every record on the level, at any depth, for the exact code. Records that become equal
// this way are not merged.
void SMap::change_item_code_everywhere(const Item& old_code, const Item& new_code) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (MapItem* p = piles.at(x, y); p; p = p->next)
        if (p->code == old_code) {
          note_furniture(p);
          p->code = new_code;
          pile_changed(x, y);
        }
}

// With same_base only the pile's code is reduced to its base, so the item passed in must already
// be plain, as count_items_of_code makes it.
bool SMap::search_pile(int x, int y, const Item& item, bool same_base) const {
  for (const MapItem* p = get_item_ptr(x, y); p; p = p->next)
    if (same_base ? base_matches(p->code, item) : p->code == item) return true;
  return false;
}

// Counts cells, not pieces: a cell with two matching stacks adds 1. Scope -1 looks at (x, y) alone
// and gives 1 or 0, scope 0 covers the level and ignores x and y, and other scopes give 0.
int SMap::count_items_of_code(const Item& item, int x, int y, int scope) const {
  const Item plain(get_base_code(item));
  if (scope == -1) return search_pile(x, y, plain, true) ? 1 : 0;
  if (scope != 0) return 0;
  int n = 0;
  for (int cy = 0; cy < height; ++cy)
    for (int cx = 0; cx < width; ++cx)
      if (search_pile(cx, cy, plain, true)) ++n;
  return n;
}

int SMap::count_pile_items(int x, int y) const {
  const MapItem* top = get_item_ptr(x, y);
  if (!top) return 0;
  // A view asks for every pile in sight at each update: the walk down a long pile is
  // made once, until the pile or the definitions change.
  if (!pile_counts_ || pile_counts_made_ != wl.generation()) {
    // A new grid drops the kept counts of all cells at once, since changed definitions can alter
    // an item's type and with it any count.
    pile_counts_ = std::make_unique<CellGrid<uint16_t>>();
    pile_counts_made_ = wl.generation();
  }
  uint16_t& kept = pile_counts_->at(x, y);
  // Counts are kept one higher, so 0 can mean not counted yet: a pile of 3 is kept as 4, and a
  // pile that counts 0 as 1.
  if (kept != 0) return kept - 1;
  int n = 0;
  for (const MapItem* p = top; p; p = p->next) {
    const char t = wl.get_type(p->code);
    if (t != ITEM_PSEUDO && t != ITEM_FURNISHING) ++n;
    // The check follows the counting, so the chest itself is still counted by its type and only
    // what lies below it is left out.
    if (holds_contents(*p)) break;
  }
  // The largest count that fits is 65534, kept as 65535; longer piles are walked again on each
  // call.
  if (n < UINT16_MAX) kept = static_cast<uint16_t>(n + 1);
  return n;
}

// Coordinates out of range widen what is forgotten: (5, -1) drops the whole grid, (-1, 7) clears
// every cell with y 7, and a valid pair clears one cell.
void SMap::forget_pile_count(int x, int y) {
  if (!pile_counts_) return;
  if (y < 0 || y >= MAX_MAP_SIZE) {
    pile_counts_.reset();
    return;
  }
  if (x >= 0 && x < MAX_MAP_SIZE) {
    pile_counts_->at(x, y) = 0;
    return;
  }
  for (int cx = 0; cx < MAX_MAP_SIZE; ++cx) pile_counts_->at(cx, y) = 0;
}

// Compares only the top item of each cell, so a match buried in a pile is not found. The box's
// upper bounds are exclusive.
bool SMap::find_item_code_near(int base, int x, int y, int r) const {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  get_box(x, y, r, x0, y0, x1, y1);
  if (type == CONTINENT) {
    // Wrapping brings back one width either way; columns further out lie off the level.
    x0 = std::max(x0, -width);
    // With a width of 100 the columns run from -100 to 199 at most, however large r is.
    x1 = std::min(x1, 2 * width);
  }
  for (int cx = x0; cx < x1; ++cx) {
    // The wrapped column goes into a copy, because wrapping the loop counter itself would upset
    // the loop.
    int wx = cx;
    if (type == CONTINENT) CMap::wrap_x(wx);
    for (int cy = y0; cy < y1; ++cy) {
      const MapItem* top = get_item_ptr(wx, cy);
      if (top && get_base_code(top->code) == base) return true;
    }
  }
  return false;
}

// Each record stands for one piece: three in a row for the same stackable item on one cell end up
// as one furniture record of quantity 3.
void SMap::pile_static_items() {
  for (const MapStaticItem& s : static_items) {
    // The pieces of one record come one after another (save_map): they are put back
    // together. Loose items never join furniture, so the level's own add does not.
    MapItem* top = get_item_ptr(s.x, s.y);
    // A full stack of INT_MAX fails this test, so the next piece goes through add_item instead of
    // overflowing the quantity.
    if (top && top->furniture && top->code == s.item && wl.is_stackable(s.item) && top->qty < INT_MAX) {
      ++top->qty;
      pile_changed(s.x, s.y);
      continue;
    }
    add_item(s.x, s.y, 1, s.item, false, -1, "");
    if (on_map(s.x, s.y)) set_as_furniture(s.x, s.y);
  }
  // The piles hold the level file's furniture as the file does.
  furniture_unsaved_ = false;
}
