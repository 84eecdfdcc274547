// The generator of random levels: its parameters and brushes, the cave layout (a random
// walk from the centre to an edge) and the room layout (rooms joined in a ring by
// corridors). The draws of the random generator are made in a fixed order, so that a seed
// gives the same level every time.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/items/base_codes.h"
#include "common/log.h"
#include "common/strings.h"
#include "common/utils.h"
#include "world/levels/random_level.h"
#include "world/levels/smap.h"

// Shared by the whole program rather than kept per SMap; mk_random sets the first three from the
// tile-pair text, which has no place for door_tile.
int room_wall_tile = 101;
int room_floor_tile = 213;
int arch_tile = 181;
int door_tile = 110;

namespace {

constexpr int RANDOM_LEVEL_SIZE = 150;
constexpr int DEFAULT_FLOOR = 32, DEFAULT_WALL = 150;
// What a tile-pair text that stops early leaves in the room tiles.
constexpr int DEFAULT_ROOM_WALL = 113, DEFAULT_ROOM_FLOOR = 95, DEFAULT_ARCH = 181;
constexpr int CAVE_STAIRS_RADIUS = 15;
constexpr int CAVE_MARKER_EVERY = 100, CAVE_MARKER_AT = 5;
constexpr int LITTER_CHANCE = 100, LITTER_DRAW = 50;

// Rooms: how many attempts, their half sizes, where their centres may lie.
constexpr int ROOM_ATTEMPTS_MIN = 15, ROOM_ATTEMPTS_SPREAD = 10;
constexpr int ROOM_PLACE_TRIES = 100;
constexpr int ROOM_AREA_LIMIT = 80, ROOM_AREA_MARGIN = 10;
constexpr int ROOM_GAP = 2;  // free cells kept around a room

// Corridors.
enum Heading { NORTH = 1, EAST, SOUTH, WEST };
constexpr int CORRIDOR_MOVES = 499;
constexpr int CORRIDOR_EDGE_NEAR = 3, CORRIDOR_EDGE_FAR = 4;
constexpr int DOOR_NEAR_TARGET = 5;

void unit_step(int heading, int& dx, int& dy) {
  dx = heading == EAST ? 1 : heading == WEST ? -1 : 0;
  dy = heading == SOUTH ? 1 : heading == NORTH ? -1 : 0;
}

struct Room {
  int x, y, half;
};

}  // namespace

// Fills in the members first and lays the level out last, since the brushes read their tiles from
// them. The result is always 0: a bad tile text is only logged.
int SMap::mk_random(int number, int code, int up, int down, int type_, const std::string& tile_pairs,
                    const std::string& litter, int item_code) {
  TraceScope trace("SMap::mk_random");
  random_type = type_;
  level = number;
  level_up = up;
  level_down = down;
  const std::string pairs = tile_pairs.empty() ? server_config.get("randtilepairs") : tile_pairs;
  if (pairs.empty()) {
    wall_tile = DEFAULT_WALL;
    floor_tile = DEFAULT_FLOOR;
  } else {
    std::vector<int> tiles;
    if (!read_tile_list(pairs, tiles))
      writelog("random level %d: tile pairs [%s] read only up to a piece that is no map tile", number, pairs.c_str());
    // The text's order is floor, wall, room wall, room floor, arch. One that gives only 40 and 160
    // sets floor 40 and wall 160 and takes 113, 95 and 181 for the rest.
    const int defaults[5] = {DEFAULT_FLOOR, DEFAULT_WALL, DEFAULT_ROOM_WALL, DEFAULT_ROOM_FLOOR, DEFAULT_ARCH};
    auto pick = [&](size_t i) { return i < tiles.size() ? tiles[i] : defaults[i]; };
    floor_tile = pick(0);
    wall_tile = pick(1);
    room_wall_tile = pick(2);
    room_floor_tile = pick(3);
    arch_tile = pick(4);
  }
  trace.log("cnt=%d rand=%d level=%d level_up=%d level_down=%d wall=%d floor=%d", 0, -1, number, up, down, wall_tile,
            floor_tile);
  litter_tiles.clear();
  std::vector<std::string> pieces;
  split(litter, ",", pieces);
  for (const std::string& piece : pieces) {
    if (piece.empty()) continue;
    trace.log("found litter tile [%s]", piece.c_str());
    std::vector<int> tile;
    if (read_tile_list(piece, tile))
      litter_tiles.push_back(tile.front());
    else
      writelog("random level %d: litter [%s] skipped: no map tile", number, piece.c_str());
  }
  random_code = code;
  is_random = true;
  carve_count = 0;
  random_item_code = item_code;
  mk_random_layout();
  return 0;
}

void SMap::mk_random_layout() {
  TraceScope trace("SMap::mk_random");
  set_size(RANDOM_LEVEL_SIZE, RANDOM_LEVEL_SIZE, false);
  is_random = true;
  fill_with_wall(0);
  if (random_type == RT_CAVE || random_type == RT_MAZE)
    mk_caves();
  else
    mk_rooms();
}

