#pragma once
// The timed effects the play window draws on top of the map: events at cells (hits,
// steps, spell effects, explosions, attacker markers ...) that expire after their type's
// lifetime, missiles flying from cell to cell, and particles. Each list holds the newest
// first; the main loop ages them (client/object_registry.h: deteriorate, move_missiles,
// move_particles, add_particle).
#include <cstdint>
#include <deque>

#include "common/event_types.h"

struct MapEvent {
  int owner = -1;
  int64_t created_ms = 0;
  int x = 0, y = 0, level = 0;
  int target_x = -1, target_y = -1;
  int type = 0;
  int subtype = 0;  // the animation frame for types 20, 21 and 26
};

struct Missile {
  int start_x = 0, start_y = 0, target_x = 0, target_y = 0;
  float x = 0, y = 0;  // cells
  int subtype = 0;
  int frame = 0;
  float direction = 0;  // radians
  float total_distance = 0, covered = 0;
};

struct Particle {
  float x = 0, y = 0;  // cells
  int level = 0;
  int size = 1;
  float direction = 0;  // radians
  int type = 0;         // 0..15
  int age_ms = 0, lifetime_ms = 0;
  float speed = 0;  // cells per ms
  int colour = 0;
  float covered = 0;
};

extern std::deque<MapEvent> events;
extern std::deque<Missile> missiles;
extern std::deque<Particle> particles;

// A new event, stamped now. Returns 0.
int add_event(int owner, int x, int y, int level, int target_x, int target_y, int type, int subtype);
// How long an event lives (a spell's effect decides for type 1); 0 for an unknown type.
int event_lifetime_ms(const MapEvent& e);
// The attacker marker of that owner, or null.
MapEvent* find_event_type27(int owner);
// Removes the first event with all five values equal. Returns 0.
int cancel_event(int level, int target_x, int target_y, int type, int subtype);
// A missile from the start cell to the target cell. Returns 0.
int add_missile(int x, int y, int target_x, int target_y, int subtype);
void clear_timed_effects();
