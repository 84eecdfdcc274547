/*
 * Fills an ItemData store from tab-separated text files. The readers for weapons, wearables, misc
 * and food scan a line straight into a new definition and pass it through keep_def to store_def,
 * which files it under the low 12 bits of its code. load_named builds on definitions already in
 * the store, so it has to run after those readers. Materials, creature names and cards go into
 * tables of their own. ItemData::reload empties the definitions and runs the readers in order, and
 * reload_keeping_on_failure does so on a separate store first. Bad lines are skipped; only a file
 * that can't be read counts as a failure.
 */
#include "common/items/item_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/data/skills_classes.h"
#include "common/data/tiles.h"
#include "common/field_scanner.h"
#include "common/items/item_data.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/strings.h"
#include "platform/textfile.h"

namespace {

constexpr size_t CLASS_FIELD_MAX = 107;

// Only a '#' in the very first position counts. load_named and load_cards trim the line before
// asking, so an indented '#' is a comment there but not in the other files.
bool is_comment(const std::string& line) { return !line.empty() && line[0] == '#'; }

int read_dec(const std::string& text) { return str_to_int(text); }

int read_hex(const std::string& text) { return static_cast<int>(parse_hex(text)); }

// Clears every class bit, then sets the bit of every class whose letter is in
// the text; letters of no class are ignored.
void set_class_bits(item_def_struct& def, std::string_view letters) {
  // Clamped because a negative count cast to size_t would ask for an enormous vector.
  int count = std::max(sc.max_classes(), 0);
  // Replaces the whole vector, so a class column in named.txt overrides the inherited classes
  // instead of adding to them.
  def.classes.assign(static_cast<size_t>(count), false);
  for (char letter : letters)
    for (int cls = 0; cls < count; ++cls)
      if (sc.get_short_classname(static_cast<int16_t>(cls)) == letter)
        def.classes[static_cast<size_t>(cls)] = true;
}

// The skill whose name equals the text exactly, the last match winning; -1 when none.
int find_skill(const std::string& skill_name) {
  int found = -1;
  for (int i = 0; i < sc.max_skills(); ++i)
    if (sc.get_skillname(i) == skill_name) found = i;
  return found;
}

// Takes ownership. The slot is the low 12 bits of the code, so 0x1234 lands in slot 0x234, and a
// definition already there is freed. Among lines that share a slot, the one read last wins. The
// mask is needed here as well as in keep_def because load_named comes here directly with a full
// code.
void store_def(ItemData& store, std::unique_ptr<item_def_struct> def) {
  size_t base = static_cast<size_t>(def->code & 0xFFF);
  store.defs[base] = std::move(def);
}

// "name:article", underscores for blanks: the part before the first ':' is the name.
void split_name_article(item_def_struct& def) {
  def.name = rm_us2(def.name);
  // Only the first colon divides: "a:b:c" gives the name "a" and the article "b:c". The article is
  // copied out before resize cuts it off the name.
  size_t colon = def.name.find(':');
  if (colon == std::string::npos) return;
  def.article = def.name.substr(colon + 1);
  def.name.resize(colon);
}

// The description column of a line split at tabs, when the line has it.
void read_desc(item_def_struct& def, const std::string& line, size_t column) {
  // The line is split a second time, at tabs alone, so that a description can contain blanks. The
  // column counts from 0.
  std::vector<std::string> cols;
  split(line, "\t", cols);
  if (cols.size() > column) def.desc = trim2(cols[column], true);
}

// Folder and file name are simply joined, so the folder must bring its own trailing slash. An
// empty optional means the file could not be read.
std::optional<std::vector<std::string>> open_lines(const std::string& folder, const char* file) {
  return platform::read_text_lines(folder + file);
}

// Reads the same lines twice: the first pass takes ids up to 254 as materials, the second takes
// 0x100 to 0xC00 as super materials. The two kinds of row use column 5 differently, as a weapon
// material name or as a short name. The tables get their full size before the file is opened, so
// lookups by id still have entries when it is missing.
bool load_materials(ItemData& store, const std::string& folder) {
  store.material_names.assign(MATERIAL_COUNT, "");
  store.weapon_material_names.assign(MATERIAL_COUNT, "");
  store.armour_material_names.assign(MATERIAL_COUNT, "");
  store.wooden_material_names.assign(MATERIAL_COUNT, "");
  store.cloth_material_names.assign(MATERIAL_COUNT, "");
  store.leather_material_names.assign(MATERIAL_COUNT, "");
  store.food_material_names.assign(MATERIAL_COUNT, "");
  store.material_flags_a.assign(MATERIAL_COUNT, false);
  store.material_flags_b.assign(MATERIAL_COUNT, false);
  store.material_values.assign(MATERIAL_COUNT, 0);
  store.super_material_names.resize(SUPER_MATERIAL_COUNT);
  store.short_super_material_names.resize(SUPER_MATERIAL_COUNT);

  auto lines = open_lines(folder, "materials.txt");
  if (!lines) {
    writelog("Can't find materials.txt!\n");
    return false;
  }
  std::vector<std::string> cols;
  auto is_yes = [](const std::string& s) { return s == "Y" || s == "y"; };
  for (const std::string& line : *lines) {
    split(line, "\t", cols);
    if (cols.size() < 5) continue;
    uint32_t id = parse_hex(cols[0]);
    // Keeps super material rows out of this pass and bounds the index; MATERIAL_COUNT must be
    // greater than 254.
    if (id > 254) continue;
    store.material_flags_a[id] = is_yes(cols[1]);
    store.material_flags_b[id] = is_yes(cols[2]);
    store.material_values[id] = read_hex(cols[3]);
    store.material_names[id] = trim2(cols[4]);
    // The columns from here on are optional, and a shorter row leaves those names blank.
    if (cols.size() > 5) store.weapon_material_names[id] = trim2(cols[5]);
    if (cols.size() > 6) store.armour_material_names[id] = cols[6];
    if (cols.size() > 7) store.wooden_material_names[id] = cols[7];
    if (cols.size() > 8) store.cloth_material_names[id] = cols[8];
    if (cols.size() > 9) store.leather_material_names[id] = cols[9];
    if (cols.size() > 10) store.food_material_names[id] = cols[10];
  }
  for (const std::string& line : *lines) {
    split(line, "\t", cols);
    if (cols.size() < 6) continue;
    uint32_t id = parse_hex(cols[0]);
    if (id < 0x100 || id > 0xC00) continue;
    // Maps 0x100 to 1 and 0xC00 to 12, so SUPER_MATERIAL_COUNT must be greater than 12. The
    // division drops the low byte: 0x2FF also gives 2.
    size_t index = id / 256;
    store.super_material_names[index] = trim2(cols[4]);
    std::string short_name = trim2(cols[5]);
    // Without a short name the first four characters of the full one serve, so "Silver" becomes
    // "Silv"; a name of fewer characters is taken whole.
    if (short_name.empty()) short_name = store.super_material_names[index].substr(0, 4);
    store.short_super_material_names[index] = short_name;
  }
  return true;
}

// A new definition of the given type, scanned into by the pattern readers;
// its code is set once the line has been read.
std::unique_ptr<item_def_struct> blank_def(char typ) { return std::make_unique<item_def_struct>(0, "", typ); }

// Keeps a scanned definition when its code is an item code; name fields are
// written with underscores for blanks.
void keep_def(ItemData& store, std::unique_ptr<item_def_struct> def, int code) {
  // The test needs the full code, so it comes before the mask. A refused definition is freed on
  // return.
  if (!is_item_code(static_cast<uint32_t>(code))) return;
  def->code = code & 0xFFF;
  def->name = rm_us2(def->name);
  store_def(store, std::move(def));
}

bool load_weapons(ItemData& store, const std::string& folder, TraceScope& trace) {
  auto lines = open_lines(folder, "weapons.txt");
  if (!lines) {
    writelog("Can't find weapons.txt!\n");
    return false;
  }
  for (const std::string& line : *lines) {
    if (is_comment(line)) continue;
    trace.log("%s", line.c_str());
    auto def = blank_def(ITEM_WEAPON);
    int code = 0;
    std::string skill_name, classes;
    FieldScanner scan(line);
    // The calls follow the order of the columns in the file. Fields are written into def as they
    // are read, but def reaches the store only after the count below has been checked, so a
    // half-read line leaves nothing behind.
    scan.hex(code)
        .letter(def->weapon_type)
        .letter(def->damage_type)
        .text(skill_name)
        .text(def->name)
        .letter(def->material_class)
        .dice(def->no_dice, def->no_sides)
        .dec(def->no_hands)
        .dec(def->price)
        .letter(def->merch)
        .flt(def->weight)
        .flt(def->speed)
        .text(classes, CLASS_FIELD_MAX)
        .hex(def->ammo_type)
        .dec(def->pic_index);
    // One for each call above, with dice counting as two. A line that yields fewer is dropped
    // whole, so adding or removing a column means changing this number too.
    if (scan.converted() != 16) continue;
    trace.log("read %x %s %c %f", static_cast<unsigned>(code), def->name.c_str(), def->weapon_type,
              static_cast<double>(def->weight));
    // The file writes skill names with underscores, which must go before the exact comparison. An
    // unknown skill gives -1 and the weapon is still kept.
    def->skill = find_skill(rm_us2(skill_name));
    set_class_bits(*def, classes);
    keep_def(store, std::move(def), code);
  }
  // A fixed figure, not worked out from the speeds just read.
  store.avg_wep_speed = 2.5f;
  return true;
}

bool load_wearables(ItemData& store, const std::string& folder, TraceScope& trace) {
  auto lines = open_lines(folder, "wearable.txt");
  if (!lines) {
    writelog("Can't find wearable.txt!\n");
    return false;
  }
  for (const std::string& line : *lines) {
    if (is_comment(line)) continue;
    // The type starts as 0 because a column of the line supplies it, unlike weapons and food,
    // where the file itself decides the type.
    auto def = blank_def(0);
    int code = 0;
    std::string classes;
    FieldScanner scan(line);
    scan.hex(code)
        .text(def->name)
        .text(def->article)
        .letter(def->typ)
        .flt(def->ac)
        .dec(def->price)
        .letter(def->grade)
        .letter(def->material_class)
        .letter(def->merch)
        .flt(def->weight)
        .text(classes, CLASS_FIELD_MAX)
        .dec(def->pic_index);
    if (scan.converted() != 12) continue;
    trace.log("read %x %s %c %f", static_cast<unsigned>(code), def->name.c_str(), def->typ,
              static_cast<double>(def->ac));
    set_class_bits(*def, classes);
    keep_def(store, std::move(def), code);
  }
  return true;
}

// Serves both misc.txt and other.txt, which share one layout. other.txt is read second, so its
// line wins when both fill the same slot.
bool load_misc(ItemData& store, const std::string& folder, const char* file) {
  auto lines = open_lines(folder, file);
  if (!lines) return false;
  for (const std::string& line : *lines) {
    if (is_comment(line)) continue;
    auto def = blank_def(0);
    int code = 0;
    FieldScanner scan(line);
    scan.hex(code)
        .text(def->name)
        .text(def->short_name)
        .dec(def->price)
        .letter(def->typ)
        .letter(def->merch)
        .letter(def->material_class)
        .dec(def->light)
        .flt(def->weight)
        .letter(def->usability);
    if (scan.converted() != 10) continue;
    // A lone "x" in the column stands for no short name.
    def->short_name = def->short_name == "x" ? "" : rm_us2(def->short_name);
    split_name_article(*def);
    // The scan covers columns 0 to 9; column 10 is passed over and the description is in column
    // 11.
    read_desc(*def, line, 11);
    keep_def(store, std::move(def), code);
  }
  return true;
}

bool load_food(ItemData& store, const std::string& folder) {
  auto lines = open_lines(folder, "food.txt");
  if (!lines) return false;
  for (const std::string& line : *lines) {
    if (is_comment(line)) continue;
    auto def = blank_def(ITEM_FOOD);
    int code = 0;
    FieldScanner scan(line);
    scan.hex(code)
        .text(def->name)
        .dec(def->price)
        .letter(def->merch)
        .flt(def->weight)
        .letter(def->diet_type)
        .dec(def->nutrition)
        .letter(def->material_class);
    if (scan.converted() != 8) continue;
    def->short_name = std::string(1, 'x');  // assigning the literal trips a false -Wrestrict of g++ 12
    def->light = 0;
    split_name_article(*def);
    // The eight scanned fields are columns 0 to 7, so the description follows directly.
    read_desc(*def, line, 8);
    keep_def(store, std::move(def), code);
  }
  return true;
}

// Reads "kind,value" with the kind in hexadecimal; false when the piece is not that.
bool read_effect(std::string_view piece, int& kind, int& value) {
  size_t i = 0;
  while (i < piece.size() && is_scan_space(piece[i])) ++i;
  size_t comma = piece.find(',', i);
  // Refuses a piece without a comma and one with nothing before it.
  if (comma == std::string_view::npos || comma == i) return false;
  std::string k(piece.substr(i, comma - i));
  char* end = nullptr;
  unsigned long long kv = std::strtoull(k.c_str(), &end, 16);
  // The kind must be hexadecimal right up to the comma. Signs are refused explicitly because
  // strtoull accepts them and would turn "-1" into a huge number.
  if (end == k.c_str() || *end != 0 || k[0] == '-' || k[0] == '+') return false;
  std::string v(piece.substr(comma + 1));
  long long vv = std::strtoll(v.c_str(), &end, 10);
  // The value is read more loosely: a sign is allowed and text after the digits is ignored, so
  // "1A,-3z" gives kind 26 and value -3.
  if (end == v.c_str()) return false;
  // The outputs are assigned only once both halves have parsed, so a refused piece leaves them as
  // they were.
  kind = static_cast<int>(static_cast<uint32_t>(kv));
  value = clamp_to_int(vv);
  return true;
}

// Builds each named item as a variation of a parent definition: the parent's listed fields are
// copied, then the optional columns from the fourth on add to or override them. Fields not listed,
// such as pic_index, desc and article, are not inherited, so a new field of item_def_struct that
// named items should share has to be added to the copies.
bool load_named(ItemData& store, const std::string& folder) {
  auto lines = open_lines(folder, "named.txt");
  if (!lines) return false;
  std::vector<std::string> cols, pieces;
  for (const std::string& raw : *lines) {
    std::string line = trim2(raw);
    if (line.empty() || is_comment(line)) continue;
    split(line, "\t", cols);
    if (cols.size() < 3) continue;
    uint32_t code = parse_hex(cols[0]);
    uint32_t parent_code = parse_hex(cols[1]);
    if (!is_item_code(code)) continue;
    // Looked up by the low 12 bits in what has been loaded so far, which includes earlier lines of
    // this file. A line whose parent is absent is skipped.
    const item_def_struct* parent = store.defs[parent_code & 0xFFF].get();
    if (!parent) continue;

    std::string name = rm_us2(cols[2].substr(0, FieldScanner::TEXT_FIELD_MAX));
    auto def = std::make_unique<item_def_struct>(static_cast<int>(code), name, parent->typ);
    def->parent_code = static_cast<int>(parent_code);
    def->named = true;
    def->price = 0;
    int base = static_cast<int>(code & 0xFFF);
    // Only codes in the artifact range take over the parent's letter; other named items get 'x'.
    def->merch = base >= ARTIFACT_FIRST && base <= ARTIFACT_LAST ? parent->merch : 'x';
    def->ac = parent->ac;
    def->grade = parent->grade;
    def->light = parent->light;
    def->no_dice = parent->no_dice;
    def->no_sides = parent->no_sides;
    def->no_hands = parent->no_hands;
    def->damage_type = parent->damage_type;
    def->weapon_type = parent->weapon_type;
    def->weight = parent->weight;
    def->speed = parent->speed;
    def->classes = parent->classes;
    def->skill = parent->skill;
    def->usability = parent->usability;
    def->ammo_type = parent->ammo_type;
    def->material_class = parent->material_class;

    if (cols.size() > 3) def->material = read_hex(cols[3]);
    if (cols.size() > 4) {
      split(trim2(cols[4], true), ":", pieces);
      for (const std::string& piece : pieces) {
        int kind = 0, value = 0;
        if (!read_effect(piece, kind, value)) continue;
        // Kinds and values are parallel lists, so they must grow together. "1A,3:zz:2,-1" gives
        // kinds 26 and 2 with values 3 and -1; the bad middle piece leaves no gap.
        def->effect_kinds.push_back(kind);
        def->effect_values.push_back(value);
      }
    }
    if (cols.size() > 5) def->rarity = read_dec(cols[5]);
    if (cols.size() > 6) def->level_req = read_dec(cols[6]);
    // An empty column keeps the parent's classes; passing it on would clear them all.
    if (cols.size() > 7 && !cols[7].empty()) set_class_bits(*def, cols[7]);

    tiledata.copy_tile(parent_code, code);
    // Must come after the last use of parent: if the item falls into its parent's own slot,
    // storing it frees the parent.
    store_def(store, std::move(def));
  }
  return true;
}

bool load_mobnames(ItemData& store, const std::string& folder) {
  auto lines = open_lines(folder, "mobnames.txt");
  if (!lines) return false;
  std::vector<std::string> cols;
  for (const std::string& line : *lines) {
    if (split(line, "\t", cols) != 1) continue;
    // When a code is repeated, the last line wins.
    store.mobnames[read_hex(cols[0])] = trim2(cols[1]);
  }
  return true;
}

void set_card_keyword(Card& card, const std::string& word) {
  struct Flag {
    const char* word;
    bool Card::*flag;
  };
  // Pairs a word with the member it switches on, so a new keyword needs just one row here.
  // Matching is exact, including case, and a word not in the table is ignored.
  static const Flag flags[] = {
      {"haste", &Card::haste},
      {"trample", &Card::trample},
      {"flying", &Card::flying},
      {"first_strike", &Card::first_strike},
      {"first strike", &Card::first_strike},
      {"taunt", &Card::taunt},
      {"vampyric", &Card::vampyric},
      {"vigilance", &Card::vigilance},
      {"stealth", &Card::stealth},
      {"backstab", &Card::backstab},
      {"regeneration", &Card::regeneration},
      {"dodge", &Card::dodge},
      {"wallop", &Card::wallop},
      {"dual_wield", &Card::dual_wield},
  };
  for (const Flag& f : flags)
    if (word == f.word) card.*f.flag = true;
}

bool load_cards(ItemData& store, const std::string& folder) {
  // Cleared before the file is opened, so an unreadable file leaves no cards rather than old ones.
  store.cards.clear();
  auto lines = open_lines(folder, "cards.txt");
  if (!lines) return false;
  std::vector<std::string> cols, words;
  for (const std::string& raw : *lines) {
    std::string line = trim2(raw);
    if (line.empty() || is_comment(line)) continue;
    split(line, "\t", cols);
    // The type is taken from the first character of column 1, so that column must not be empty.
    if (cols.size() < 3 || cols[0].empty() || cols[1].empty() || cols[2].empty()) continue;
    Card card;
    card.name = trim2(cols[0], true);
    // A column of blanks passes the test above but is empty once trimmed.
    if (card.name.empty()) continue;
    card.typ = cols[1][0];
    card.cost = read_dec(cols[2]);
    if (cols.size() > 3) card.power = read_dec(cols[3]);
    if (cols.size() > 4) card.toughness = read_dec(cols[4]);
    if (cols.size() > 6) card.rarity = first_char(cols[6]);
    if (cols.size() > 7) card.subtyp = trim2(cols[7], true);
    if (cols.size() > 8) {
      split(trim2(cols[8], true), ",", words);
      for (const std::string& w : words) set_card_keyword(card, trim2(w));
    }
    if (cols.size() > 9) card.code = read_hex(cols[9]);
    if (cols.size() > 10) card.image = cols[10];
    // Covers both a missing image column and an empty one.
    if (card.image.empty()) card.image = to_lower(add_us2(card.name)) + ".png";
    if (cols.size() > 11) card.text = trim2(cols[11], true) + "\n";
    if (cols.size() > 12) card.text2 = cols[12] + "\n";
    if (cols.size() > 13) card.text3 = cols[13];
    std::string key = card.name;
    // Cards are keyed by name, and a later line with the same name replaces the earlier card.
    store.cards[key] = std::move(card);
  }
  return true;
}

}  // namespace

