/*
 * Keeps the kegs in a list and saves them as one tab-separated line each. Beside the list runs a
 * count of kegs per square, and both change together in append, erase and clear, so a keg added or
 * removed any other way would leave the count wrong. Loading and placing both end in append, while
 * deletion and the daily tick end in erase. Loading adds to what is there, so a reload needs clear
 * first.
 */
#include "social/brewing.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/items/base_codes.h"
#include "common/items/item_data.h"
#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/atomic_file.h"
#include "platform/directory.h"
#include "platform/textfile.h"

Brewing brewing;

namespace {

// Must equal the number of columns that save writes, or load_line rejects every line.
constexpr std::size_t KEG_FIELDS = 7;

}  // namespace

Item Keg::drink_item(int drink) {
  switch (drink) {
    case 1:
      return Item(BASE_MUG_OF_BEER);
    case 2:
      return Item(BASE_PINT_OF_ALE);
    case 3:
      return Item(BASE_CUP_OF_MEAD);
    default:
      return Item();
  }
}

bool Keg::serve(Item& out) {
  if (!is_ready() || servings <= 0) return true;
  --servings;
  out = drink_item(drink);
  return false;
}

// Age goes on rising after the keg is ready, hence the floor: age 5 gives 2 days, age 9 gives 0
// and not -2.
int Keg::days_until_ready() const { return age >= DAYS_TO_FERMENT ? 0 : DAYS_TO_FERMENT - age; }

std::string Keg::get_drink_name() const { return wl.get_name(drink_item(drink)); }

std::string Brewing::file_path() { return get_server_dir_path("etc", "kegs.txt"); }

int Brewing::load() {
  TraceScope trace("Brewing::load");
  FILE* f = std::fopen(file_path().c_str(), "r");
  if (!f) return 1;
  std::string line;
  while (platform::read_text_line(f, line)) load_line(line);
  std::fclose(f);
  return 0;
}

bool Brewing::load_line(const std::string& line) {
  const std::string text = trim2(line, false);
  if (text.empty()) return false;
  std::vector<std::string> fields;
  split(text, "\t", fields);
  if (fields.size() != KEG_FIELDS) return false;
  Keg keg;
  keg.name = fields[0];
  // The drink kind is the one hexadecimal column, matching the %x in save: a kind of 10 is written
  // as "a". The others are decimal.
  keg.drink = static_cast<int>(parse_hex(fields[1]));
  keg.x = str_to_int(fields[2]);
  keg.y = str_to_int(fields[3]);
  keg.level = str_to_int(fields[4]);
  keg.age = str_to_int(fields[5]);
  keg.servings = str_to_int(fields[6]);
  append(std::move(keg));
  return true;
}

int Brewing::save() {
  TraceScope trace("Brewing::save");
  const std::string path = file_path();
  platform::make_directories(std::filesystem::path(path).parent_path().string());
  platform::AtomicFile out(path);
  if (out.ok()) {
    for (const Keg& k : kegs_) {
      std::fprintf(out.get(), "%s\t%x\t%d\t%d\t%d\t%d\t%d\n", k.name.c_str(), static_cast<unsigned>(k.drink), k.x,
                   k.y, k.level, k.age, k.servings);
    }
    // A failed commit drops to the same log line and result as a file that could not be opened.
    if (out.commit()) return 0;
  }
  writelog("failed to open etc/kegs.txt for write!");
  return 1;
}

bool Brewing::add_keg(const std::string& name, int drink, int x, int y, int level) {
  if (has_keg_at(x, y, level)) return true;
  Keg keg;
  keg.name = name;
  keg.drink = drink;
  keg.x = x;
  keg.y = y;
  keg.level = level;
  append(std::move(keg));
  return false;
}

Brewing::Position Brewing::find_keg(int x, int y, int level) {
  if (!has_keg_at(x, y, level)) return kegs_.end();
  for (auto it = kegs_.begin(); it != kegs_.end(); ++it) {
    if (it->x == x && it->y == y && it->level == level) return it;
  }
  return kegs_.end();
}

bool Brewing::has_keg_at(int x, int y, int level) const {
  // Skips hashing the square while no keg exists anywhere.
  if (per_square_.empty()) return false;
  return per_square_.count({x, y, level}) != 0;
}

void Brewing::delete_keg(int x, int y, int level) {
  Position pos = find_keg(x, y, level);
  if (!is_end(pos)) erase(pos);
}

void Brewing::age_kegs() {
  for (auto it = kegs_.begin(); it != kegs_.end();) {
    // A file may hold any age; it stops counting rather than wrapping.
    if (it->age < INT_MAX) ++it->age;
    // The keg's place in the list is freed by erase, so the loop continues from the iterator it
    // returns.
    it = it->servings == 0 ? erase(it) : std::next(it);
  }
}

void Brewing::clear() {
  kegs_.clear();
  per_square_.clear();
}

void Brewing::append(Keg keg) {
  ++per_square_[{keg.x, keg.y, keg.level}];
  kegs_.push_back(std::move(keg));
}

Brewing::Position Brewing::erase(Position pos) {
  auto count = per_square_.find({pos->x, pos->y, pos->level});
  // A file may put two kegs on one square, as load_line does not check for that. Erasing one takes
  // the count from 2 to 1 and the square stays occupied; the entry goes only when the count
  // reaches 0.
  if (count != per_square_.end() && --count->second <= 0) per_square_.erase(count);
  return kegs_.erase(pos);
}
