// The bundled world's levels: every text level of game/levels is built into the run
// folder and loads silently, as the server loads it, as it is drawn; the feature and item
// files also pass the strict readers of level_files.h; the
// squares where players appear are free; every way out leads to a level that exists and
// back; every spawner names a monster that exists; the random level table and the
// merchants file name tiles, monsters, items and squares that exist; and the levels the
// world needs are there (a continent with the town on it, the town, a dungeon below it and
// a template for instances).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "common/items/base_codes.h"
#include "common/items/item.h"
#include "common/items/item_data.h"
#include "common/program.h"
#include "common/strings.h"
#include "level_files.h"
#include "rules/monster_ai.h"
#include "tests/levels/saved_level_table.h"
#include "tools/levels/level_text.h"
#include "world/creatures/monsters.h"
#include "world/levels/cmap.h"
#include "world/levels/level_table.h"
#include "world/levels/random_level.h"
#include "world/levels/smap.h"
#include "world/view/field_of_view.h"
#include "world_fixture.h"

namespace {

// Whether one of the world's scripts defines the function.
bool script_defines(const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(DREL_GAME_SOURCE_DIR "/scripts"))
    if (slurp(entry.path().string()).find("function " + name + "(") != std::string::npos) return true;
  return false;
}

constexpr int TILE_RUBBISH_BIN = 83;
constexpr int TILE_SIGNPOST = 103;
constexpr int TILE_STONE_WALL = 35, TILE_WOODEN_WALL = 36, TILE_ROAD = 41, TILE_OPEN_DOOR = 110;
constexpr int MAX_CHEST_QUALITY = 31;

// "lvlNNN.fea line L", the place a message points at.
std::string line_of(int level, const char* extension, int line) {
  return sprintf_to_string("lvl%03d.%s line %d", level, extension, line);
}

// A feature of a loaded level.
struct LevelFeature {
  int typ = -1, x = 0, y = 0, val = 0, dest_x = 0, dest_y = 0;
  std::string text;
};

struct Level {
  LevelText text;
  std::unique_ptr<SMap> map;  // loaded as the server loads it: level, feature and item files
  FeatureFile features;       // the feature file through the strict reader
  bool has_item_file = false;
  std::vector<ItemLine> items;  // the item file through the strict reader
  std::vector<std::string> bad_items;

  // The level's features of the type, cell by cell from the top row.
  std::vector<LevelFeature> of_type(int typ) const {
    std::vector<LevelFeature> out;
    for (const LevelFeature& f : all_features())
      if (f.typ == typ) out.push_back(f);
    return out;
  }
  std::vector<LevelFeature> all_features() const {
    std::vector<LevelFeature> out;
    if (!map) return out;
    for (int y = 0; y < map->height; ++y)
      for (int x = 0; x < map->width; ++x)
        if (const MapFeature* f = map->features.at(x, y))
          out.push_back({f->typ, x, y, f->val, f->dest_x, f->dest_y, f->text});
    return out;
  }
  bool has_furniture_at(int x, int y) const {
    return std::any_of(map->static_items.begin(), map->static_items.end(),
                       [&](const MapStaticItem& s) { return s.x == x && s.y == y; });
  }
  // A square a player can be put on: one the server lets a walker enter, dry, without
  // furniture and, in a town, not on the edge (every edge square of a town leads out of it).
  bool is_free(int x, int y) const {
    if (!map || !map->notblocked(x, y, Mover::walker) || map->is_wet(x, y) || has_furniture_at(x, y))
      return false;
    const bool edge = x == 0 || y == 0 || x == map->width - 1 || y == map->height - 1;
    return !(map->type == TOWNE && edge);
  }
};

// "level N at x,y", the place a message points at.
std::string cell_of(int level, int x, int y) { return sprintf_to_string("level %d at %d,%d", level, x, y); }

class WorldLevels : public WorldFolder {
 protected:
  void SetUp() override {
    WorldFolder::SetUp();
    load_tables();
    ASSERT_EQ(0, load_monster_bases_in(copy_));
    program_kind = PROGRAM_SERVER;  // the server's level folder, as the server reads it
    load_levels();
    std::vector<std::string> bad;
    ASSERT_TRUE(read_random_table("sdat/random.txt", random_, bad));
    EXPECT_EQ(std::vector<std::string>{}, bad) << "sdat/random.txt";
  }
  void TearDown() override {
    forget_monster_bases();
    WorldFolder::TearDown();
  }

  // Every text level of the sources, read, and its level, feature and item files as the
  // build and the world left them in the run folder.
  void load_levels() {
    for (const auto& entry : std::filesystem::directory_iterator(DREL_GAME_SOURCE_DIR "/levels")) {
      const std::string source = entry.path().string();
      Level level;
      std::string error;
      ASSERT_TRUE(parse_level_text(slurp(source), level.text, error)) << source << ": " << error;
      const int n = level.text.level;
      ASSERT_EQ(sprintf_to_string("lvl%03d.txt", n), entry.path().filename().string()) << source;
      level.map = std::make_unique<SMap>();
      ASSERT_EQ(0, level.map->load(n, false)) << "level " << n;
      EXPECT_EQ(0, level.map->load_features()) << "level " << n;
      EXPECT_EQ(0, level.map->load_items()) << "level " << n;
      level.features = read_feature_file(sprintf_to_string("smaps/lvl%03d.fea", n));
      level.has_item_file = read_item_file(sprintf_to_string("smaps/lvl%03d.itm", n), level.items, level.bad_items);
      levels_.emplace(n, std::move(level));
    }
    ASSERT_FALSE(levels_.empty());
  }

