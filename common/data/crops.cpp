/*
 * Keeps the crop definitions and the plants standing in the world, and carries each plant from
 * planting through daily growth to harvest or withering. The plants live in one container, while a
 * map from square to iterators finds them by position; adding and removing go through one pair of
 * methods that keeps the two in step. The definitions must be loaded before the first growth step,
 * since that step removes plants whose crop is undefined. Saving writes the same tab-separated
 * fields that loading the planted crops reads back.
 */
#include "common/data/crops.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "common/data/data_file.h"
#include "common/items/base_codes.h"
#include "common/items/item_queries.h"
#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "platform/atomic_file.h"
#include "platform/directory.h"
#include "platform/textfile.h"

Crops crops;

namespace {

const char* const kCropsFile = "dat/crops.txt";
// Must equal the number of columns save() writes, or load_planted() passes over every line.
constexpr std::size_t kPlantedFields = 10;

// Only the first character counts, so "yes", "Y" and "1" all mean yes and other text means no.
bool yes_flag(const std::string& field) {
  char c = first_char(field);
  return c == 'y' || c == 'Y' || c == '1';
}

Item item_from_hex(const std::string& field) { return Item(static_cast<int32_t>(parse_hex(field))); }

Item seed_of(int crop_id) { return make_code(BASE_SEED, 0, 0, crop_id); }

// The day counters come from the planted-crops file and may already stand at the top of
// the int range; there they stay.
void saturating_increment(int& counter) {
  if (counter < INT32_MAX) ++counter;
}

}  // namespace

std::string Crops::planted_file_path() { return std::string(get_server_dir_path("etc", "crops.txt")); }

int Crops::load_defs() {
  TraceScope trace("Crops::load_defs");
  // Checked before the clear, so an unreadable file leaves the earlier definitions and their index
  // in use.
  if (!file_readable(kCropsFile)) return 1;
  defs.clear();
  for_each_data_line(kCropsFile, [&](const DataFields& f, int line_no) {
    if (!has_fields(f, 17, kCropsFile, line_no)) return true;
    CropDef d;
    d.id = static_cast<int>(parse_hex(f[0]));
    d.name = f[1];
    for (int i = 0; i < 5; ++i) d.thresholds[i] = str_to_int(f[2 + i]);
    d.produce = item_from_hex(f[7]);
    // Dice text such as "2d6" gives count 2 and sides 6. Text that yields only one number, such as
    // "3", sets both to 0 instead of keeping half a roll.
    if (std::sscanf(f[8].c_str(), "%dd%d", &d.yield_count, &d.yield_sides) != 2) {
      d.yield_count = 0;
      d.yield_sides = 0;
    }
    d.used_up_percent = str_to_int(f[9]);
    d.lifetime = str_to_int(f[10]);
    d.underground = yes_flag(f[11]);
    for (int i = 0; i < 4; ++i) d.stage_items[i] = item_from_hex(f[12 + i]);
    d.returns_seed = yes_flag(f[16]);
    defs[d.id] = d;
    return true;
  });
  def_index_.rebuild(defs);
  return 0;
}

// Adds to the plants already held without clearing them, so it needs an empty table; a second call
// would add every saved plant again.
int Crops::load_planted() {
  TraceScope trace("Crops::load_planted");
  std::string path = planted_file_path();
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return 1;
  std::string line;
  std::vector<std::string> fields;
  while (platform::read_text_line(f, line)) {
    std::string text = trim2(line, false);
    if (text.empty()) continue;
    split(text, "\t", fields);
    // The file is only ever written whole (atomically), so a line of another shape is no
    // damage worth a report: it is passed over quietly.
    if (fields.size() != kPlantedFields) continue;
    Plant p;
    p.owner = fields[0];
    p.crop_id = static_cast<int>(parse_hex(fields[1]));
    p.x = str_to_int(fields[2]);
    p.y = str_to_int(fields[3]);
    p.level = str_to_int(fields[4]);
    p.age = str_to_int(fields[5]);
    p.stage = str_to_int(fields[6]);
    p.unwatered = str_to_int(fields[7]);
    p.growth = str_to_int(fields[8]);
    p.underground = fields[9] == "u";
    append_plant(std::move(p));
  }
  std::fclose(f);
  return 0;
}

