/*
 * Answers a creature's questions about terrain, occupants and barriers from character rows and
 * plain maps that a test can fill and read directly. set_sent_data enters a creature in grid,
 * where notblocked and get_sent_id_at find it, and remove_sent_data takes it out again. Both note
 * the call in log and keep the good set in step. The grid holds plain pointers, so a creature must
 * outlive its entries.
 */
#pragma once
// A small level drawn as rows of characters, standing in for the server level in the
// monster tests: '.' open ground, '#' wall, '~' water, 'L' lava. It keeps its own grid of
// registered creatures and the set of good creatures, and records the registrations.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "world/creatures/sentient.h"
#include "world/levels/creature_level.h"

class FakeLevel : public CreatureLevel {
 public:
  // There must be at least one row, and all must be as long as the first: width() measures that
  // one alone and tile() indexes the others by it.
  explicit FakeLevel(std::vector<std::string> rows, bool continent = false)
      : rows_(std::move(rows)), continent_(continent) {}

  bool on_level(int x, int y) const override { return x >= 0 && y >= 0 && x < width() && y < height(); }
  bool is_continent() const override { return continent_; }
  void wrap_x(int& x) const override {
    if (x < 0) x += width();
    if (x >= width()) x %= width();
  }
  bool is_lava(int x, int y) const override { return tile(x, y) == 'L'; }
  int get_sent_id_at(int x, int y) const override {
    auto it = grid.find({x, y});
    return it == grid.end() ? -1 : it->second->id;
  }
  Item get_item_code(int x, int y) const override {
    auto it = items.find({x, y});
    return it == items.end() ? Item(-1) : it->second;
  }
  bool feature_blocking_sent(int x, int y, bool) const override { return barriers.count({x, y}) != 0; }
  // The order decides: a visible occupant blocks every mover, an unseen one none. Aquatic is
  // tested before the terrain, so such a mover is confined to water even if it also flies.
  bool notblocked(int x, int y, Mover mover) const override {
    if (!on_level(x, y)) return false;
    auto who = grid.find({x, y});
    if (who != grid.end() && who->second->is_visible()) return false;
    char t = tile(x, y);
    if (has_flag(mover, Mover::aquatic)) return t == '~';
    if (t == '#') return false;
    if (t == '~') return has_flag(mover, Mover::flier);
    return true;
  }
  int set_sent_data(int x, int y, int id, int, Sentient* s) override {
    if (!on_level(x, y) || !s) return 1;
    log.push_back("set " + std::to_string(id) + " " + std::to_string(x) + "," + std::to_string(y));
    grid[{x, y}] = s;
    if (s->large) {
      for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
        if (on_level(x + dx, y + dy)) grid[{x + dx, y + dy}] = s;
    }
    if (s->get_align() == 'g') good.insert(id);
    return 0;
  }
  void remove_sent_data(Sentient* s) override {
    if (!s || !on_level(s->x, s->y)) return;
    log.push_back("remove " + std::to_string(s->id));
    good.erase(s->id);
    // Matches by id over the whole grid, so all the squares of a large creature go together; erase
    // hands back the next valid iterator.
    for (auto it = grid.begin(); it != grid.end();) it = it->second->id == s->id ? grid.erase(it) : std::next(it);
  }
  void erase_sent_id(int id) override {
    log.push_back("erase " + std::to_string(id));
    good.erase(id);
  }

  int width() const { return static_cast<int>(rows_[0].size()); }
  int height() const { return static_cast<int>(rows_.size()); }

  std::map<std::pair<int, int>, Sentient*> grid;
  std::map<std::pair<int, int>, Item> items;
  std::set<std::pair<int, int>> barriers;
  std::set<int> good;
  std::vector<std::string> log;

 private:
  char tile(int x, int y) const { return on_level(x, y) ? rows_[static_cast<size_t>(y)][static_cast<size_t>(x)] : '#'; }
  std::vector<std::string> rows_;
  bool continent_;
};