  const Level& level(int n) const {
    static const Level none;
    auto it = levels_.find(n);
    return it == levels_.end() ? none : it->second;
  }
  const RandomTableLine* random_level(int n) const {
    for (const RandomTableLine& r : random_)
      if (r.lvl == n) return &r;
    return nullptr;
  }
  bool level_exists(int n) const { return levels_.count(n) != 0 || random_level(n) != nullptr; }
  // Whether level `to` has a way back to `from`: stairs whose value is `from` (where the
  // server puts a player who comes from there; who comes from a copy of template `from`
  // arrives at the stairs into the copies, of value -`from`), or a start position for `from`.
  bool has_way_back(int to, int from) const {
    if (const RandomTableLine* r = random_level(to)) return r->up == from || r->down == from;
    for (const LevelFeature& f : level(to).all_features()) {
      if (f.typ == FEA_LV_CHANGE && std::abs(f.val) == from) return true;
      if (f.typ == FEA_START_POSITION && f.val == from) return true;
    }
    return false;
  }
  bool monster_or_family_exists(unsigned code) const {
    return code < 0x200 ? monsters.get_rand_code_from_family(static_cast<int>(code)) != -1
                        : monsters.is_valid_base(static_cast<int>(code));
  }
  bool tile_list_is_defined(const std::string& list, size_t expected) const {
    std::vector<std::string> pieces;
    split(list, ",", pieces);
    if (expected != 0 && pieces.size() != expected) return false;
    for (const std::string& p : pieces) {
      int n = 0;
      if (!parse_strict_int(p, n) || int_to_str(n) != p || !tiledata.is_valid_map_tile(static_cast<unsigned>(n)))
        return false;
    }
    return true;
  }

  TempDir copy_;
  std::map<int, Level> levels_;
  std::vector<RandomTableLine> random_;
};

TEST_F(WorldLevels, EveryTextLevelIsBuiltAndLoadsSilentlyAsDrawn) {
  for (const auto& [n, l] : levels_) {
    std::string rows;
    for (const std::string& r : l.text.rows) rows += r + "\n";
    EXPECT_EQ(rows, draw_rows(*l.map, l.text.legend)) << "level " << n;
    EXPECT_EQ(l.text.name, l.map->name) << "level " << n;
    EXPECT_EQ(l.text.type, l.map->type) << "level " << n;
    EXPECT_EQ(l.text.exitlvl, l.map->exitlvl) << "level " << n;
    EXPECT_EQ(l.text.regions.size(), l.map->regions.size()) << "level " << n;
    EXPECT_EQ(l.text.furniture.size(), l.map->static_items.size()) << "level " << n;
    for (const MapStaticItem& s : l.map->static_items) {
      EXPECT_TRUE(wl.is_legit(s.item)) << "level " << n << ": furniture " << s.item.str();
      EXPECT_TRUE(l.map->CMap::notblocked(s.x, s.y, false)) << "level " << n << ": furniture on a blocked square";
      EXPECT_TRUE(l.map->is_furniture(s.x, s.y)) << cell_of(n, s.x, s.y) << ": the furniture lies on its pile";
    }
  }
  // A level file the sources no longer make would still be loaded by the server.
  for (const auto& entry : std::filesystem::directory_iterator("smaps")) {
    if (entry.path().extension() != ".map") continue;
    const int n = std::atoi(entry.path().stem().string().substr(3).c_str());
    EXPECT_TRUE(levels_.count(n)) << entry.path() << " has no text level";
  }
  // Loading the levels, their features and their items said nothing.
  EXPECT_EQ("", loader_output());
}

TEST_F(WorldLevels, FeatureAndItemFilesReadCleanly) {
  for (const auto& [n, l] : levels_) {
    // The strict readers: every line is read whole, in the form the writers write.
    EXPECT_TRUE(l.features.opened) << "level " << n << " has no feature file";
    EXPECT_EQ(std::vector<std::string>{}, l.features.bad_lines) << sprintf_to_string("lvl%03d.fea", n);
    std::set<std::pair<int, int>> taken;
    for (const FeatureLine& f : l.features.features) {
      EXPECT_TRUE(l.map->on_map(f.x, f.y)) << line_of(n, "fea", f.line);
      // Spawners have lines of their own; a quest goal is never saved.
      EXPECT_TRUE(f.typ >= 0 && f.typ < FEA_COUNT && f.typ != FEA_SPAWNER && f.typ != 8)
          << line_of(n, "fea", f.line);
      EXPECT_TRUE(taken.insert({f.x, f.y}).second) << line_of(n, "fea", f.line) << ": a second feature";
    }
    // The level as loaded holds each of them.
    EXPECT_EQ(l.features.features.size(), l.all_features().size()) << "level " << n;
    EXPECT_EQ(l.features.spawners.size(), l.map->spawners.list.size() + l.map->basic_npc_lines.size())
        << "level " << n;
    for (const LevelFeature& f : l.of_type(FEA_SIGN)) {
      EXPECT_EQ(TILE_SIGNPOST, l.map->get_tile(f.x, f.y)) << cell_of(n, f.x, f.y);
      EXPECT_FALSE(f.text.empty()) << cell_of(n, f.x, f.y);
    }

    EXPECT_TRUE(l.has_item_file) << "level " << n << " has no item file";
    EXPECT_EQ(std::vector<std::string>{}, l.bad_items) << sprintf_to_string("lvl%03d.itm", n);
    const int level = n;  // clang 14 cannot capture a structured binding in a lambda
    const bool is_template = std::any_of(levels_.begin(), levels_.end(), [&](const auto& other) {
      const auto stairs = other.second.of_type(FEA_LV_CHANGE);
      return std::any_of(stairs.begin(), stairs.end(), [&](const LevelFeature& f) { return f.val == -level; });
    });
    for (const ItemLine& i : l.items) {
      const Item item(i.item);
      const int base = static_cast<int>(item.code & 0xFFF);
      EXPECT_EQ(8u, i.item.substr(0, i.item.find('.')).size())
          << line_of(n, "itm", i.line) << ": the writer pads the code to eight digits";
      EXPECT_TRUE(wl.is_legit(item)) << line_of(n, "itm", i.line);
      EXPECT_GE(i.qty, 1) << line_of(n, "itm", i.line);
      // Items the reader drops: ore, the flag game's items, the plain portal, and gold on
      // the copies of a template.
      for (int dropped : {370, 295, 378, 379}) EXPECT_NE(dropped, base) << line_of(n, "itm", i.line);
      EXPECT_FALSE(item.code == 294 && item.ext == 0) << line_of(n, "itm", i.line);
      if (is_template) {
        EXPECT_NE(256, base) << line_of(n, "itm", i.line);
      }
      // The loaded level holds the item in that cell's pile, on a square one can walk to.
      EXPECT_TRUE(l.map->search_pile(i.x, i.y, item, false)) << line_of(n, "itm", i.line);
      EXPECT_TRUE(l.map->CMap::notblocked(i.x, i.y, false)) << line_of(n, "itm", i.line);
    }
  }
}