int Crops::save() {
  TraceScope trace("Crops::save");
  std::string path = planted_file_path();
  platform::make_directories(std::filesystem::path(path).parent_path().string());
  platform::AtomicFile out(path);
  if (out.ok()) {
    for (const Plant& p : plants) {
      // The crop id is written in hexadecimal because load_planted() parses it so: id 26 is stored
      // as 1a.
      std::fprintf(out.get(), "%s\t%x\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%c\n", p.owner.c_str(),
                   static_cast<unsigned>(p.crop_id), p.x, p.y, p.level, p.age, p.stage, p.unwatered,
                   p.growth, p.underground ? 'u' : 'a');
    }
    if (out.commit()) return 0;
  }
  writelog("failed to open etc/crops.txt for write!");
  return 1;
}

void Crops::append_plant(Plant p) {
  plants.push_back(std::move(p));
  // The stored iterator has to stay valid while other plants are added and removed, so the
  // container of plants must be one that guarantees this.
  PlantIter it = std::prev(plants.end());
  by_square_[{it->x, it->y, it->level}].push_back(it);
}

// Takes the plant out of its square's bucket first, while the iterator can still be read and
// compared, and only then erases the plant itself.
void Crops::remove_plant(PlantIter it) {
  auto bucket = by_square_.find({it->x, it->y, it->level});
  if (bucket != by_square_.end()) {
    std::vector<PlantIter>& list = bucket->second;
    for (auto pos = list.begin(); pos != list.end(); ++pos) {
      if (*pos == it) {
        list.erase(pos);
        break;
      }
    }
    // An empty bucket must not stay behind: the lookups by square call front() on any bucket they
    // find.
    if (list.empty()) by_square_.erase(bucket);
  }
  plants.erase(it);
}

// Where a square holds several plants, which the planted-crops file can bring about though plant()
// refuses it, the one added first answers.
const Plant* Crops::find_plant(int x, int y, int level) const {
  auto bucket = by_square_.find({x, y, level});
  return bucket == by_square_.end() ? nullptr : &*bucket->second.front();
}

Plant* Crops::plant_at(int x, int y, int level) {
  auto bucket = by_square_.find({x, y, level});
  return bucket == by_square_.end() ? nullptr : &*bucket->second.front();
}

const CropDef* Crops::find_def(int crop_id) const { return def_index_.find(crop_id); }

// The crop id is not checked here; a plant of an undefined crop stands until the next grow()
// removes it. The return is 1 when the square is taken.
int Crops::plant(const std::string& owner, int crop_id, int x, int y, int level, bool underground) {
  if (has_plant_at(x, y, level)) return 1;
  Plant p;
  p.owner = owner;
  p.crop_id = crop_id;
  p.x = x;
  p.y = y;
  p.level = level;
  // A new plant counts as dry until water() sets this to 0, and harvest() also relies on it to
  // hand back the seed.
  p.unwatered = 1;
  p.underground = underground;
  append_plant(std::move(p));
  return 0;
}

int Crops::water(int x, int y, int level) {
  Plant* p = plant_at(x, y, level);
  if (!p) return 1;
  p->unwatered = 0;
  return 0;
}

bool Crops::is_watered(int x, int y, int level) const {
  const Plant* p = find_plant(x, y, level);
  return p && p->unwatered == 0;
}

