#pragma once
// The square a dungeon master's level and editing words work on: where he stands, on the
// loaded level of his map_level.
class Player;
class SMap;

struct DmSquare {
  Player& player;
  SMap* map = nullptr;  // null: his level is not loaded
  int x = 0, y = 0, level = -1;
};

DmSquare dm_square(Player& p);
