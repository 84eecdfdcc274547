#pragma once
// A level table of the test's own making, put in place of the world's while the test runs
// (the world library cannot load server levels yet): each level is a plain map with the
// upkeep fields, and every unload, view refresh and item save is recorded.
#include <map>
#include <utility>
#include <vector>

#include "services/server_levels.h"
#include "world/levels/cmap.h"
#include "world/levels/level_life.h"
#include "world/levels/level_table.h"

class FakeLevels : public ServerLevels {
 public:
  struct Level : LevelLife {
    void relock_and_decay() override { ++relocks; }
    int save_items() override {
      ++item_saves;
      changed = false;
      return 0;
    }
    bool items_changed_since_save() override { return changed; }
    bool item_rows_pending() const override { return rows_pending; }
    CMap map;
    bool ring = false;
    bool arena = false;
    int relocks = 0;
    int item_saves = 0;
    bool changed = true;  // its piles changed since its item file was saved
    bool rows_pending = false;  // item rows wait to be made ahead
  };

  FakeLevels() { set_fake_server_levels(this); }
  ~FakeLevels() override { clear_fake_server_levels(); }
  FakeLevels(const FakeLevels&) = delete;
  FakeLevels& operator=(const FakeLevels&) = delete;

  // A loaded level of that number, 100 by 100 squares.
  Level& add(int n, int type = DUNGEON) {
    Level& l = levels[n];
    l.map.width = 100;
    l.map.height = 100;
    l.map.level = n;
    l.map.type = type;
    return l;
  }

  int count() override { return size; }
  int loaded_count() override { return static_cast<int>(levels.size()); }
  CMap* map(int n) override { return find(n) ? &find(n)->map : nullptr; }
  LevelLife* life(int n) override { return find(n); }
  bool is_ring(int n) override { return find(n) && find(n)->ring; }
  bool is_arena(int n) override { return find(n) && find(n)->arena; }
  int unload(int n, int flag) override {
    unloads.emplace_back(n, flag);
    return levels.erase(n) ? 0 : 1;
  }
  void unload_temp(int n) override {
    temp_unloads.push_back(n);
    levels.erase(n);
  }
  void delete_unused_random_maps() override { ++random_deletions; }
  void refresh_views(int n) override { refreshed.push_back(n); }

  int size = 300;
  std::map<int, Level> levels;
  std::vector<std::pair<int, int>> unloads;  // (level, flag)
  std::vector<int> temp_unloads;
  std::vector<int> refreshed;
  int random_deletions = 0;

 private:
  Level* find(int n) {
    auto it = levels.find(n);
    return it == levels.end() ? nullptr : &it->second;
  }
};
