#pragma once
// The text form of a level: what a person writes and reviews instead of the binary level
// file. A header of keyword lines gives the number, name, size, type and the rest of the
// level file's header, the regions, hand-set under-tiles and furniture; a legend gives one
// character per tile number; the map block draws one character per cell, row by row.
//
//   # a comment (outside the map block)
//   level 1
//   name Riverford
//   size 4 3
//   type town                  continent, dungeon or town
//   music 2                    optional, 1 when absent
//   vis 1                      optional, 0 (a dark level) when absent
//   exit 0                     optional: the level reached by walking off it, 0 when absent
//   edges 249 249 0 0          optional: tiles beyond the north, south, east and west edges
//   region 1 0 0 3 2           value, then the inclusive corners x0 y0 x1 y1
//   override 2 1 46            x y under-tile
//   furniture 10e 1 1          item (its text form), x y
//   tile # 35 a stone wall     character, tile number, then any note
//   tile . 46 stone floor
//   map
//   ####
//   #..#
//   ####
//   end
//
// The text comes from outside the program (a file anybody may edit), so the reader takes
// nothing on trust: every number is read whole and range-checked, every row must have the
// level's width, and the first fault refuses the whole text with its line number.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "world/levels/cmap.h"

class Tiles;

struct LevelText {
  int level = -1;
  std::string name;
  int width = 0, height = 0;
  int type = INVALID_MAPTYPE;
  int music = 1;
  int vis = 0;
  int exitlvl = 0;
  std::array<int, 4> edges{};  // north, south, east, west; 0 = not set
  std::vector<MapRegion> regions;
  std::vector<TileOverride> overrides;
  std::vector<MapStaticItem> furniture;
  std::map<char, int> legend;     // character -> tile number
  std::vector<std::string> rows;  // `height` rows of `width` legend characters
};

// Static levels are numbered 0..299; higher numbers only exist as copies made at run time.
constexpr int LEVEL_TEXT_MAX_LEVEL = 299;

// Reads the text; false with `error` set to "line N: ..." on the first fault.
bool parse_level_text(std::string_view text, LevelText& out, std::string& error);

// The tile numbers of the legend and the edges that the tile table does not define, each
// once, in ascending order. A level file keeps such a number, but every reader replaces it
// with blank ground, so the built level would not be the one drawn.
std::vector<int> undefined_tiles(const LevelText& text, const Tiles& tiles);

// Fills `map` (size, tiles, header, regions, overrides, furniture) from a parsed text.
void build_level(const LevelText& text, CMap& map);

// The map block that draws `map` with the legend's characters ('?' for a tile the legend
// lacks), one row per line, each ending in '\n'. The inverse of the map block of a text.
std::string draw_rows(const CMap& map, const std::map<char, int>& legend);
