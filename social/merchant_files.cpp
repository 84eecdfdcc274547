// The merchant files: the designers' merchants of sdat/merchants.txt and the players' own
// merchants, chests and donation boxes of etc/plyrmerchs.txt.
#include "social/merchant_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <unordered_map>
#include <utility>

#include "common/config.h"
#include "common/field_scanner.h"
#include "common/id_pool.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/log.h"
#include "common/saved_text.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/directory.h"
#include "platform/gcc_false_alarms.h"
#include "platform/state_store.h"
#include "platform/textfile.h"
#include "services/script_hooks.h"
#include "world/creatures/health.h"
#include "world/creatures/merchant_kinds.h"
#include "world/creatures/monster.h"
#include "world/creatures/monsters.h"
#include "world/levels/level_table.h"
#include "world/levels/map_names.h"
#include "world/levels/smap.h"

namespace {

constexpr size_t DESIGNER_FIELDS = 10;
// Words longer than this are no words the file uses; the reader cuts them. The owner's and
// the merchant's names are kept to LONGEST_CHOSEN bytes, which escaped take at most three
// bytes each.
constexpr size_t LONGEST_NAME = 200;
constexpr size_t LONGEST_CHOSEN = 2048;
constexpr size_t LONGEST_FIELD = 3 * LONGEST_CHOSEN + 5;

// An owner's or a merchant's name as the file keeps it.
std::string kept_name(std::string_view name) { return std::string(name.substr(0, LONGEST_CHOSEN)); }

// The lines of etc/plyrmerchs.txt that could not be placed in this run, written back as
// they stand at every save.
std::vector<std::string> kept_lines;

std::string merchants_path() { return get_server_dir_path("sdat", "merchants.txt"); }
std::string player_merchants_path() { return get_server_dir_path("etc", "plyrmerchs.txt"); }

// The item names a real item: its code word is neither 0 nor all ones, and it is defined.
bool real_item(const Item& item) { return item.code != 0 && item.code != 0xFFFFFFFFu && wl.is_legit(item); }

// A whole decimal int; false when the text is not one or does not fit.
bool whole_int(const std::string& text, int& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return false;
  out = static_cast<int>(v);
  return true;
}

// A decimal as the designers write a price: an empty or unreadable number reads as 0.
int designer_price(const std::string& text) {
  int v = 0;
  return whole_int(trim2(text), v) ? v : str_to_int(text);
}

bool yes(const std::string& field) { return !field.empty() && (field[0] == 'y' || field[0] == 'Y'); }

void read_designer_stock(const std::string& field, std::vector<StockEntry>& out) {
  std::vector<std::string> entries;
  split(field, ":", entries);
  for (const std::string& raw : entries) {
    const std::string entry = trim2(raw);
    const size_t at = entry.find('@');
    StockEntry e;
    e.item = Item(entry.substr(0, at));
    if (!real_item(e.item)) continue;
    e.price = at == std::string::npos ? wl.get_buy_price(e.item) : designer_price(entry.substr(at + 1));
    out.push_back(e);
  }
}

// One "item x quantity @ price" part of an owned merchant's stock; false when it does not read.
bool read_owned_entry(const std::string& part, bool donation, bool escaped, StockEntry& out) {
  const size_t x = part.rfind('x');
  if (x == std::string::npos) return false;
  const size_t at = part.find('@', x);
  if (at == std::string::npos) return false;
  int quantity = 0, price = 0;
  if (!whole_int(part.substr(x + 1, at - x - 1), quantity) || !whole_int(part.substr(at + 1), price)) return false;
  if (quantity < 1) return false;
  const std::string item = part.substr(0, x);
  out.item = Item(escaped ? unescape_saved_text(item) : item);
  if (out.item.code == 0 || !wl.is_legit(out.item)) return false;
  out.quantity = quantity;
  out.price = donation ? 1 : price;
  return true;
}

const char* kind_word(const Monster& m) {
  if (static_cast<int>(m.treasure) == MERCH_BANKER) return "BANKER";
  if (m.donations) return "DONATIONS";
  if (m.container) return "CHEST";
  if (m.merch_currency == AC_MERCHANT_CURRENCY) return "ACMERCH";
  return "PMERCH";
}

// A fresh id for a merchant; -1 (traced) when none is left.
int take_id(TraceScope& trace) {
  const int id = sentient_ids.allocate(false);
  if (id < 0) trace.log("no more free id's");
  return id;
}

void stock(Monster& m, const std::vector<StockEntry>& entries, TraceScope& trace, bool with_quantity) {
  for (const StockEntry& e : entries) {
    m.inventory->add(e.item, e.quantity, e.price);
    if (with_quantity)
      trace.log("added itm %s x %d @ %d gp", e.item.str().c_str(), e.quantity, e.price);
    else
      trace.log("added itm %s @ %d gp", e.item.str().c_str(), e.price);
  }
}

// Makes and places one designer merchant; the id of the merchant, -1 when none was made,
// -2 when no id was left.
int place_designer_merchant(const DesignerMerchant& d, TraceScope& trace) {
  const int id = take_id(trace);
  if (id < 0) return -2;
  const int body = d.body == 0 ? static_cast<int>(server_config.get_hex("bcode_merchant")) : d.body;
  Monster* m = monsters.add_merchant(id, body, d.x, d.y, d.level, d.kind, d.criminals);
  if (!m) {
    sentient_ids.release(id);
    writelog("failed to add merchant");
    return -1;
  }
  SMap* map = get_loaded_map(d.level);
  if (!map || map->set_sent_data(d.x, d.y, id, m->code, m) != 0) {
    writelog("Can't add merchant off map: x=%d y=%d lvl=%d", d.x, d.y, d.level);
    monsters.remove(id);
    return -1;
  }
  m->set_align(ALIGN_GOOD, true);
  m->time_alive = -1;
  m->inventory = std::make_unique<ItemList>();
  m->merch_currency = d.currency;
  m->named = true;
  m->open_to_land_livers = d.off_land;
  m->all_hours_merch = d.all_hours;
  if (d.held >= 0) {
    m->weapon = Item(d.held);
    m->shield = Item();
  }
  if (d.body == 0) m->set_health(HN_INVISIBLE, -1);
  m->name = d.name;
  trace.log("added merchant @(%d,%d,%d) code=%x inv=%c", d.x, d.y, d.level, static_cast<unsigned>(d.body), d.kind);
  if (d.scripted) {
    script_monster_func(m, 0, d.stock_script, true);
    m = monsters.get_by_id(id);
    if (!m) return -1;
  } else {
    stock(*m, d.stock, trace, false);
  }
  return id;
}

// Makes one owned merchant; false when this run could not place it.
bool place_owned_merchant(const OwnedMerchant& o, TraceScope& trace, bool& ids_left) {
  if (o.level < 0 || o.level >= NUM_STATIC_LEVELS) {
    writelog("player merchant of %s on level %d kept in the file: no such level", o.owner.c_str(), o.level);
    return false;
  }
  const int id = take_id(trace);
  if (id < 0) {
    ids_left = false;
    writelog("player merchant of %s kept in the file: no free id", o.owner.c_str());
    return false;
  }
  const char kind = o.word == "BANKER" ? MERCH_BANKER : MERCH_PLAYER_MERCHANT;
  Monster* m = monsters.add_merchant(id, o.code, o.x, o.y, o.level, kind, false);
  if (!m) {
    sentient_ids.release(id);
    writelog("player merchant of %s kept in the file: creature %x not made", o.owner.c_str(),
             static_cast<unsigned>(o.code));
    return false;
  }
  m->set_align(ALIGN_GOOD, true);
  m->time_alive = -1;
  m->name = o.name;
  m->named = true;
  m->owner_name = o.owner;
  m->inventory = std::make_unique<ItemList>();
  m->map_name = get_map_name(o.level);
  m->merch_sleeping = false;
  m->all_hours_merch = true;
  if (o.word == "CHEST") {
    m->container = true;
  } else if (o.word == "DONATIONS") {
    m->donations = true;
    m->container = true;
    m->merch_currency = Item(DONATION_CURRENCY);
  } else if (o.word == "ACMERCH") {
    m->merch_currency = Item(AC_MERCHANT_CURRENCY);
  }
  stock(*m, o.stock, trace, true);
  return true;
}

}  // namespace

