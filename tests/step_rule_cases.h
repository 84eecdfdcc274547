#pragma once
// One table of steps onto a square, by its ground, the walker's statuses and what lies
// there, each with whether the step is taken. The client's tests run it through the
// client's walking (does it send the step?) and the server's through the move handler
// (does he stand there after it?): the two sides judge the ground by one rule, so every
// row must come out the same on both.
#include <ostream>
#include <string>

#include "world/levels/cmap.h"

namespace step_cases {

// Tiles of the bundled table (dat/mtiles.txt) by what they are to a walker.
constexpr int FLOOR = 46, STONE_WALL = 35, WATER = 39, SHALLOWS = 34;

// The walker's statuses, any together.
enum Status : unsigned {
  WALKER = 0,
  FLYING = 1,
  FLOATING = 2,
  MOUNTAIN_WALK = 4,
  PILOT = 8,
  PASSENGER = 16,
  DUNGEON_MASTER = 32,
  GHOST = 64,  // dead
};

// What lies on the square: each side puts it there as it knows it (the client as the
// object it is shown, the server as the feature or the item that shows so).
enum class Object { none, hidden_door, iron_gate };

struct StepCase {
  const char* name;
  int tile;
  unsigned statuses;
  Object object;
  bool continent;  // else a dungeon
  bool taken;
};

inline constexpr StepCase STEP_CASES[] = {
    {"Floor", FLOOR, WALKER, Object::none, false, true},
    {"StoneWall", STONE_WALL, WALKER, Object::none, false, false},
    {"Water", WATER, WALKER, Object::none, false, false},
    {"Shallows", SHALLOWS, WALKER, Object::none, false, true},
    {"DeepWater", TILE_DEEP_WATER, WALKER, Object::none, false, false},
    {"TheVoid", TILE_VOID, WALKER, Object::none, false, false},
    {"AMountain", TILE_MOUNTAIN, WALKER, Object::none, false, false},
    {"AMountainToAMountainWalker", TILE_MOUNTAIN, MOUNTAIN_WALK, Object::none, false, true},
    {"AWallToAMountainWalker", STONE_WALL, MOUNTAIN_WALK, Object::none, false, false},
    {"WaterFlying", WATER, FLYING, Object::none, false, true},
    {"TheVoidFlying", TILE_VOID, FLYING, Object::none, false, true},
    {"AWallFlying", STONE_WALL, FLYING, Object::none, false, false},
    {"AWallFlyingOverAContinent", STONE_WALL, FLYING, Object::none, true, true},
    {"AWallWalkingOnAContinent", STONE_WALL, WALKER, Object::none, true, false},
    {"WaterFloating", WATER, FLOATING, Object::none, false, true},
    {"DeepWaterFloating", TILE_DEEP_WATER, FLOATING, Object::none, false, true},
    {"FloorFloating", FLOOR, FLOATING, Object::none, false, false},
    {"AWallToADungeonMaster", STONE_WALL, DUNGEON_MASTER, Object::none, false, true},
    {"DeepWaterToADungeonMaster", TILE_DEEP_WATER, DUNGEON_MASTER, Object::none, false, true},
    {"AWallToAGhost", STONE_WALL, GHOST, Object::none, false, false},
    {"FloorToAGhost", FLOOR, GHOST, Object::none, false, true},
    {"AWallWithAHiddenDoor", STONE_WALL, WALKER, Object::hidden_door, false, true},
    {"AWallWithAnIronGate", STONE_WALL, WALKER, Object::iron_gate, false, true},
    {"TheSeaToAPilot", TILE_SEA, PILOT, Object::none, false, true},
    {"TheHighSeasToAPilot", TILE_DEEP_WATER, PILOT, Object::none, false, true},
    {"WaterToAPilot", WATER, PILOT, Object::none, false, false},
    {"FloorToAPilot", FLOOR, PILOT, Object::none, false, false},
    {"TheSeaToAPassenger", TILE_SEA, PASSENGER | FLOATING, Object::none, false, false},
    {"FloorToAPassenger", FLOOR, PASSENGER, Object::none, false, false},
};

inline std::string case_name(const StepCase& c) { return c.name; }
// How the test framework names a row in its messages.
inline void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

}  // namespace step_cases