TEST_F(WorldLevels, SquaresWherePlayersAppearOrStandAreFree) {
  for (const auto& [n, l] : levels_) {
    for (const LevelFeature& f : l.all_features()) {
      switch (f.typ) {
        case FEA_START_POSITION:
        case FEA_BIND:
        case FEA_RES_SQUARE:
        case FEA_SHRINE:
        case FEA_JAIL:
        case FEA_PLAYER_MERCHANT_SPOT:
        case FEA_LV_CHANGE:  // the way back from the level it leads to arrives here
          EXPECT_TRUE(l.is_free(f.x, f.y)) << cell_of(n, f.x, f.y) << ": feature " << f.typ;
          break;
        case FEA_HOOK:
          // What hangs on a hook may fill its square (a trophy is furniture); the square
          // itself is floor.
          EXPECT_TRUE(l.map->CMap::notblocked(f.x, f.y, false) && !l.map->is_wet(f.x, f.y)) << cell_of(n, f.x, f.y);
          break;
        default: break;
      }
      if (f.typ == FEA_LV_CHANGE && l.map->type != CONTINENT) {
        const int tile = l.map->get_tile(f.x, f.y);
        EXPECT_TRUE(tile == TILE_STAIRS_DOWN || tile == TILE_STAIRS_UP) << cell_of(n, f.x, f.y);
      }
    }
    // Where the server puts a player who comes to the level or returns to it.
    int x = 0, y = 0;
    if (l.map->find_start_position(x, y, -1, 0) == 0) {
      EXPECT_TRUE(l.is_free(x, y)) << cell_of(n, x, y) << ": start position";
    }
    if (l.map->find_bind_point(x, y, 0) == 0) {
      EXPECT_TRUE(l.is_free(x, y)) << cell_of(n, x, y) << ": bind point";
    }
    // Stairs drawn without a feature lead nowhere.
    for (int x = 0; x < l.map->width; ++x)
      for (int y = 0; y < l.map->height; ++y) {
        const int tile = l.map->get_tile(x, y);
        if (tile != TILE_STAIRS_DOWN && tile != TILE_STAIRS_UP) continue;
        EXPECT_EQ(FEA_LV_CHANGE, l.map->get_feat_typ(x, y)) << "level " << n << ": stairs at " << x << "," << y
                                                            << " without a feature";
      }
  }
}

TEST_F(WorldLevels, EveryWayOutLeadsToALevelThatExistsAndBack) {
  for (const auto& [n, l] : levels_) {
    for (const LevelFeature& f : l.all_features()) {
      const std::string where = cell_of(n, f.x, f.y);
      int dest;
      switch (f.typ) {
        case FEA_LV_CHANGE: dest = f.val; break;
        case FEA_LV_CHG_XY: dest = f.val == -1 ? n : f.val; break;
        case FEA_PORTAL: dest = f.val; break;
        case FEA_TRAPDOOR: dest = f.val > 0 ? f.val : n; break;
        case FEA_EXIT: dest = f.val == -1 ? l.map->exitlvl : f.val; break;
        default: continue;
      }
      const int target = std::abs(dest);
      EXPECT_TRUE(level_exists(target)) << where << ": level " << target;
      if ((f.typ == FEA_LV_CHANGE || f.typ == FEA_EXIT) && target != n) {
        // A negative value makes a copy of a template level, entered at its way back.
        EXPECT_TRUE(dest > 0 || levels_.count(target)) << where << ": a template must be a level file";
        EXPECT_TRUE(has_way_back(target, n)) << where << ": level " << target << " has no way back to " << n;
      }
      if (f.typ == FEA_LV_CHG_XY || f.typ == FEA_PORTAL || (f.typ == FEA_TRAPDOOR && f.val > 0)) {
        EXPECT_TRUE(level(target).is_free(f.dest_x, f.dest_y)) << where << ": arrival square";
      }
    }
    // Every edge square of a town leads to its exit level.
    if (l.map->type == TOWNE) {
      EXPECT_TRUE(level_exists(l.map->exitlvl)) << "level " << n << ": exit level " << l.map->exitlvl;
      EXPECT_TRUE(has_way_back(l.map->exitlvl, n)) << "level " << n << ": its exit level has no way in";
    }
  }
  for (const RandomTableLine& r : random_) {
    for (int to : {r.up, r.down}) {
      if (to < 0) continue;
      EXPECT_TRUE(level_exists(to)) << "sdat/random.txt line " << r.line << ": level " << to;
      EXPECT_TRUE(has_way_back(to, r.lvl)) << "sdat/random.txt line " << r.line << ": level " << to;
    }
  }
}

