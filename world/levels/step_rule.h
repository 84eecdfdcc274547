#pragma once
// Whether the ground of a square lets a player step onto it. The client asks it before it
// sends a step and the server before it takes one: one rule, so that a step the client
// sends is one the server takes, and a client that sends what the rule refuses walks
// nowhere. It judges the ground alone (the tile, and an object that opens a wall); the
// creatures, furnishing, doors and features on the square are judged apart.
#include "common/items/item.h"

class CMap;
class Sentient;
class SMap;

// What the rule needs to know of the walker and of what lies on the square.
struct StepWalker {
  bool flying = false;         // crosses water and the void; on a continent, anything
  bool floating = false;       // on a water mount or aboard a ship: wet squares only
  bool mountain_walk = false;  // passes mountains
  bool pilot = false;          // steers a ship: open water only
  bool passenger = false;      // goes where the ship goes, never by a step of his own
  bool walks_free = false;     // a dungeon master whom walls and water do not stop
  Item object;                 // the object on the square (a hidden door, an iron gate
                               // lets a walker through what blocks)
};

// The walker's statuses as the creature holds them; `walks_free` and `object` are the
// caller's to fill.
StepWalker step_walker_of(Sentient& s);

// The walker as the server knows him stepping onto (x, y) of its level: a dungeon master
// walks free, and the object is what his client is shown there (an open secret door shows
// as a hidden door whatever lies on it; else the top of the square's pile).
StepWalker server_step_walker(const SMap& map, Sentient& s, int x, int y);

// Whether the walker may step onto (x, y) of the level (x wrapped first on a continent).
// Never a square off the level. A diagonal step is judged by the square it ends on, as a
// straight one is: the squares beside it do not count.
bool ground_lets_step(const CMap& map, int x, int y, const StepWalker& walker);
