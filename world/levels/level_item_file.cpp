// The level's item file: the items lying on its ground, one "ITEM" line each, written by
// the world save and the unloading of a level and read back when it loads.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/program.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/strings.h"
#include "platform/textfile.h"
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

}  // namespace

std::string SMap::get_items_filename() const {
  return sprintf_to_string("%s/%slvl%03d.itm", map_dir.c_str(), is_random ? "r" : "", level);
}

int SMap::load_items() {
  TraceScope trace("SMap::load items");
  const auto bytes = platform::read_binary_file(get_items_filename());
  if (!bytes) {
    trace.log("item file for lvl %d not found!", level);
    return 1;
  }
  read_items(*bytes);
  saved_items_digest = std::hash<std::string>{}(items_text());
  trace.log("items loaded for lvl %d", level);
  return 0;
}

void SMap::read_items(std::string_view text) {
  // The bottom of each pile the file adds to, so that a long pile loads in one pass.
  std::unordered_map<int, MapItem*> bottoms;
  for (std::string_view line : split_text_lines(text)) {
    Item item;
    int qty = 0, x = 0, y = 0;
    std::string owner;
    if (!read_item_line(line, item, qty, x, y, owner) || !on_map(x, y)) continue;
    if (!keep_loaded_item(item, instance)) continue;
    note_used(x, y);
    auto* rec = new MapItem;
    rec->code = item;
    rec->qty = qty;
    rec->owner = owner;
    const int cell = y * MAX_MAP_SIZE + x;
    auto found = bottoms.find(cell);
    MapItem* bottom = found != bottoms.end() ? found->second : bottom_of(x, y);
    (bottom ? bottom->next : piles.at(x, y)) = rec;
    bottoms[cell] = rec;
  }
}

std::string SMap::items_text() const {
  const bool decaying = server_config.get_int("decay_time") != 0;
  const bool single_player = is_single_player();
  std::string out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const MapItem* top = piles.at(x, y);
      // A furnished pile belongs to the level file.
      if (!top || top->furniture) continue;
      const bool hook = feature_is_hook(x, y);
      for (const MapItem* p = top; p; p = p->next) {
        const int base = get_base_code(p->code);
        // A pet figurine is written only in single-player mode, a corpse never while items decay.
        if (base == BASE_PET_FIGURINE && !single_player) continue;
        if (!hook && decaying && (p->nosave || p->time_added != -1 || base == BASE_CORPSE))
          continue;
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
  return out;
}

int SMap::save_items() {
  TraceScope trace("svmap:sav itms");
  const std::string text = items_text();
  const int failed = write_level_file(get_items_filename(), text, "items");
  if (failed == 0) saved_items_digest = std::hash<std::string>{}(text);
  return failed;
}

bool SMap::items_changed_since_save() {
  return !saved_items_digest || *saved_items_digest != std::hash<std::string>{}(items_text());
}

int SMap::save_map() {
  TraceScope trace("SMap::save_map");
  // A failed write is logged; trying again every pass would only repeat the log line.
  level_file_stale = false;
  static_items.clear();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const MapItem* top = piles.at(x, y);
      if (!top || !top->furniture) continue;
      // Bottom first: reading puts each static item on top of the last, so the pile comes
      // back in the order it has now.
      std::vector<const MapItem*> pile;
      for (const MapItem* p = top; p; p = p->next) pile.push_back(p);
      // A record of several pieces is written as that many entries (reading puts them
      // back together), so that its quantity outlives the next save too.
      for (auto it = pile.rbegin(); it != pile.rend(); ++it)
        for (int piece = 0; piece < std::clamp((*it)->qty, 1, MAX_FURNITURE_PIECES); ++piece)
          static_items.push_back({(*it)->code, x, y});
    }
  return CMap::save_map();
}