TEST_F(WorldLevels, EverySpawnerNamesAMonsterThatExists) {
  for (const auto& [n, l] : levels_) {
    for (const Spawner& s : l.map->spawners.list) {
      const std::string where = cell_of(n, s.x, s.y);
      EXPECT_TRUE(l.is_free(s.x, s.y)) << where << ": the spawner's square";
      EXPECT_FALSE(s.disabled) << where;
      EXPECT_EQ(n, s.sp_map_level) << where;
      if (!s.script.empty()) EXPECT_TRUE(script_defines(s.script)) << where << ": " << s.script << " is written nowhere";
      EXPECT_GE(s.sp_max, 1) << where;
      EXPECT_GE(s.sp_rate, 0) << where;
      switch (s.sp_type) {
        case SPAWN_MONSTER: EXPECT_TRUE(monsters.is_valid_base(s.sp_code)) << where; break;
        case SPAWN_FAMILY: EXPECT_NE(-1, monsters.get_rand_code_from_family(s.sp_code)) << where; break;
        case SPAWN_ITEM:
          EXPECT_TRUE(s.sp_code >= 0 && s.sp_code <= MAX_CHEST_QUALITY) << where << ": chest quality";
          break;
        default: ADD_FAILURE() << where << ": spawner kind " << s.sp_type;
      }
    }
    // Talking characters: "npc|name|reply".
    for (const SpawnerLine& s : l.map->basic_npc_lines) {
      const std::string where = cell_of(n, s.x, s.y);
      EXPECT_TRUE(l.is_free(s.x, s.y)) << where << ": the character's square";
      std::vector<std::string> parts;
      split(s.script, "|", parts);
      EXPECT_TRUE(monsters.is_valid_base(s.code)) << where;
      ASSERT_GE(parts.size(), 2u) << where;
      EXPECT_FALSE(trim2(parts[1]).empty()) << where << ": a character needs a name";
    }
  }
  // A spawner of a monster that does not exist would have said "spawner disabled".
  EXPECT_EQ("", loader_output());
}

TEST_F(WorldLevels, HoldsTheLevelsTheWorldNeeds) {
  // The continent, with the town on it.
  const int continent = server_config.get_int("continent_level");
  ASSERT_TRUE(levels_.count(continent));
  const Level& land = level(continent);
  EXPECT_EQ(CONTINENT, land.map->type);  // a continent wraps east-west
  EXPECT_TRUE(land.map->never_unload) << "the server keeps a continent loaded";
  bool seam = false;  // somewhere one can walk from the east edge onto the west edge
  for (int y = 0; y < land.map->height; ++y)
    seam = seam || (land.is_free(0, y) && land.is_free(land.map->width - 1, y));
  EXPECT_TRUE(seam) << "nobody can cross where east meets west";

  // The town where new characters start (the way into it: the test below).
  const int town_number = server_config.get_int("start_level");
  const Level& town = level(town_number);
  ASSERT_TRUE(town.map);
  ASSERT_EQ(TOWNE, town.map->type);
  for (int typ : {FEA_START_POSITION, FEA_BIND, FEA_SHRINE, FEA_HOOK, FEA_JAIL})
    EXPECT_FALSE(town.of_type(typ).empty()) << "the town lacks a feature of type " << typ;
  EXPECT_GE(town.of_type(FEA_SIGN).size(), 2u);
  EXPECT_TRUE(town.map->is_bindable());
  bool bin = false;
  for (int x = 0; x < town.map->width; ++x)
    for (int y = 0; y < town.map->height; ++y) bin = bin || town.map->get_tile(x, y) == TILE_RUBBISH_BIN;
  EXPECT_TRUE(bin) << "the town has no rubbish bin";

  // The dungeon below the town, with its spawners and its stairs back up.
  int dungeon = -1;
  for (const LevelFeature& f : town.of_type(FEA_LV_CHANGE))
    if (town.map->get_tile(f.x, f.y) == TILE_STAIRS_DOWN && f.val > 0) dungeon = f.val;
  ASSERT_TRUE(levels_.count(dungeon)) << "the town has no stairs down to a level of its own";
  EXPECT_EQ(DUNGEON, level(dungeon).map->type);
  EXPECT_FALSE(level(dungeon).map->spawners.list.empty());
  EXPECT_TRUE(has_way_back(dungeon, town_number));

  // A template level for instances: stairs with a negative value lead to copies of it.
  bool instance_stairs = false;
  for (const auto& [n, l] : levels_)
    for (const LevelFeature& f : l.of_type(FEA_LV_CHANGE)) instance_stairs = instance_stairs || f.val < 0;
  EXPECT_TRUE(instance_stairs) << "no level leads to an instance";

  // A random level of each layout: caves (1 or 2) and rooms (any other).
  EXPECT_TRUE(std::any_of(random_.begin(), random_.end(), [](const RandomTableLine& r) { return r.type == 1 || r.type == 2; }));
  EXPECT_TRUE(std::any_of(random_.begin(), random_.end(), [](const RandomTableLine& r) { return r.type != 1 && r.type != 2; }));
}