void SMap::fill_with_wall(int region) {
  regions.clear();
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      tile_grid[x][y] = static_cast<uint16_t>(wall_tile);
      region_grid[x][y] = static_cast<uint16_t>(region);
    }
}

// Keeps a one-cell border: on a side of 150, 0 becomes 1 and 149 becomes 148. The lower bound
// wins, so a side of one cell still gives 1, off the map, which is why the brushes test on_map
// afterwards.
void SMap::clamp_inside(int& x, int& y) const {
  x = std::max(1, std::min(x, width - 2));
  y = std::max(1, std::min(y, height - 2));
}

// Plain floor replaces only wall or floor, so digging across a room floor, a door, litter or a
// marker leaves it; other tiles replace whatever is there. A position past the edge is pulled in,
// not dropped.
void SMap::put_tile(int x, int y, int t) {
  clamp_inside(x, y);
  if (!on_map(x, y)) return;
  const int here = tile_grid[x][y];
  if (here == wall_tile || here == floor_tile || t != floor_tile) tile_grid[x][y] = static_cast<uint16_t>(t);
}

void SMap::put_tile_on_wall(int x, int y, int t) {
  clamp_inside(x, y);
  if (!on_map(x, y)) return;
  const int here = tile_grid[x][y];
  if (here == wall_tile || here == room_wall_tile) tile_grid[x][y] = static_cast<uint16_t>(t);
}

// x and y move only after the edge test, so they end on the last cell inside, where the way down
// goes. Stairs are laid before trim_map shifts the cells; mark_stairs then finds them by tile, so
// their features get the final coordinates. place_random_contents comes last and uses up the
// markers.
void SMap::mk_caves() {
  int x = width / 2, y = height / 2;
  put_tile(x, y, floor_tile);
  const int start_x = x, start_y = y;
  for (;;) {
    int nx = x, ny = y;
    switch (xdy(1, 4)) {
      case 1: --ny; break;
      case 2: ++nx; break;
      case 3: ++ny; break;
      default: --nx; break;
    }
    if (!in_map(nx, ny)) break;
    x = nx;
    y = ny;
    carve(x, y);
  }
  place_up_stairs(start_x, start_y, CAVE_STAIRS_RADIUS);
  place_down_stairs(x, y, CAVE_STAIRS_RADIUS);
  int ox = 0, oy = 0;
  trim_map(ox, oy);
  mark_stairs();
  place_random_contents();
}

void SMap::carve(int x, int y) {
  ++carve_count;
  put_tile(x, y, floor_tile);
  if (int_rand(2) != 0) {
    put_tile(x + 1, y, floor_tile);
    put_tile(x, y + 1, floor_tile);
    put_tile(x + 1, y + 1, floor_tile);
  }
  if (int_rand(LITTER_CHANCE) == LITTER_DRAW && !litter_tiles.empty()) {
    const int t = litter_tiles[static_cast<size_t>(int_rand(static_cast<int>(litter_tiles.size())))];
    const int dy = int_rand(2);
    const int dx = int_rand(2);
    put_tile(x + dx, y + dy, t);
  }
  // Carve counts 5, 105, 205 and so on leave a marker. It is set last so that this step's floor or
  // litter cannot cover it.
  if (carve_count % CAVE_MARKER_EVERY == CAVE_MARKER_AT) put_tile(x, y, TILE_CONTENT_MARKER);
}

