// The level's item file: the items lying on its ground, one "ITEM" line each, written by
// the world save and the unloading of a level and read back when it loads.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/program.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/strings.h"
#include "platform/state_store.h"
#include "world/levels/level_services.h"
#include "world/levels/line_scan.h"
#include "world/levels/smap.h"
#include "world/levels/text_lines.h"

namespace {

// What the reader keeps of a line; false for a line it skips.
bool read_item_line(std::string_view line, Item& item, int& qty, int& x, int& y, std::string& owner) {
  LineScan s(line);
  std::string text;
  if (!(s.lit("ITEM") && s.word(text, line.size()) && s.number(qty) && s.number(x) && s.number(y))) return false;
  if (!s.word(owner, line.size())) owner.clear();
  item.setFromStr(text);
  return true;
}

// Whether an item read from the file comes back, and as what.
bool keep_loaded_item(Item& item, bool instance) {
  if (!wl.is_legit(item)) return false;
  const int base = get_base_code(item);
  // Dropped: ore (it grows again on its own), hidden tokens, the two flags of the flag game,
  // the plain portal, and in an instance gold.
  if (base == BASE_ORE || base == BASE_TOKEN || base == BASE_RED_FLAG || base == BASE_BLUE_FLAG) return false;
  if (item == BASE_PORTAL) return false;
  if (instance && base == BASE_GOLD_COINS) return false;
  // Turned into others: a dry fountain is full again, a lever stands.
  if (base == BASE_DRY_FOUNTAIN) item = make_code(BASE_FOUNTAIN, get_material(item), 0, 0);
  if (base == BASE_PULLED_LEVER || base == BASE_LEVER) item = Item(BASE_LEVER);
  return true;
}

// Calls keep(item, qty, x, y, owner) for each line of the text that the level keeps.
template <class Keep>
void scan_item_lines(std::string_view text, const SMap& map, Keep keep) {
  Item item;
  std::string owner;
  for (size_t pos = 0; pos < text.size();) {
    const size_t lf = text.find('\n', pos);
    const size_t end = lf == std::string_view::npos ? text.size() : lf;
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    int qty = 0, x = 0, y = 0;
    if (!read_item_line(line, item, qty, x, y, owner) || !map.on_map(x, y)) continue;
    if (!keep_loaded_item(item, map.instance)) continue;
    keep(item, qty, x, y, owner);
  }
}

}  // namespace

std::string SMap::get_items_filename() const {
  return sprintf_to_string("%s/%slvl%03d.itm", map_dir.c_str(), is_random ? "r" : "", level);
}

int SMap::load_items(LevelFileRead* how) {
  TraceScope trace("SMap::load items");
  // The newest content counts, though it may still wait to be written.
  const auto bytes = read_level_file(get_items_filename(), how);
  if (!bytes) {
    trace.log("item file for lvl %d not found!", level);
    return 1;
  }
  read_items(*bytes);
  // The piles now hold what the file holds.
  items_unsaved_ = false;
  trace.log("items loaded for lvl %d", level);
  return 0;
}

void SMap::read_items(std::string_view text) {
  // The piles change behind the kept rows' back: they are all made again, and counted.
  rows_built_ = false;
  items_unsaved_ = true;
  forget_pile_count(-1, -1);
  // The bottom of each pile the file adds to, so that a long pile loads in one pass. A
  // thread's table is kept from load to load, and only the cells a load touched are
  // cleared after it: reading a line allocates nothing but its record.
  thread_local std::vector<MapItem*> bottom_of_cell(static_cast<size_t>(MAX_MAP_SIZE) * MAX_MAP_SIZE, nullptr);
  thread_local std::vector<int> cells_touched;
  size_t last_cell = SIZE_MAX;
  MapItem* last = nullptr;
  scan_item_lines(text, *this, [&](const Item& item, int qty, int x, int y, const std::string& owner) {
    note_used(x, y);
    auto* rec = new MapItem;
    rec->code = item;
    rec->qty = qty;
    rec->owner = owner;
    const size_t cell = static_cast<size_t>(y) * MAX_MAP_SIZE + static_cast<size_t>(x);
    // The lines of a pile come one after another in the files the server writes: the
    // record before is then the bottom, without a look into the table.
    if (cell == last_cell) {
      last->next = rec;
      last = bottom_of_cell[cell] = rec;
      return;
    }
    MapItem*& bottom = bottom_of_cell[cell];
    if (!bottom) {
      bottom = bottom_of(x, y);
      cells_touched.push_back(static_cast<int>(cell));
    }
    (bottom ? bottom->next : piles.at(x, y)) = rec;
    last = bottom = rec;
    last_cell = cell;
  });
  for (int cell : cells_touched) bottom_of_cell[static_cast<size_t>(cell)] = nullptr;
  cells_touched.clear();
}