bool read_designer_merchant(std::string_view line, DesignerMerchant& out) {
  if (line.empty() || line[0] == '#') return false;
  std::vector<std::string> f;
  split(line, "\t", f);
  if (f.size() < DESIGNER_FIELDS) return false;
  out = DesignerMerchant();
  out.x = str_to_int(f[0]);
  out.y = str_to_int(f[1]);
  out.level = str_to_int(f[2]);
  const size_t colon = f[3].find(':');
  out.body = static_cast<int>(parse_hex(f[3].substr(0, colon)));
  if (colon != std::string::npos) out.held = static_cast<int>(parse_hex(f[3].substr(colon + 1)));
  out.name = f[4];
  out.kind = first_char(f[5]);
  out.criminals = yes(f[6]);
  out.off_land = yes(f[7]);
  out.all_hours = yes(f[8]);
  out.currency = Item(f[9]);
  if (f.size() > DESIGNER_FIELDS) {
    const std::string field = trim2(f[10]);
    if (field.compare(0, 6, "script") == 0) {
      out.scripted = true;
      out.stock_script = field;
    } else if (!field.empty()) {
      read_designer_stock(field, out.stock);
    }
  }
  return true;
}

bool read_owned_merchant(std::string_view line, OwnedMerchant& out, bool escaped) {
  if (!line.empty() && line[0] == '#') return false;
  out = OwnedMerchant();
  std::string owner, name;
  FieldScanner scan(line);
  scan.text(out.word, LONGEST_NAME).hex(out.code).dec(out.x).dec(out.y).dec(out.level).text(owner, LONGEST_FIELD).text(
      name, LONGEST_FIELD);
  if (scan.converted() < 7 || scan.range_error() || name.compare(0, 5, "name=") != 0) return false;
  const auto text = [escaped](const std::string& field) { return escaped ? unescape_saved_text(field) : field; };
  out.owner = kept_name(text(owner));
  out.name = kept_name(text(rm_us2(name.substr(5))));
  DREL_GCC_STRING_COPY_ALARM_OFF  // gcc 12's false alarm on the string copy (platform/gcc_false_alarms.h)
  // The stock is the first word after the name that begins "inv=" (the writer puts it right
  // after the name; a hand-edited name may hold blanks): whatever an item's name holds, it
  // is never taken for the stock, because item texts hold no blank.
  const std::string rest = " " + std::string(scan.rest());
  DREL_GCC_STRING_COPY_ALARM_ON
  const size_t inv = rest.find(" inv=");
  if (inv == std::string::npos) return true;
  const std::string items = trim2(std::string_view(rest).substr(inv + 5));
  if (items.empty()) return true;
  std::vector<std::string> parts;
  split(items, ":", parts);
  for (const std::string& part : parts) {
    StockEntry e;
    if (read_owned_entry(part, out.word == "DONATIONS", escaped, e)) out.stock.push_back(e);
  }
  return true;
}

