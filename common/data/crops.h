#pragma once
// Crops: the crop definitions every program reads, and (in the server) the
// plants standing in the world, with their daily growth, watering and harvest.
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/data/data_file.h"
#include "common/data/square_key.h"
#include "common/items/item.h"

constexpr int PLANT_RIPE_STAGE = 5;
constexpr int PLANT_WITHER_DAYS = 420;    // days unwatered before a plant dies

struct CropDef {
  int id = 0;
  std::string name;
  std::array<int, 5> thresholds{};   // growth to pass stage 0->1 .. 4->5
  Item produce;
  int yield_count = 0;
  int yield_sides = 0;
  int used_up_percent = 0;
  std::array<Item, 4> stage_items;   // look at stages 2..5
  int lifetime = 0;                  // units of 30 game days; <= 0 unlimited
  bool underground = false;
  bool returns_seed = false;
};

class Plant {
 public:
  virtual ~Plant() = default;
  std::string owner;
  int crop_id = 0;
  int x = 0;
  int y = 0;
  int level = 0;
  int age = 0;
  int stage = 0;
  int growth = 0;
  int unwatered = 0;  // days since watered; 0: watered since the last growth step
  bool underground = false;
};

// Result codes of Crops::harvest.
enum HarvestResult { HARVEST_OK = 0, HARVEST_NO_PLANT = 1, HARVEST_NOT_OWNER = 2, HARVEST_NO_CROP = 3 };

class Crops {
 public:
  // Filled by load_defs(), which also rebuilds the by-id index over it.
  std::map<int, CropDef> defs;

  Crops() = default;
  virtual ~Crops() = default;
  // The square index points into this object's plant list.
  Crops(const Crops&) = delete;
  Crops& operator=(const Crops&) = delete;

  // dat/crops.txt: 1 when it cannot be opened (definitions unchanged), else 0.
  int load_defs();
  // Appends the plants of the planted-crops file; 1 when it cannot be opened.
  int load_planted();
  // Rewrites the planted-crops file (atomically); 1 on failure, else 0.
  int save();

  int plant(const std::string& owner, int crop_id, int x, int y, int level, bool underground);
  int water(int x, int y, int level);
  bool has_plant_at(int x, int y, int level) const { return find_plant(x, y, level) != nullptr; }
  bool is_watered(int x, int y, int level) const;
  // Once a game day.
  void grow();
  Item get_plant_item(int x, int y, int level) const;
  std::string get_crop_name(int crop_id) const;
  std::string get_crop_name_at(int x, int y, int level) const;
  bool find_by_produce(const Item& produce, Item& seed) const;
  int harvest(const std::string& owner, int x, int y, int level,
              std::vector<std::pair<Item, int>>& gained, bool force);

  // The first plant (in list order) on the square, or null.
  const Plant* find_plant(int x, int y, int level) const;
  const CropDef* find_def(int crop_id) const;
  const std::list<Plant>& get_plants() const { return plants; }
  // The planted-crops file: "etc" + server directory suffix + "/crops.txt".
  static std::string planted_file_path();

 private:
  using PlantIter = std::list<Plant>::iterator;
  Plant* plant_at(int x, int y, int level);
  void append_plant(Plant p);
  void remove_plant(PlantIter it);

  // In planting (and file) order. Changed only through the methods above, so
  // that the square index stays true.
  std::list<Plant> plants;
  // Plants of each square in list order, so a square lookup needs no scan.
  std::unordered_map<SquareKey, std::vector<PlantIter>, SquareKeyHash> by_square_;
  // Seeds are named through their crop on every item line, so ids are found in O(1).
  DenseIndex<CropDef> def_index_;
};

extern Crops crops;
