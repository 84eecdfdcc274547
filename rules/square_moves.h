#pragma once
// What squares do to the creatures that step onto them, and the one way a player's
// position on his level changes. Spells and abilities move players as their own steps
// do, so this is a rule below the player's requests.
#include <string>

// What the feature of (x, y) on the player's level does to him as he is about to step
// onto it (feature_triggers.cpp). The codes below; the move rules act on them.
enum TriggerResult {
  TRIGGER_NOTHING = -1,    // nothing that concerns the mover
  TRIGGER_DARKNESS = 3,    // darkness put his torch out
  TRIGGER_MOVED = 5,       // he was moved on the level (teleporter, or a step script moved him)
  TRIGGER_TRAP = 6,        // a trap went off
  TRIGGER_QUEST = 8,       // a quest goal was completed
  TRIGGER_BARRED = 9,      // a ticket he lacks, a closed barrier
  TRIGGER_LOCKED = 10,     // a locked door
  TRIGGER_PORTAL = 14,     // a portal started a change of level
  TRIGGER_TRAPDOOR = 15,   // a trapdoor took him
  TRIGGER_JAIL = 19,       // a jail square
  TRIGGER_STEP_PLATE = 32  // a step plate ran and he stayed
};
int trigger_feature(int slot, int x, int y);

// The one way a player's position on his level changes (terrain_effects.cpp): runs the
// square's feature (unless skip_features: the caller has handled the square itself), moves
// him on the creature grid and applies what the terrain does to him. `level` is the level
// he leaves (-1: his own). 0 moved; 1 not moved (free slot, or the square lies outside his
// level); 2 not moved (barred, locked, jailed, or held in the stocks against a request of
// his own: services/own_requests.h); -1 the square sent him elsewhere.
int do_terrain_effects(int slot, int x, int y, int level, bool skip_features);
// A move the server makes: do_terrain_effects, then (unless it answered above 0)
// "m -1 x y level facing" to the player, whose moves from his old square are then dropped
// until the client has caught up.
int send_player_to_xy(int slot, int x, int y, bool skip_features);
