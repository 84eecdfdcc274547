#pragma once
// What the creature code asks of the loaded server level a creature stands on: whether a
// square exists and may be entered, what lies and stands on it, and the registration of
// creatures on its grid. The server level implements it; the level table answers which
// levels are loaded.
#include "common/items/item.h"
#include "world/levels/mover.h"

class Sentient;

class CreatureLevel {
 public:
  virtual ~CreatureLevel() = default;

  virtual bool on_level(int x, int y) const = 0;
  // A continent's x wraps east-west; y never wraps.
  virtual bool is_continent() const = 0;
  virtual void wrap_x(int& x) const = 0;
  virtual bool is_lava(int x, int y) const = 0;
  // The id of the creature registered on the square; -1 when none or off the level.
  virtual int get_sent_id_at(int x, int y) const = 0;
  // The top item of the square's pile; the item of code -1 when there is none.
  virtual Item get_item_code(int x, int y) const = 0;
  // Whether the square's feature stops a mover (sanctuaries only when not passable).
  virtual bool feature_blocking_sent(int x, int y, bool sanctuary_passable) const = 0;
  // Whether the mover may enter the square.
  virtual bool notblocked(int x, int y, Mover mover) const = 0;
  // Registers the creature on its square(s); 0, or 1 when off the level or null.
  virtual int set_sent_data(int x, int y, int id, int code, Sentient* s) = 0;
  // Takes the creature off the square(s) of its recorded position.
  virtual void remove_sent_data(Sentient* s) = 0;
  // Drops the id from the level's sets of present players and good non-player
  // characters, wherever the creature's recorded position lies: a creature about to be
  // freed must leave nothing behind.
  virtual void erase_sent_id(int id) = 0;
};

// The loaded server level numbered n (from the level table, which defines these three in
// level_table.cpp); null when n names no loaded level.
CreatureLevel* get_creature_level(int n);

// Test hook: while set, every level number names this level.
void set_fake_creature_level(CreatureLevel* level);
void clear_fake_creature_level();