int load_item_files(ItemData& store, const std::string& folder) {
  TraceScope trace("item_d_c:load");
  // A braced list is evaluated from left to right, so the order written here is the order of
  // reading; load_named relies on finding its parents already stored. A failed reader does not
  // stop the ones after it.
  const bool read[] = {load_materials(store, folder), load_weapons(store, folder, trace),
                       load_wearables(store, folder, trace), load_misc(store, folder, "misc.txt"),
                       load_misc(store, folder, "other.txt"), load_food(store, folder),
                       load_named(store, folder), load_mobnames(store, folder),
                       load_cards(store, folder)};
  return static_cast<int>(std::count(std::begin(read), std::end(read), false));
}

// A member of the definition store, but defined with the readers it runs: the store is
// below the files that fill it.
int ItemData::reload() {
  static uint64_t reloads = 0;
  // The counter is shared by all stores, so two reloads, even of different stores, get different
  // generations.
  generation_ = ++reloads;
  for (auto& def : defs) def.reset();
  // Slot 0 is filled before the files are read, so it has a definition even when none of them can
  // be opened.
  defs[0] = std::make_unique<item_def_struct>(0, "NOTHING", ITEM_NOTHING);
  return load_item_files(*this);
}

int ItemData::reload_keeping_on_failure() {
  // Read into a store of its own: the live one is what every carried, piled and stocked
  // item is named and judged by, and a file that went missing must not empty it.
  auto fresh = std::make_unique<ItemData>();
  // One unreadable file is enough to give up: the new store is discarded, the live one stays as it
  // was, and the caller gets the number of files that failed.
  if (const int rc = fresh->reload()) return rc;
  *this = *fresh;
  return 0;
}