namespace {

// A line's leading values and names; the stock entries follow it.
std::string line_head(const char* word, int code, int x, int y, int level, const std::string& owner,
                      const std::string& name) {
  std::string line;
  append_format(line, "%s %x %d %d %d %s name=%s inv=", word, static_cast<unsigned>(code), x, y, level,
                escape_saved_text(kept_name(owner), " _").c_str(), add_us2(escape_saved_text(kept_name(name), "_")).c_str());
  return line;
}

void append_entry(std::string& line, const Item& item, int quantity, int price) {
  append_format(line, "%sx%d@%d:", escape_saved_text(item.str(), " :@").c_str(), quantity, price);
}

}  // namespace

std::string owned_merchant_line(const Monster& m) {
  std::string line = line_head(kind_word(m), m.code, m.x, m.y, m.map_level, m.owner_name, m.name);
  if (m.inventory)
    for (const item_list_node* n = m.inventory->head; n; n = n->next) append_entry(line, n->item, n->quantity, n->slot);
  line += '\n';
  return line;
}

std::string owned_merchant_line(const OwnedMerchant& o) {
  // The word is one the reader knows; any other reads as a player merchant's.
  const char* word = "PMERCH";
  for (const char* known : {"BANKER", "DONATIONS", "CHEST", "ACMERCH"})
    if (o.word == known) word = known;
  std::string line = line_head(word, o.code, o.x, o.y, o.level, o.owner, o.name);
  for (const StockEntry& e : o.stock) append_entry(line, e.item, e.quantity, e.price);
  line += '\n';
  return line;
}

int load_merchants(int level) {
  TraceScope trace("load_merchants");
  FILE* f = std::fopen(merchants_path().c_str(), "r");
  if (!f) return 1;
  std::string line;
  std::vector<int> made;
  while (platform::read_text_line(f, line)) {
    trace.log("line=[%s]", line.c_str());
    DesignerMerchant d;
    if (!read_designer_merchant(line, d)) continue;
    if (d.level < 0 || d.level >= num_levels || !get_loaded_map(d.level) || (level != -1 && level != d.level)) continue;
    const int id = place_designer_merchant(d, trace);
    if (id == -2) break;
    if (id >= 0) made.push_back(id);
  }
  std::fclose(f);
  // The scripts may stock every merchant further, whatever its line held.
  for (int id : made)
    if (Monster* m = monsters.get_by_id(id)) script_add_merchant_inventory(m);
  return 0;
}