void Crops::grow() {
  TraceScope trace("Crops::grow");
  for (PlantIter it = plants.begin(); it != plants.end();) {
    Plant& p = *it;
    // Taken before anything can remove the plant, since removal invalidates its iterator.
    PlantIter next = std::next(it);
    saturating_increment(p.age);
    const CropDef* def = find_def(p.crop_id);
    if (!def) {
      remove_plant(it);
      it = next;
      continue;
    }
    if (p.unwatered == 0) {
      saturating_increment(p.growth);
      // Ground that does not suit the crop counts growth but never ripens it.
      if (p.underground == def->underground) {
        // Growth starts again from 0 at each stage. With thresholds 3 and 2, three watered days
        // lead from stage 0 to 1 and two more to stage 2. As the loop goes on to the next stage in
        // the same pass, a threshold of 0 there is passed on the same day.
        for (int stage = 0; stage < PLANT_RIPE_STAGE; ++stage) {
          if (p.stage == stage && p.growth >= def->thresholds[stage]) {
            p.stage = stage + 1;
            p.growth = 0;
          }
        }
      }
    }
    // Comes after the growth test, so one watering serves exactly one step: 0 becomes 1 here and
    // the plant is dry again.
    saturating_increment(p.unwatered);
    // The lifetime counts in units of 30 growth steps, so 2 ends the plant at age 60, and 0 or
    // less sets no age limit. The product is taken in 64 bits because a large lifetime would
    // overflow an int.
    if (p.unwatered >= PLANT_WITHER_DAYS || (def->lifetime > 0 && p.age >= int64_t{def->lifetime} * 30))
      remove_plant(it);
    it = next;
  }
}

Item Crops::get_plant_item(int x, int y, int level) const {
  const Plant* p = find_plant(x, y, level);
  if (!p) return Item();
  const CropDef* def = find_def(p->crop_id);
  if (!def) return Item();
  if (p->stage == 0) return Item(BASE_PLANT_STAGE0);
  if (p->stage == 1) return Item(BASE_PLANT_STAGE1);
  // The first two stages look alike for every crop; the crop's own pictures begin at stage 2 with
  // entry 0. A stage outside the range, possible from the file, gives an empty item.
  if (p->stage >= 2 && p->stage <= PLANT_RIPE_STAGE) return def->stage_items[p->stage - 2];
  return Item();
}

std::string Crops::get_crop_name(int crop_id) const {
  const CropDef* def = find_def(crop_id);
  return def ? def->name : "";
}

std::string Crops::get_crop_name_at(int x, int y, int level) const {
  const Plant* p = find_plant(x, y, level);
  return p ? get_crop_name(p->crop_id) : "";
}

bool Crops::find_by_produce(const Item& produce, Item& seed) const {
  for (const auto& [id, def] : defs) {
    if (def.produce == produce) {
      // The seed is filled in for any match, even when the result is false because the crop
      // returns none; without a match it is left untouched.
      seed = seed_of(id);
      return def.returns_seed;
    }
  }
  return false;
}

int Crops::harvest(const std::string& owner, int x, int y, int level,
                   std::vector<std::pair<Item, int>>& gained, bool force) {
  TraceScope trace("Crops::harvest");
  auto bucket = by_square_.find({x, y, level});
  if (bucket == by_square_.end()) return HARVEST_NO_PLANT;
  PlantIter it = bucket->second.front();
  Plant& p = *it;
  if (p.owner != owner) return HARVEST_NOT_OWNER;
  // Cleared only after the plant and owner checks, so those two refusals leave the caller's list
  // as it was.
  gained.clear();
  const CropDef* def = find_def(p.crop_id);
  if (!def) return HARVEST_NO_CROP;
  // Not yet through a growth step: the seed comes back.
  if (p.stage == 0 && p.age == 0 && p.unwatered > 0) {
    // Watering sets the dry counter to 0, so a watered plant no longer gives its seed back this
    // way, even before its first growth step.
    gained.emplace_back(seed_of(p.crop_id), 1);
    remove_plant(it);
    return HARVEST_OK;
  }
  if (p.stage == PLANT_RIPE_STAGE) {
    int amount = xdy(def->yield_count, def->yield_sides);
    if (def->produce != Item() && amount > 0) gained.emplace_back(def->produce, amount);
    if (int_rand(100) < def->used_up_percent) {
      remove_plant(it);
      return HARVEST_OK;
    }
    // A plant that is not used up drops back to stage 4 and must earn that stage's threshold again
    // on watered days before it bears once more.
    p.stage = 4;
    p.growth = 0;
  }
  // An unripe plant reaches this point with nothing gained; it stays unless force is set, and the
  // result is HARVEST_OK either way.
  if (force) remove_plant(it);
  return HARVEST_OK;
}