void SMap::join_items(std::string_view text) {
  // The file's piles, cell by cell, each from the top down as the file lists it.
  std::map<int, std::vector<MapItem*>> file_piles;
  scan_item_lines(text, *this, [&](const Item& item, int qty, int x, int y, const std::string& owner) {
    auto* rec = new MapItem;
    rec->code = item;
    rec->qty = qty;
    rec->owner = owner;
    file_piles[y * MAX_MAP_SIZE + x].push_back(rec);
  });
  for (const auto& [cell, records] : file_piles) {
    const int x = cell % MAX_MAP_SIZE, y = cell / MAX_MAP_SIZE;
    note_used(x, y);
    // Where the file's records go: under the level's loose items, above its first chest.
    MapItem** under_loose = &piles.at(x, y);
    while (*under_loose && !holds_contents(**under_loose)) under_loose = &(*under_loose)->next;
    MapItem* joined = nullptr;
    MapItem** joined_end = &joined;
    bool loose = true;  // the file's record lies above the file's first chest
    for (MapItem* rec : records) {
      loose = loose && !holds_contents(*rec);
      // A loose one joins the level's stack as the same items put down would (add_item).
      const bool stacks = loose && rec->owner.empty() && wl.is_stackable(rec->code);
      if (MapItem* stack = stacks ? loose_stack_for(x, y, rec->code, rec->qty, false) : nullptr) {
        stack->qty += rec->qty;
        delete rec;
        continue;
      }
      *joined_end = rec;
      joined_end = &rec->next;
    }
    *joined_end = *under_loose;
    *under_loose = joined;
    pile_changed(x, y);
  }
}

void SMap::append_cell_items(std::string& out, int x, int y, bool decaying, bool single_player) const {
  const MapItem* top = piles.at(x, y);
  if (!top) return;
  const bool hook = feature_is_hook(x, y);
  for (const MapItem* p = top; p; p = p->next) {
    // The furniture is the level file's (save_map); what lies on it or under it is this file's.
    if (p->furniture) continue;
    const int base = get_base_code(p->code);
    // A pet figurine is written only in single-player mode, a corpse never while items decay.
    if (base == BASE_PET_FIGURINE && !single_player) continue;
    if (!hook && decaying && (p->nosave || p->time_added != -1 || base == BASE_CORPSE)) continue;
    out += "ITEM ";
    append_one_line(out, p->code.str(true));
    out += ' ';
    append_int(out, p->qty);
    out += ' ';
    append_int(out, x);
    out += ' ';
    append_int(out, y);
    out += ' ';
    append_one_line(out, p->owner);
    out += '\n';
  }
}

void SMap::append_row_items(std::string& out, int y, bool decaying, bool single_player) const {
  for (int x = 0; x < width; ++x) append_cell_items(out, x, y, decaying, single_player);
}

std::string SMap::items_text() const {
  const bool decaying = server_config.get_int("decay_time") != 0;
  const bool single_player = is_single_player();
  std::string out;
  for (int y = 0; y < height; ++y) append_row_items(out, y, decaying, single_player);
  return out;
}

bool SMap::item_rows_fit() const {
  return rows_built_ && rows_width_ == width && rows_height_ == height &&
         rows_decaying_ == (server_config.get_int("decay_time") != 0) && rows_single_player_ == is_single_player();
}

void SMap::reset_item_rows() {
  rows_built_ = true;
  rows_ahead_ = 0;
  rows_width_ = width;
  rows_height_ = height;
  rows_decaying_ = server_config.get_int("decay_time") != 0;
  rows_single_player_ = is_single_player();
  const size_t rows = static_cast<size_t>(std::max(height, 0));
  item_rows_.assign(rows, nullptr);
  row_spans_.assign(rows, {});
  stale_cells_.assign(rows, {});
  stale_rows_.assign(rows, ROW_WHOLE);
  stale_row_list_.clear();
  for (int y = 0; y < height; ++y) stale_row_list_.push_back(y);
}

void SMap::refresh_item_rows() {
  if (!item_rows_fit()) reset_item_rows();
  // A row made ahead is listed still, and passed over as made.
  for (int y : stale_row_list_) remake_item_row(y);
  stale_row_list_.clear();
  rows_ahead_ = height;
}

size_t SMap::make_item_rows_ahead(size_t budget) {
  // A settings change that unfits the rows waits for the next save point, as before.
  if (rows_built_ && rows_ahead_ >= height) return 0;
  if (!rows_built_) reset_item_rows();
  size_t made = 0;
  // Only rows still to be made whole: the changed piles of a made row are the save's.
  while (made < budget && rows_ahead_ < height) {
    const size_t row = static_cast<size_t>(rows_ahead_++);
    if (stale_rows_[row] != ROW_WHOLE) continue;
    remake_item_row(static_cast<int>(row));
    made += item_rows_[row] ? item_rows_[row]->size() : 0;
  }
  return made;
}