// The town where new characters start, on the continent as a player outside sees it: the
// block its stone wall encloses is drawn as it is (the client draws a square of another
// region than the player's as the level's corner, which here is the high seas), made of
// walls, roofs and streets, and its gate is an open door in the wall. Nobody walks into
// the block: a step onto the gate takes him into the town, and who leaves the town comes
// out beside the gate.
TEST_F(WorldLevels, TheTownOnTheContinentReadsAsATownAndItsGateLeadsIn) {
  const int continent = server_config.get_int("continent_level"), town = server_config.get_int("start_level");
  const Level& land = level(continent);
  ASSERT_TRUE(land.map);
  const SMap& map = *land.map;
  // The block: the box around the town wall, the continent's only stone wall.
  int x0 = map.width, y0 = map.height, x1 = -1, y1 = -1;
  for (int y = 0; y < map.height; ++y)
    for (int x = 0; x < map.width; ++x)
      if (map.get_tile(x, y) == TILE_STONE_WALL) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  ASSERT_LE(x0, x1) << "no town wall on the continent";
  const auto in_block = [&](int x, int y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
  // Where who leaves the town comes out: the start position for those from it.
  const auto starts = land.of_type(FEA_START_POSITION);
  const auto out = std::find_if(starts.begin(), starts.end(), [&](const LevelFeature& f) { return f.val == town; });
  ASSERT_NE(starts.end(), out) << "no square where who leaves the town comes out";
  EXPECT_FALSE(in_block(out->x, out->y));

  const std::set<int> town_tiles = {TILE_STONE_WALL, TILE_WOODEN_WALL, TILE_ROAD, TILE_OPEN_DOOR};
  int roofs = 0, streets = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const int tile = map.get_tile(x, y);
      EXPECT_TRUE(town_tiles.count(tile)) << cell_of(continent, x, y) << ": tile " << tile;
      roofs += tile == TILE_WOODEN_WALL;
      streets += tile == TILE_ROAD;
    }
  EXPECT_GT(roofs, 0);
  EXPECT_GT(streets, 0);
  // Every square a player may stand on and see the block from shares its region.
  const int block_region = map.get_region(x0, y0);
  for (int y = y0 - VIEW_RADIUS; y <= y1 + VIEW_RADIUS; ++y)
    for (int x = x0 - VIEW_RADIUS; x <= x1 + VIEW_RADIUS; ++x) {
      const bool inside = in_block(x, y);
      if (!map.on_map(x, y) || (!inside && !land.is_free(x, y))) continue;
      EXPECT_EQ(block_region, map.get_region(x, y))
          << cell_of(continent, x, y) << (inside ? ": the block's own regions differ" : ": the block is hidden from here");
    }

  // The gate: exits into the town on the wall, drawn as an open door, one step from where
  // who leaves the town comes out.
  std::set<std::pair<int, int>> gate;
  for (const LevelFeature& f : land.of_type(FEA_EXIT)) {
    if ((f.val == -1 ? map.exitlvl : f.val) != town) continue;
    gate.insert({f.x, f.y});
    EXPECT_TRUE(in_block(f.x, f.y) && (f.x == x0 || f.x == x1 || f.y == y0 || f.y == y1))
        << cell_of(continent, f.x, f.y) << ": the gate is not in the wall";
    EXPECT_EQ(TILE_OPEN_DOOR, map.get_tile(f.x, f.y)) << cell_of(continent, f.x, f.y);
    EXPECT_TRUE(map.notblocked(f.x, f.y, Mover::walker)) << cell_of(continent, f.x, f.y);
  }
  ASSERT_FALSE(gate.empty()) << "no way from the continent into the town";
  EXPECT_TRUE(std::any_of(gate.begin(), gate.end(), [&](const auto& g) {
    return std::max(std::abs(g.first - out->x), std::abs(g.second - out->y)) == 1;
  })) << "the gate is not a step from where who leaves the town comes out";
  EXPECT_TRUE(has_way_back(town, continent)) << "the town has no square for who comes in";

  // Walking from there, never onto the gate (a step onto it leaves the level), reaches no
  // square of the block.
  std::set<std::pair<int, int>> reached = {{out->x, out->y}};
  std::vector<std::pair<int, int>> queue = {{out->x, out->y}};
  for (size_t head = 0; head < queue.size(); ++head)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int x = queue[head].first + dx;
        const int y = queue[head].second + dy;
        map.wrap_x(x);
        if (!map.on_map(x, y) || gate.count({x, y}) || !map.notblocked(x, y, Mover::walker) || !reached.insert({x, y}).second)
          continue;
        EXPECT_FALSE(in_block(x, y)) << cell_of(continent, x, y) << " is walked into from outside";
        queue.emplace_back(x, y);
      }
}

TEST_F(WorldLevels, ConfiguredLevelsAndSquaresExist) {
  for (const char* key : {"start_level", "reset_level", "default_bind_level", "default_vampire_bind_level",
                          "default_tp_level", "midnight_tp", "continent_level"})
    EXPECT_TRUE(levels_.count(server_config.get_int(key))) << key;
  // Players return to the bind point of a bind level: a bind point of value 0 or a
  // resurrection square.
  for (const char* key : {"reset_level", "default_bind_level", "default_vampire_bind_level", "default_tp_level"}) {
    const Level& l = level(server_config.get_int(key));
    ASSERT_TRUE(l.map) << key;
    int x = 0, y = 0;
    EXPECT_EQ(0, l.map->find_bind_point(x, y, 0)) << key << " names a level without a bind point";
    EXPECT_TRUE(l.is_free(x, y)) << key;
  }
  // A town portal lands within two squares of the town's portal area.
  const Level& town = level(server_config.get_int("default_tp_level"));
  int px = 0, py = 0, lx = 0, ly = 0;
  town.map->get_portal_area(px, py);
  EXPECT_EQ(0, town.map->get_free_area_xy(lx, ly, Mover::walker, px, py, 2, false)) << "no room for town portals";
  std::vector<std::string> jail;
  split(server_config.get("jail"), ",", jail);
  ASSERT_EQ(3u, jail.size());
  const Level& prison = level(std::atoi(jail[2].c_str()));
  ASSERT_TRUE(prison.map);
  const int x = std::atoi(jail[0].c_str()), y = std::atoi(jail[1].c_str());
  EXPECT_TRUE(prison.is_free(x, y)) << "the jail square";
  EXPECT_EQ(FEA_JAIL, prison.map->get_feat_typ(x, y));
}