void SMap::mk_rooms() {
  const int attempts = int_rand(ROOM_ATTEMPTS_SPREAD) + ROOM_ATTEMPTS_MIN;
  std::vector<Room> rooms;
  int last_half = 0;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    // Half sizes of 3 to 5 by 3 or 4 make a room 7, 9 or 11 cells wide and 7 or 9 high, walls
    // included.
    const int hx = int_rand(3) + 3, hy = int_rand(2) + 3;
    last_half = std::min(hx, hy);
    int cx = 0, cy = 0;
    bool free_place = false;
    for (int tries = 0; tries < ROOM_PLACE_TRIES && !free_place; ++tries) {
      // On a level 150 wide the centre falls in 10 to 69; the widest room with its gap reaches 7
      // cells out, so the search starts no lower than cell 3.
      cx = int_rand(std::min(width, ROOM_AREA_LIMIT) - 2 * ROOM_AREA_MARGIN) + ROOM_AREA_MARGIN;
      cy = int_rand(std::min(height, ROOM_AREA_LIMIT) - 2 * ROOM_AREA_MARGIN) + ROOM_AREA_MARGIN;
      free_place = true;
      for (int x = cx - hx - ROOM_GAP; x <= cx + hx + ROOM_GAP && free_place; ++x)
        for (int y = cy - hy - ROOM_GAP; y <= cy + hy + ROOM_GAP; ++y)
          if (get_tile(x, y) == room_floor_tile) {
            free_place = false;
            break;
          }
    }
    // When all 100 tries failed, the last place is still drawn. Walls are not put over room floor,
    // so overlapping rooms open into each other. Such a room is not recorded and gets no corridor
    // of its own.
    bool overlaps = false;
    for (int x = cx - hx; x <= cx + hx; ++x)
      for (int y = cy - hy; y <= cy + hy; ++y) {
        const bool border = x == cx - hx || x == cx + hx || y == cy - hy || y == cy + hy;
        if (!border)
          put_tile(x, y, room_floor_tile);
        else if (get_tile(x, y) == room_floor_tile)
          overlaps = true;
        else
          put_tile(x, y, room_wall_tile);
      }
    if (free_place && !overlaps) rooms.push_back({cx, cy, last_half});
  }
  // The rooms form a ring: each to the next, the last back to the first.
  for (size_t i = 0; i < rooms.size(); ++i) {
    // Three rooms give 0 to 1, 1 to 2 and 2 to 0. A lone room leads to itself, and dig_corridor
    // returns at once.
    const Room& next = rooms[(i + 1) % rooms.size()];
    dig_corridor(rooms[i].x, rooms[i].y, next.x, next.y);
  }
  // The first attempt finds the level empty, so there is a room, unless the table's tiles
  // make every room look taken (a floor tile that is the empty tile): then no stairs.
  if (!rooms.empty()) {
    place_up_stairs(rooms.front().x, rooms.front().y, last_half);
    place_down_stairs(rooms.back().x, rooms.back().y, last_half);
  }
  int ox = 0, oy = 0;
  trim_map(ox, oy);
  // The rooms still hold coordinates from before the trim: with ox 12, a centre at 30 is now at
  // 18. A centre that stairs took gets neither chest nor spawner here.
  for (const Room& room : rooms) {
    const int x = room.x - ox, y = room.y - oy;
    if (get_tile(x, y) != room_floor_tile || !on_map(x, y)) continue;
    add_item(x, y, 1, Item(BASE_CHEST_FURNITURE), true, 0, "");
    set_as_furniture(x, y);
    if (random_code != 0) {
      spawners.add(random_code < 512 ? 1 : 0, random_code, 3, level, xdy(2, 2), 0, x, y, room.half, 0, "");
      add_feat(x, y, SPAWNER, 0, 0, 0, Item(0), "");
    }
  }
  mark_stairs();
  place_random_contents();
}

// Goes along x first: from (20, 30) to (40, 50) with no further walls in the way, east to x 40,
// then south. The first room wall ahead gets a door; at a later one the corridor turns and follows
// it.
void SMap::dig_corridor(int x1, int y1, int x2, int y2) {
  int x = x1, y = y1;
  int heading = x2 > x1 ? EAST : x2 < x1 ? WEST : y2 > y1 ? SOUTH : NORTH;
  bool door = false, following = false;
  int followed = heading;
  // The cap stops a corridor that circles without arriving; what it has dug stays.
  for (int moves = 1; moves <= CORRIDOR_MOVES; ++moves) {
    int dx = 0, dy = 0;
    unit_step(heading, dx, dy);
    if (x == x2 && y == y2) return;
    bool turn = false;
    if (!following) {
      turn = (heading == EAST && x >= x2) || (heading == WEST && x <= x2) || (heading == SOUTH && y >= y2) ||
             (heading == NORTH && y <= y2);
    }
    if (get_tile(x + dx, y + dy) == room_wall_tile && on_map(x + dx, y + dy)) {
      if (!door) {
        set_tile(x + dx, y + dy, door_tile);
        door = true;
        dx *= 2;  // through the door
        dy *= 2;
      } else {
        if ((y == y2 && std::abs(x - x2) < DOOR_NEAR_TARGET) || (x == x2 && std::abs(y - y2) < DOOR_NEAR_TARGET))
          return;
        turn = true;
        following = true;
        followed = heading;
      }
    }
    if (x < CORRIDOR_EDGE_NEAR || x >= width - CORRIDOR_EDGE_FAR || y < CORRIDOR_EDGE_NEAR ||
        y >= height - CORRIDOR_EDGE_FAR)
      turn = true;
    if (following) {
      int fx = 0, fy = 0;
      unit_step(followed, fx, fy);
      // Once the cell in the blocked direction is no longer room wall, the corridor has passed the
      // wall's end and turns toward the target again.
      if (get_tile(x + fx, y + fy) != room_wall_tile) {
        following = false;
        turn = true;
      }
    }
    // A turn swaps the axis and heads for the target; when already level with it, south or east is
    // taken. Recomputing the step also drops one doubled for a door.
    if (turn) {
      if (heading == EAST || heading == WEST)
        heading = y2 >= y ? SOUTH : NORTH;
      else
        heading = x2 >= x ? EAST : WEST;
      unit_step(heading, dx, dy);
    }
    x += dx;
    y += dy;
    // A turn can step onto a room wall that was not tested ahead; it is opened here, with an arch
    // in one draw of three.
    if (get_tile(x, y) == room_wall_tile && on_map(x, y))
      put_tile_on_wall(x, y, int_rand(3) == 1 ? arch_tile : door_tile);
    else
      put_tile(x, y, floor_tile);
  }
}