void SMap::remake_item_row(int y) {
  const size_t row = static_cast<size_t>(y);
  if (y < 0 || row >= item_rows_.size() || stale_rows_[row] == ROW_KEPT) return;
  // Every pile of the row is made anew when the whole row is stale: as if none had lines.
  const bool whole = stale_rows_[row] == ROW_WHOLE;
  std::vector<uint16_t>& changed = stale_cells_[row];
  if (whole) {
    changed.clear();
    for (int x = 0; x < width; ++x)
      if (piles.at(x, y)) changed.push_back(static_cast<uint16_t>(x));
  }
  std::sort(changed.begin(), changed.end());
  static const std::vector<PileSpan> no_spans;
  const std::vector<PileSpan>& spans = whole ? no_spans : row_spans_[row];
  const std::string* old = item_rows_[row].get();
  std::string text;
  text.reserve(old ? old->size() : 0);
  std::vector<PileSpan> made;
  made.reserve(spans.size() + changed.size());
  size_t s = 0, c = 0;
  uint32_t begin = 0;  // where the next kept pile's lines begin in the old piece
  while (s < spans.size() || c < changed.size()) {
    const int kept_x = s < spans.size() ? spans[s].x : INT32_MAX;
    const int changed_x = c < changed.size() ? changed[c] : INT32_MAX;
    const size_t start = text.size();
    const int x = std::min(kept_x, changed_x);
    if (changed_x <= kept_x) {
      append_cell_items(text, x, y, rows_decaying_, rows_single_player_);
      ++item_cells_made_;
      ++c;
    } else {
      text.append(*old, begin, spans[s].end - begin);
    }
    if (kept_x == x) begin = spans[s++].end;
    if (text.size() > start) made.push_back({static_cast<uint16_t>(x), static_cast<uint32_t>(text.size())});
  }
  changed.clear();
  stale_rows_[row] = ROW_KEPT;
  row_spans_[row] = std::move(made);
  item_rows_[row] = text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text));
}

void SMap::pile_changed(int x, int y) {
  forget_pile_count(x, y);
  items_unsaved_ = true;
  if (y < 0 || y >= static_cast<int>(stale_rows_.size())) return;
  const size_t row = static_cast<size_t>(y);
  uint8_t& state = stale_rows_[row];
  if (state == ROW_WHOLE) return;
  if (x < 0 || x >= width) {
    if (state == ROW_KEPT) stale_row_list_.push_back(y);
    state = ROW_WHOLE;
    return;
  }
  if (state == ROW_KEPT) {
    state = ROW_CELLS;
    stale_row_list_.push_back(y);
  }
  // At most one entry per cell of the row: a pile changed often between saves is made once.
  std::vector<uint16_t>& cells = stale_cells_[row];
  if (std::find(cells.begin(), cells.end(), x) == cells.end()) cells.push_back(static_cast<uint16_t>(x));
}

int SMap::save_items() {
  TraceScope trace("svmap:sav itms");
  const std::string path = get_items_filename();
  if (items_held_.held) return refuse_held_write(items_held_, path);
  refresh_item_rows();
  // The rows that did not change are handed over as they are: the cost of a save grows
  // with what changed on the level, not with what lies on it.
  std::vector<platform::TextPart> parts;
  parts.reserve(item_rows_.size());
  for (const platform::TextPart& row : item_rows_)
    if (row) parts.push_back(row);
  if (write_level_file(path, std::move(parts), "items") != 0) return 1;
  items_unsaved_ = false;
  // Furniture taken, moved or changed since the level file was written: that file, which
  // keeps the furniture, goes with the item file to the same save, or a restart would bring
  // back what was taken (and found in a pack). An instance's map is its template's.
  if (furniture_unsaved_ && !instance) save_map();
  return 0;
}

// A change of the settings that decide what the file keeps changes the file too.
bool SMap::items_changed_since_save() { return items_unsaved_ || (rows_built_ && !item_rows_fit()); }

int SMap::save_map() {
  TraceScope trace("SMap::save_map");
  // A failed write is logged; trying again every pass would only repeat the log line.
  level_file_stale = false;
  furniture_unsaved_ = false;
  static_items.clear();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Only the furniture: the item file keeps whatever else lies on the pile, above or
      // under it (append_cell_items). Bottom first: reading puts each static item on top
      // of the last, so the furniture comes back in the order it has now.
      std::vector<const MapItem*> pile;
      for (const MapItem* p = piles.at(x, y); p; p = p->next)
        if (p->furniture) pile.push_back(p);
      // A record of several pieces is written as that many entries (reading puts them
      // back together), so that its quantity outlives the next save too.
      for (auto it = pile.rbegin(); it != pile.rend(); ++it)
        for (int piece = 0; piece < std::clamp((*it)->qty, 1, MAX_FURNITURE_PIECES); ++piece)
          static_items.push_back({(*it)->code, x, y});
    }
  return CMap::save_map();
}
