#pragma once
// The client's registry of what it has been told of the world, as the main loop uses it:
// the beings and party members it knows (client/registry/ids.h, party.h), the objects in
// view (`objlist`, with the grid built from it in client/registry/object_grid.h), and the
// timed effects (events, missiles and particles, client/registry/timed_effects.h) the
// frames draw. The multi-drop choice is `item_drop` (client/registry/item_drop.h).
#include "client/registry/item_drop.h"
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
// Calls visit for every object in view, in the list's order.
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

// The timed effects: ages the events and answers how many earthquakes ended; advances
// missiles and particles by dt milliseconds (true when the list was not empty).
int deteriorate();
bool move_missiles(int dt_ms);
bool move_particles(int dt_ms);
// A particle at a real map position (cells) on a level: its type is flags & 15, bit 0x10
// makes it large; a negative direction and a speed of 0 take the type's own.
void add_particle(float x, float y, int level, int flags, int lifetime_ms, int colour, float direction, float speed);