TEST_F(WorldLevels, RandomLevelsNameTilesMonstersAndLevelsThatExist) {
  ASSERT_FALSE(random_.empty());
  std::set<int> numbers;
  for (const RandomTableLine& r : random_) {
    const std::string where = sprintf_to_string("sdat/random.txt line %d", r.line);
    EXPECT_TRUE(numbers.insert(r.lvl).second) << where << ": level " << r.lvl << " twice";
    EXPECT_TRUE(r.lvl >= 0 && r.lvl <= LEVEL_TEXT_MAX_LEVEL) << where;
    // A level file of the same number would be read instead, and the line never used.
    EXPECT_FALSE(levels_.count(r.lvl)) << where;
    EXPECT_TRUE(tile_list_is_defined(r.tile_pairs, 5)) << where << ": ts=" << r.tile_pairs;
    EXPECT_TRUE(tile_list_is_defined(r.litter, 0)) << where << ": l=" << r.litter;
    EXPECT_TRUE(r.code == 0 || monster_or_family_exists(r.code)) << where << ": c=" << std::hex << r.code;
    EXPECT_TRUE(r.item_code >= 0 && r.item_code <= MAX_CHEST_QUALITY) << where << ": q=" << r.item_code;
  }
  // The tiles and furniture the generator puts down besides those of the table.
  for (int tile : {TILE_STAIRS_DOWN, TILE_STAIRS_UP, door_tile})
    EXPECT_TRUE(tiledata.is_valid_map_tile(static_cast<unsigned>(tile))) << tile;
  for (int item : {0x10E, 0x111}) EXPECT_TRUE(wl.is_legit(Item(item))) << std::hex << item;

  // Each line builds its level, in a copy of the run folder's level side (the builder
  // writes the level's files).
  TempDir copy;
  for (const char* part : {"sdat", "smaps"})
    std::filesystem::copy(part, copy.file(part), std::filesystem::copy_options::recursive);
  std::filesystem::copy_file("server.cfg", copy.file("server.cfg"));
  std::filesystem::current_path(copy.path());
  SavedLevelTable table;
  for (const RandomTableLine& r : random_) {
    const std::string where = sprintf_to_string("sdat/random.txt line %d", r.line);
    ASSERT_EQ(0, load_random_level(r.lvl)) << where;
    const SMap* map = get_loaded_map(r.lvl);
    ASSERT_NE(nullptr, map) << where;
    for (const char* ext : {"map", "fea", "itm"})
      EXPECT_TRUE(std::filesystem::exists(sprintf_to_string("smaps/rlvl%03d.%s", r.lvl, ext))) << where;
    int x = 0, y = 0;
    if (r.up >= 0) {
      EXPECT_EQ(0, map->get_xy_for_feature(LV_CHANGE, r.up, x, y)) << where << ": stairs up";
    }
    if (r.down >= 0) {
      EXPECT_EQ(0, map->get_xy_for_feature(LV_CHANGE, r.down, x, y)) << where << ": stairs down";
    }
    EXPECT_EQ(r.type == 1, map->get_feat_text(0, 0) == "mine") << where;
    for (const Spawner& s : map->spawners.list) EXPECT_FALSE(s.disabled) << where;
  }
  EXPECT_EQ("", loader_output());
}

TEST_F(WorldLevels, MerchantsStandOnFreeSquaresOfTheLevels) {
  std::vector<std::pair<int, std::vector<std::string>>> lines;
  ASSERT_TRUE(read_tab_lines("sdat/merchants.txt", lines));
  std::set<char> kinds;
  std::set<std::tuple<int, int, int>> places;
  for (const auto& [line, f] : lines) {
    const std::string where = sprintf_to_string("sdat/merchants.txt line %d", line);
    ASSERT_GE(f.size(), 10u) << where;
    const int x = std::atoi(f[0].c_str()), y = std::atoi(f[1].c_str()), n = std::atoi(f[2].c_str());
    ASSERT_TRUE(levels_.count(n)) << where << ": level " << n;
    EXPECT_TRUE(level(n).is_free(x, y)) << where << ": " << x << "," << y;
    EXPECT_TRUE(places.insert({x, y, n}).second) << where << ": a second merchant on the square";
    const int body = static_cast<int>(parse_hex(f[3]));
    EXPECT_TRUE(body == 0 || monsters.is_valid_base(body)) << where << ": body " << f[3];
    EXPECT_FALSE(trim2(f[4]).empty()) << where << ": name";
    ASSERT_FALSE(f[5].empty()) << where << ": kind";
    kinds.insert(f[5][0]);
    EXPECT_TRUE(wl.is_legit(Item(f[9]))) << where << ": currency " << f[9];
    if (f.size() < 11 || f[10].rfind("script", 0) == 0) continue;
    std::vector<std::string> stock;
    split(trim2(f[10]), ":", stock);
    for (const std::string& entry : stock) {
      std::vector<std::string> parts;
      split(trim2(entry), "@", parts);
      EXPECT_TRUE(wl.is_legit(Item(parts[0]))) << where << ": stock " << entry;
      // Healing and identification are charged at the price of their item, whatever the
      // list says: the list must say that price.
      const Item goods(parts[0]);
      if (parts.size() == 2 && (goods == Item(BASE_HEALING) || goods == Item(BASE_IDENTIFICATION)))
        EXPECT_EQ(wl.get_buy_price(goods), std::atoi(parts[1].c_str())) << where << ": " << entry;
    }
    // A trainer teaches what its first entry, a lesson (base 140), names.
    if (f[5][0] == 'T') {
      EXPECT_EQ(0x140u, Item(stock.front().substr(0, stock.front().find('@'))).code & 0xFFF) << where;
    }
  }
  EXPECT_TRUE(kinds.count('B')) << "no banker";
  EXPECT_TRUE(kinds.count('T')) << "no trainer";
  EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](char k) { return k != 'B' && k != 'T'; })) << "no shop";
}

