// The monster file: one kind of monster a line, read at start-up into the base records,
// and the monster names file "dat/mobnames.txt" written from it for the client.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "common/data/spells.h"
#include "common/field_scanner.h"
#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/atomic_file.h"
#include "platform/textfile.h"
#include "world/creatures/monsters.h"

namespace {

// Every line needs the columns up to the favourite food; the evolution and the spells
// after it may be left out.
constexpr int REQUIRED_COLUMNS = 39;
constexpr size_t WHOLE = std::string::npos;

constexpr char FLAG_YES = 'y';

bool fits_short(int v) { return v >= SHRT_MIN && v <= SHRT_MAX; }

// Family numbers in hexadecimal separated by ","; each may be preceded by a '"'.
void read_families(const std::string& column, MonsterBase& out) {
  std::vector<std::string> pieces;
  split(column, ",", pieces);
  for (std::string& piece : pieces) {
    if (!piece.empty() && piece[0] == '"') piece.erase(0, 1);
    out.families.insert(static_cast<short>(static_cast<uint16_t>(parse_hex(piece))));
  }
}

// Item texts separated by ","; each may be followed by ":" and its chance (3 when left out).
// The whole column may stand in double quotes.
void read_treasure_items(std::string column, MonsterBase& out) {
  if (column.empty() || column == "0") return;
  if (column.front() == '"') column.front() = ' ';
  if (column.back() == '"') column.pop_back();
  std::vector<std::string> pieces, parts;
  split(column, ",", pieces);
  for (const std::string& piece : pieces) {
    split(piece, ":", parts);
    TreasureItem t;
    t.item = parts[0];
    if (parts.size() > 1) t.chance = str_to_int(parts[1]);
    out.treasure_items.push_back(t);
  }
}

// Spell names separated by ":"; names that are no spell are passed over.
void read_spells(std::string column, MonsterBase& out) {
  if (column.empty()) return;
  if (column.back() != ':') column += ':';
  std::vector<std::string> names;
  split(column, ":", names);
  for (const std::string& name : names) {
    int spell = spells.get_spell_id(name);
    if (spells.is_valid_id(spell)) out.spells.push_back(spell);
  }
}

// The numbers that go to 16-bit fields of a monster.
bool numbers_fit(const MonsterBase& b) {
  for (int v : {b.thaco, b.ac, b.dice, b.sides, b.sight, b.speed, b.range, b.summon_slots, b.intel,
                b.magic_resistance, b.fire_res, b.lightning_res, b.cold_res})
    if (!fits_short(v)) return false;
  return true;
}

}  // namespace

MonsterLine read_monster_line(std::string_view line, MonsterBase& out) {
  out = MonsterBase();
  if (!line.empty() && line.front() == '#') return MonsterLine::Ignored;
  int code = 0;
  FieldScanner first(line);
  first.hex(code);
  if (first.converted() != 1 || first.range_error() || code < FIRST_MONSTER_CODE || code >= MONSTER_CODE_END)
    return MonsterLine::Ignored;

  int unused = 0, treasure = 0;
  char align = 0, diet = 0;
  char flags[12] = {};
  std::string families, items, fav_food, spell_names;
  FieldScanner scan(line);
  scan.hex(out.code)
      .dec(unused)
      .text(out.name, WHOLE)
      .letter(align)
      .text(families, WHOLE)
      .dec(out.hp)
      .dec(out.thaco)
      .dec(out.ac)
      .dice(out.dice, out.sides)
      .dec(out.sight)
      .dec(out.speed)
      .hex(treasure)
      .dec(out.morale)
      .dec(out.xp)
      .dec(out.family_frequency)
      .text(items, WHOLE)
      .hex(out.range);
  for (char& flag : flags) scan.letter(flag);
  scan.dec(out.summon_slots)
      .dec(out.intel)
      .dec(out.magic_resistance)
      .dec(out.fire_res)
      .dec(out.lightning_res)
      .dec(out.cold_res)
      .dec(out.tamability)
      .letter(diet)
      .text(fav_food, WHOLE)
      .hex(out.evolves_to)
      .text(spell_names, WHOLE);
  if (scan.converted() < REQUIRED_COLUMNS) return MonsterLine::Miscount;
  if (scan.range_error() || !numbers_fit(out)) return MonsterLine::OutOfRange;

  out.name = rm_us2(out.name);
  out.treasure = static_cast<uint32_t>(treasure);
  out.fav_food.setFromStr(fav_food);
  bool* const flag_fields[12] = {&out.never_retreat, &out.poisonous,       &out.undead,     &out.flying,
                                 &out.aquatic,       &out.immobile,        &out.spreads_disease, &out.vampyric,
                                 &out.lycanthrope,   &out.mountain_walk,   &out.lava_walk,  &out.organic};
  for (int i = 0; i < 12; ++i) *flag_fields[i] = flags[i] == FLAG_YES;
  // A capital G is a good monster that always spawns.
  out.always_spawns = align == 'G';
  out.align = out.always_spawns ? ALIGN_GOOD : align;
  out.diet = diet;
  read_families(families, out);
  read_spells(spell_names, out);
  read_treasure_items(items, out);
  return MonsterLine::Read;
}

bool Monsters::store_line(const std::string& line, std::string& mobnames) {
  MonsterBase b;
  switch (read_monster_line(line, b)) {
    case MonsterLine::Ignored:
      return false;
    case MonsterLine::Miscount:
      writelog("warning: arg miscount loading monster %s", b.name.c_str());
      return false;
    case MonsterLine::OutOfRange:
      writelog("warning: number out of range loading monster %s", b.name.c_str());
      return false;
    case MonsterLine::Read:
      break;
  }
  MonsterBase& slot = bases[static_cast<size_t>(b.code - FIRST_MONSTER_CODE)];
  // A later line for the same code replaces the record, families included.
  if (slot.code != 0)
    for (std::vector<int>& row : family_table) row.erase(std::remove(row.begin(), row.end(), b.code), row.end());
  for (short f : b.families) {
    const size_t row = static_cast<uint16_t>(f);
    if (row >= family_table.size()) family_table.resize(row + 1);
    family_table[row].push_back(b.code);
  }
  char code_text[16];
  std::snprintf(code_text, sizeof code_text, "%x\t", static_cast<unsigned>(b.code));
  mobnames.append(code_text).append(b.name).append("\n");
  slot = std::move(b);
  return true;
}

int Monsters::load_bases() {
  TraceScope trace("monsters load base");
  FILE* f = std::fopen(get_server_dir_path("sdat", "monsters.txt").c_str(), "r");
  if (!f) return 1;
  bases.assign(NUM_MONSTER_BASES, MonsterBase());
  family_table.clear();
  std::string line, mobnames;
  while (platform::read_text_line(f, line)) store_line(line, mobnames);
  std::fclose(f);
  if (!platform::write_file_atomically("dat/mobnames.txt", mobnames)) writelog("could not write dat/mobnames.txt");
  return 0;
}
