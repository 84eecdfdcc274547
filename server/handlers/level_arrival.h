#pragma once
// Where a level change leads (level_arrival.cpp): the destination level, loaded, an
// instance joined or created for the player; whether he may enter; the square he arrives on.
#include <string>

#include "common/items/item.h"
#include "server/dispatcher.h"

class SMap;

// What the level change reads of the level the player leaves and of the square he leaves
// from, taken before anything can change them.
struct Departure {
  int level = -1;
  bool instance = false;
  int instance_level = -1;
  std::string map_owner;
  std::string spawner_script;
  int depth = 0;
  bool ctf = false;
  bool has_bind_or_res = false;
  bool ring = false;
  // The square's feature: type (-1 none), value, item, text and destination square.
  int feat = -1;
  int feat_val = 0;
  Item feat_item;
  std::string feat_text;
  int feat_dest_x = 0, feat_dest_y = 0;
};
Departure departure_of(const SMap& map, int x, int y);

struct Arrival {
  int level = -1;
  bool explicit_square = false;  // the square was given and is kept
  int x = -1, y = -1;
};

// Answers of find_destination_level.
constexpr int DESTINATION_FOUND = 0;
constexpr int DESTINATION_REFUSED = 1;
constexpr int DESTINATION_CLOSED = 2;  // the level cannot be loaded; the client was told (his turn is spent)

// Turns the level number asked for into a loaded level the player may go to: the level
// itself, or the instance of it that he (or his party) holds or now gets.
int find_destination_level(Packet& pkt, const Departure& from, Arrival& arrival);
// The client is told that the level it was to enter is closed: the player stays.
void tell_level_closed(Packet& pkt);
// The owner of an instance decides who enters it; some levels need a subscription. The
// player is told when he may not.
bool may_enter(Packet& pkt, const Departure& from, int level);
// The square he arrives on when the line named none.
void choose_arrival_square(Packet& pkt, const Departure& from, Arrival& arrival, char kind);
// A named square another creature stands on gives way to the free square a walker reaches
// from it in the fewest steps, never one beyond a wall or a closed door: a cell's own
// squares and none outside it. With none free within three steps the named one is kept,
// shared with whoever stands there.
void give_way_if_taken(const Packet& pkt, Arrival& arrival);
// A square outside the destination gives way to the square nearest its start position (or
// the square the start position's search falls back on) that the player can stand on, a
// free one first (standing_room.h). False when the level has none.
bool settle_inside(const Packet& pkt, Arrival& arrival);

// The random squares tried around a team's bind point before the bind point itself.
constexpr int TEAM_RES_DRAWS = 100;