// What a quest file says of places: where its giver stands, its goal's square (a walk's
// square, a kill's spawn) and where its item lies; -1 where the quest has none.
struct QuestPlaces {
  std::string text;  // the whole file
  int giver_x = -1, giver_y = -1, giver_level = -1;
  int goal_x = -1, goal_y = -1, goal_level = -1;
  int item_x = -1, item_y = -1, item_level = -1;
};

QuestPlaces read_quest_places(const std::string& path) {
  QuestPlaces q;
  q.text = slurp(path);
  std::istringstream in(q.text);
  unsigned code = 0;
  for (std::string line; std::getline(in, line);) {
    std::sscanf(line.c_str(), "loc %d %d %d", &q.giver_x, &q.giver_y, &q.giver_level);
    std::sscanf(line.c_str(), "goal goto %d %d %d", &q.goal_x, &q.goal_y, &q.goal_level);
    std::sscanf(line.c_str(), "goal kill %d %d %d", &q.goal_x, &q.goal_y, &q.goal_level);
    std::sscanf(line.c_str(), "additm %x %d %d %d", &code, &q.item_x, &q.item_y, &q.item_level);
  }
  return q;
}

constexpr int TILE_WATER = 39, TILE_ALTAR = 56, TILE_BARE_DIRT = 32;

// Every bundled quest names a place a player can recognise, and what it asks of him is
// there: the candles beside the altar, the field of bare earth by its signpost, the locket
// on the pond's west shore, the poacher by the town's south wall, the cooper by the jail's
// signpost and the brother by the temple's altar.
TEST_F(WorldLevels, EveryQuestsTextNamesThePlaceWhereItsGoalIs) {
  using Check = std::function<std::string(const QuestPlaces&)>;
  const auto tile = [this](int lvl, int x, int y) {
    const Level& l = level(lvl);
    return l.map ? l.map->get_tile(x, y) : -1;
  };
  const auto near_tile = [tile](int lvl, int x, int y, int want, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx)
        if (tile(lvl, x + dx, y + dy) == want) return true;
    return false;
  };
  const auto walkable = [this](int lvl, int x, int y) {
    const Level& l = level(lvl);
    return l.map && l.map->notblocked(x, y, Mover::walker) && !l.map->is_wet(x, y);
  };
  const std::map<std::string, std::pair<const char*, Check>> rows = {
      {"temple_candles.txt",
       {"west side of the altar",
        [&](const QuestPlaces& q) -> std::string {
          if (!walkable(q.goal_level, q.goal_x, q.goal_y)) return "the goal cannot be stood on";
          return tile(q.goal_level, q.goal_x + 1, q.goal_y) == TILE_ALTAR ? "" : "no altar east of the goal";
        }}},
      {"east_field.txt",
       {"my signpost at its west side",
        [&](const QuestPlaces& q) -> std::string {
          if (!walkable(q.goal_level, q.goal_x, q.goal_y)) return "the goal cannot be stood on";
          if (tile(q.goal_level, q.goal_x, q.goal_y) != TILE_BARE_DIRT) return "the goal is no bare earth";
          const std::vector<LevelFeature> signs = level(q.goal_level).of_type(FEA_SIGN);
          const bool signpost = std::any_of(signs.begin(), signs.end(), [&](const LevelFeature& f) {
            return f.x == q.goal_x - 1 && f.y == q.goal_y && f.text.find("Tam") != std::string::npos;
          });
          return signpost ? "" : "no signpost of his west of the goal";
        }}},
      {"lost_locket.txt",
       {"west of the pond",
        [&](const QuestPlaces& q) -> std::string {
          if (!walkable(q.item_level, q.item_x, q.item_y)) return "the locket's square cannot be stood on";
          return tile(q.item_level, q.item_x + 1, q.item_y) == TILE_WATER ? "" : "no water east of the locket";
        }}},
      {"poacher.txt",
       {"by the south wall",
        [&](const QuestPlaces& q) -> std::string {
          if (!walkable(q.goal_level, q.goal_x, q.goal_y)) return "the poacher's square cannot be stood on";
          return tile(q.goal_level, q.goal_x, q.goal_y + 3) == TILE_STONE_WALL ? "" : "no wall three squares south";
        }}},
      {"reeves_letter.txt",
       {"by the jail",
        [&](const QuestPlaces&) -> std::string {
          // The receiver is a townsperson of sdat/npcs.txt: "x y level code name ...".
          std::istringstream npcs(slurp("sdat/npcs.txt"));
          int x = -1, y = -1, lvl = -1;
          for (std::string line; std::getline(npcs, line);)
            if (line.find("Tobin_the_cooper") != std::string::npos) std::sscanf(line.c_str(), "%d %d %d", &x, &y, &lvl);
          for (const LevelFeature& f : level(lvl).of_type(FEA_SIGN))
            if (f.text.rfind("Town_jail", 0) == 0 && std::abs(f.x - x) <= 3 && std::abs(f.y - y) <= 3) return "";
          return "the jail's signpost is not beside Tobin";
        }}},
      {"temple_errand.txt",
       {"in the temple",
        [&](const QuestPlaces&) -> std::string {
          // The brother is the giver of the candles.
          const QuestPlaces odo = read_quest_places("quests/temple_candles.txt");
          return near_tile(odo.giver_level, odo.giver_x, odo.giver_y, TILE_ALTAR, 2) ? ""
                                                                                         : "Brother Odo is not by the altar";
        }}},
  };
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator("quests")) {
    const std::string file = entry.path().filename().string();
    SCOPED_TRACE(file);
    ++seen;
    const auto row = rows.find(file);
    ASSERT_NE(rows.end(), row) << "a quest without its place checked here";
    const QuestPlaces q = read_quest_places(entry.path().string());
    EXPECT_NE(std::string::npos, q.text.find(row->second.first)) << "the text no longer says where";
    EXPECT_EQ("", row->second.second(q));
  }
  EXPECT_EQ(rows.size(), static_cast<size_t>(seen));
}

