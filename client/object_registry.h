#pragma once
// The client's registry of what it has been told of the world: the beings and party
// members it knows, the objects in view, and the timed effects (events, missiles and
// particles) the frames draw.
#include <vector>

#include "common/items/item.h"

// Forgets every being and every party member (at the start of play).
void clear_ids();
void clear_party();

// One being in view as the main loop asks about it.
struct BeingView {
  int id = -1;
  int x = 0, y = 0;
  int alignment = 'n';
  int status_bits = 0;  // the 13 condition bits; 8 is the wounded one
  bool large = false;   // covers the 2 x 2 cells from (x, y)
};
// The being standing on a cell, if any (false when none).
bool being_at(int x, int y, BeingView& out);
// Calls visit for every being in view, in the list's order.
void for_each_being(void (*visit)(const BeingView& being, void* context), void* context);

// What lies or stands on a cell: the item of the object found there (a being first; the
// code word -1 when the cell is empty), whether any object there is exactly the plain
// locked door 0x122, whether the first object there is an item, and whether the cell's
// object is one of the level's static items.
Item object_item_at(int x, int y);
bool locked_door_at(int x, int y);
bool item_object_at(int x, int y);
bool static_item_at(int x, int y);

// A party member's last known position and level; false when the id is not in the party.
bool party_member_position(int id, int& x, int& y, int& level);

// A missile the player shot, flying from a cell to a cell.
void add_missile(int x, int y, int target_x, int target_y, int subtype);

// The items chosen for a multi-drop with their counts.
struct drop_entry {
  Item item;
  int count = 0;
};
class ItemDrop {
 public:
  virtual ~ItemDrop() = default;
  // Count 0 forgets the item; another count replaces its count or adds the item.
  void set(const Item& item, int count);
  int get_count(const Item& item) const;  // 0 when not chosen
  int size() const { return static_cast<int>(entries.size()); }
  const drop_entry& at(int n) const { return entries.at(static_cast<size_t>(n)); }
  void clear() { entries.clear(); }

  std::vector<drop_entry> entries;
};
extern ItemDrop item_drop;

// The timed effects: ages the events and answers how many earthquakes ended; advances
// missiles and particles by dt milliseconds (true when the list was not empty).
int deteriorate();
bool move_missiles(int dt_ms);
bool move_particles(int dt_ms);
// A particle at a real map position (cells) on a level.
void add_particle(float x, float y, int level, int kind, int lifetime_ms, int colour, float direction, float speed);