int load_player_merchants() {
  TraceScope trace("load_player_merchants");
  kept_lines.clear();
  FILE* f = std::fopen(player_merchants_path().c_str(), "r");
  if (!f) return 1;
  std::string line;
  bool ids_left = true;
  // A file written before the escaping holds its texts as they were chosen.
  bool escaped = false;
  for (bool first = true; platform::read_text_line(f, line); first = false) {
    trace.log("line=[%s]", line.c_str());
    if (first && line == OWNED_MERCHANTS_ESCAPED) escaped = true;
    OwnedMerchant o;
    if (!read_owned_merchant(line, o, escaped)) continue;
    // A kept line is written back in the form of the file it will stand in.
    if (!ids_left || !place_owned_merchant(o, trace, ids_left))
      kept_lines.push_back(escaped ? line + "\n" : owned_merchant_line(o));
  }
  std::fclose(f);
  return 0;
}

namespace {

// What an owned merchant's line is made of: when none of it moved, the line made last
// time still stands. Its stock stands for itself by the list's change stamp.
struct MadeLine {
  const ItemList* stock = nullptr;
  uint64_t stock_stamp = 0;
  int code = 0, x = 0, y = 0, level = 0;
  const char* kind = "";
  std::string owner, name;
  platform::TextPart line;

  bool fits(const Monster& m) const {
    return stock == m.inventory.get() && stock_stamp == (m.inventory ? m.inventory->change_stamp : 0) && code == m.code &&
           x == m.x && y == m.y && level == m.map_level && kind == kind_word(m) && owner == m.owner_name &&
           name == m.name;
  }
  void make(const Monster& m) {
    stock = m.inventory.get();
    stock_stamp = m.inventory ? m.inventory->change_stamp : 0;
    code = m.code;
    x = m.x;
    y = m.y;
    level = m.map_level;
    kind = kind_word(m);
    owner = m.owner_name;
    name = m.name;
    line = std::make_shared<const std::string>(owned_merchant_line(m));
  }
};

// The lines last handed over, by creature id, in the file's order.
std::vector<std::pair<int, MadeLine>> made_lines;
size_t made_kept_lines = 0;

// Hands the file over when `always` or when a line changed, came or went since the last
// time; 0, or 1 when it could not be written.
int hand_over_player_merchants(bool always) {
  TraceScope trace("mon:sav plyr merchs");
  // The same merchants in the same order, or the file changes.
  std::vector<int> ids_before;
  std::unordered_map<int, MadeLine> before;
  for (auto& [id, made] : made_lines) {
    ids_before.push_back(id);
    before.emplace(id, std::move(made));
  }
  made_lines.clear();
  bool changed = always || made_kept_lines != kept_lines.size();
  // Every registered merchant, those placed without a place in the enumeration too, in
  // the order a rebuilt enumeration would list them; the enumeration itself is left as
  // it is (the monster tick rebuilds it).
  monsters.table.for_each([&](int, const Monster* m) {
    if (!m || m->typ != MON_MERCHANT || m->owner_name.empty()) return;
    if (made_lines.size() >= ids_before.size() || ids_before[made_lines.size()] != m->id) changed = true;
    auto found = before.find(m->id);
    MadeLine made;
    if (found != before.end() && found->second.fits(*m)) {
      made = std::move(found->second);
    } else {
      made.make(*m);
      changed = true;
    }
    made_lines.emplace_back(m->id, std::move(made));
  });
  if (made_lines.size() != ids_before.size()) changed = true;
  if (!changed) return 0;
  made_kept_lines = kept_lines.size();
  std::vector<platform::TextPart> parts;
  parts.reserve(made_lines.size() + 2);
  static const platform::TextPart mark = std::make_shared<const std::string>(std::string(OWNED_MERCHANTS_ESCAPED) + "\n");
  parts.push_back(mark);
  for (const auto& [id, made] : made_lines) parts.push_back(made.line);
  std::string kept;
  for (const std::string& line : kept_lines) kept += line;
  if (!kept.empty()) parts.push_back(std::make_shared<const std::string>(std::move(kept)));
  const std::string path = player_merchants_path();
  platform::make_directories(std::filesystem::path(path).parent_path().string());
  if (platform::save_state_parts(path, std::move(parts))) return 0;
  writelog("couldn't open plyr merch file for write");
  return 1;
}

}  // namespace

int save_player_merchants() { return hand_over_player_merchants(true); }

int save_changed_player_merchants() { return hand_over_player_merchants(false); }

std::vector<std::string> kept_player_merchant_owners() {
  std::vector<std::string> owners;
  for (const std::string& line : kept_lines) {
    OwnedMerchant o;
    if (read_owned_merchant(line, o)) owners.push_back(o.owner);
  }
  return owners;
}

void set_kept_player_merchant_lines(std::vector<std::string> lines) { kept_lines = std::move(lines); }