// Old Tam sends a newcomer out by the south gate and round the walls to his field: the
// squares of that walk (every way from the gate to the goal at most a few steps longer than
// the shortest, and the field itself) lie beyond the reach at which a monster picks a
// target from every square where the level's spawners may put an evil creature. Those
// creatures keep to their spawners' squares when they have nobody to chase, so none of them
// ever comes at him on the errand.
TEST_F(WorldLevels, OldTamsErrandPassesOutOfReachOfTheEvilCreatures) {
  constexpr int DETOUR = 4;  // the steps a walker may go out of his way
  const QuestPlaces tam = read_quest_places("quests/east_field.txt");
  const Level& land = level(tam.goal_level);
  ASSERT_TRUE(land.map);
  const SMap& map = *land.map;
  const auto walkable = [&](int x, int y) { return map.notblocked(x, y, Mover::walker) && !map.is_wet(x, y); };
  // Steps from the squares, breadth first over the squares a walker may enter.
  const auto steps_from = [&](const std::vector<std::pair<int, int>>& from) {
    std::map<std::pair<int, int>, int> steps;
    std::vector<std::pair<int, int>> queue = from;
    for (const auto& sq : from) steps[sq] = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
      const auto [x, y] = queue[head];
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (walkable(x + dx, y + dy) && steps.emplace(std::pair{x + dx, y + dy}, steps[{x, y}] + 1).second)
            queue.emplace_back(x + dx, y + dy);
    }
    return steps;
  };
  // The gate: where a player who leaves the town by its edge comes out.
  std::vector<std::pair<int, int>> gate;
  for (const LevelFeature& f : land.of_type(FEA_START_POSITION))
    if (f.val == tam.giver_level) gate.emplace_back(f.x, f.y);
  ASSERT_FALSE(gate.empty()) << "no gate out of the town";
  const auto from_gate = steps_from(gate), to_goal = steps_from({{tam.goal_x, tam.goal_y}});
  ASSERT_TRUE(from_gate.count({tam.goal_x, tam.goal_y})) << "no way from the gate to the field";
  const int shortest = from_gate.at({tam.goal_x, tam.goal_y});
  std::set<std::pair<int, int>> errand;
  for (const auto& [sq, n] : from_gate)
    if (to_goal.count(sq) && n + to_goal.at(sq) <= shortest + DETOUR) errand.insert(sq);
  // The field: the bare earth the goal lies on.
  std::vector<std::pair<int, int>> field = {{tam.goal_x, tam.goal_y}};
  for (size_t head = 0; head < field.size(); ++head) {
    errand.insert(field[head]);
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const std::pair<int, int> next{field[head].first + dx, field[head].second + dy};
      if (map.get_tile(next.first, next.second) == TILE_BARE_DIRT && !errand.count(next)) field.push_back(next);
    }
  }
  // Squares apart, the way a monster's reach is measured (across the seam of a continent).
  const auto apart = [&](int x1, int y1, int x2, int y2) {
    int dx = std::abs(x1 - x2);
    if (map.is_continent()) dx = std::min(dx, map.width - dx);
    return std::max(dx, std::abs(y1 - y2));
  };
  int evil_spawners = 0;
  for (const Spawner& s : map.spawners.list) {
    // A family's creatures are counted as evil ones: any of them may be.
    if (s.sp_type == SPAWN_ITEM || (s.sp_type == SPAWN_MONSTER && monsters.get_base_align(s.sp_code) != ALIGN_EVIL))
      continue;
    ++evil_spawners;
    for (int y = s.y - s.sp_area; y <= s.y + s.sp_area; ++y)
      for (int x = s.x - s.sp_area; x <= s.x + s.sp_area; ++x)
        for (const auto& [ex, ey] : errand)
          EXPECT_GT(apart(x, y, ex, ey), TARGET_SEARCH_RADIUS)
              << "the spawner at " << s.x << "," << s.y << " may put a creature at " << x << "," << y
              << ", which reaches " << ex << "," << ey << " of the errand";
  }
  EXPECT_GE(evil_spawners, 2) << "the land holds no wolves nor bandits";
}

}  // namespace
