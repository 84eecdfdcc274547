#pragma once
// A server level drawn from rows of characters, in a throw-away server folder with the
// fixture monsters loaded (tests/data/monsters), a known tile table and a handful of item
// definitions. Everything global a test may change (the common library's globals, the
// monster registry, the level table, the level services, the player records, the game
// clock) is put back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/items/item_data.h"
#include "common/program.h"
#include "tests/common/saved_globals.h"
#include "tests/creatures/monster_fixture.h"
#include "tests/levels/level_fixture.h"
#include "tests/levels/saved_level_table.h"
#include "world/creatures/player.h"
#include "world/levels/level_scripts.h"
#include "world/levels/level_services.h"
#include "world/levels/level_table.h"
#include "world/levels/random_level.h"
#include "world/levels/smap.h"

// Item base codes of the fixture and their type letters.
constexpr int I_BREAD = 0x101;     // food
constexpr int I_SWORD = 0x1f3;     // weapon
constexpr int I_TABLE = 0x150;     // furnishing
constexpr int I_MARKER = 0x151;    // pseudo item
constexpr int I_CHEST = 264;
constexpr int I_ORE = 370;
constexpr int I_TOKEN = 295;
constexpr int I_FLAG_A = 378, I_FLAG_B = 379;
constexpr int I_PLAIN_294 = 294;
constexpr int I_256 = 256;
constexpr int I_OLD = 307, I_NEW = 273;
constexpr int I_1307 = 1307, I_1308 = 1308;
constexpr int I_1333 = 1333;
constexpr int I_266 = 266;
constexpr int I_UNDEFINED = 0x1ff;  // no definition

// Fixture monsters (tests/data/monsters/sdat/monsters.txt).
constexpr int M_RAT = 0x205;    // evil, family 2
constexpr int M_WOLF = 0x206;   // evil, families 2 and 7
constexpr int M_WATCH = 0x210;  // good

// The level table, the services and script seams, the program's room tiles and the
// player records.
class SavedLevelWorld {
 public:
  SavedLevelWorld()
      : services_(level_services), scripts_(level_scripts),
        players_(std::make_unique<std::array<Player, MAX_PLAYERS>>()) {
    for (int i = 0; i < MAX_PLAYERS; ++i) (*players_)[static_cast<size_t>(i)] = player_table[i];
  }
  ~SavedLevelWorld() {
    level_services = services_;
    level_scripts = scripts_;
    for (int i = 0; i < MAX_PLAYERS; ++i) player_table[i] = (*players_)[static_cast<size_t>(i)];
  }
  SavedLevelWorld(const SavedLevelWorld&) = delete;
  SavedLevelWorld& operator=(const SavedLevelWorld&) = delete;

 private:
  SavedLevelTable table_;
  LevelServices services_;
  LevelScriptCallers scripts_;
  std::unique_ptr<std::array<Player, MAX_PLAYERS>> players_;
};

// '#' wall, '.' floor, '~' deep water, 's' shallow water, ',' walkable shore, 'b' blocking
// shore, 'M' mountain, 'V' void, 'L' lava, 'T' forest, 'o' opaque floor (glass).
inline int smap_legend(char c) {
  switch (c) {
    case '#': return T_WALL;
    case '~': return TILE_DEEP_WATER;
    case 's': return T_SHALLOW;
    case ',': return T_BEACH;
    case 'b': return T_SHORE;
    case 'M': return TILE_MOUNTAIN;
    case 'V': return TILE_VOID;
    case 'L': return TILE_LAVA;
    case 'T': return TILE_FOREST;
    case 'o': return T_GLASS;
    default: return T_FLOOR;
  }
}

// The pile of a cell, top first: "qty x code" with the owner after '@', 'n' for no-save,
// 'f' for furniture and the time stamp after 't' when there is one.
inline std::string pile_text(const SMap& map, int x, int y) {
  std::string out;
  for (const MapItem* p = map.get_item_ptr(x, y); p; p = p->next) {
    if (!out.empty()) out += ' ';
    out += std::to_string(p->qty) + "x" + p->code.str();
    if (!p->owner.empty()) out += "@" + p->owner;
    if (p->nosave) out += 'n';
    if (p->furniture) out += 'f';
    if (p->time_added != -1) out += "t" + std::to_string(p->time_added);
  }
  return out;
}

// Lays a pile drawn as pile_text draws it (top first, "5x101 1x108 3x101n") on an empty
// cell of the level. A word's code is one of the fixture's items above; after it come the
// flags 'n' (not saved) and 'f' (furniture), or '@' and the owner's name to the word's end.
inline void lay_pile(SMap& map, int x, int y, const std::string& drawn) {
  std::vector<std::string> words;
  for (size_t at = 0; at < drawn.size();) {
    const size_t end = std::min(drawn.find(' ', at), drawn.size());
    if (end > at) words.push_back(drawn.substr(at, end - at));
    at = end + 1;
  }
  const int codes[] = {I_BREAD, I_SWORD, I_TABLE, I_MARKER, I_CHEST, I_ORE, I_TOKEN, I_FLAG_A, I_FLAG_B};
  for (auto word = words.rbegin(); word != words.rend(); ++word) {
    const size_t x_at = word->find('x');
    ASSERT_NE(std::string::npos, x_at) << *word;
    const std::string rest = word->substr(x_at + 1);
    int code = 0;
    for (int c : codes)
      if (rest.rfind(Item(c).str(), 0) == 0) code = c;
    ASSERT_NE(0, code) << *word << ": not an item of the fixture";
    const std::string after = rest.substr(Item(code).str().size());
    const bool owned = !after.empty() && after[0] == '@';
    for (char flag : owned ? std::string() : after) ASSERT_TRUE(flag == 'n' || flag == 'f') << *word;
    const bool nosave = !owned && after.find('n') != std::string::npos;
    ASSERT_EQ(0, map.pile_item(x, y, std::stoi(word->substr(0, x_at)), Item(code), nosave, -1,
                               owned ? after.substr(1) : ""));
    map.get_item_ptr(x, y)->furniture = !owned && after.find('f') != std::string::npos;
  }
}

class SMapTest : public MonsterTest {
 protected:
  void SetUp() override {
    MonsterTest::SetUp();
    program_kind = PROGRAM_SERVER;
    server_dir_suffix.clear();
    game_time = 100;
    const std::pair<int, char> defs[] = {
        {I_BREAD, ITEM_FOOD}, {I_SWORD, ITEM_WEAPON}, {I_TABLE, ITEM_FURNISHING}, {I_MARKER, ITEM_PSEUDO},
        {I_CHEST, ITEM_MISC}, {I_ORE, ITEM_MISC},     {I_TOKEN, ITEM_PSEUDO},     {I_FLAG_A, ITEM_MISC},
        {I_FLAG_B, ITEM_MISC}, {I_PLAIN_294, ITEM_MISC}, {I_256, ITEM_MISC},     {I_OLD, ITEM_MISC},
        {I_NEW, ITEM_MISC},   {I_1307, ITEM_MISC},    {I_1308, ITEM_MISC},       {I_1333, ITEM_MISC},
        {I_266, ITEM_FOOD}};
    for (const auto& [base, typ] : defs) wl.defs[base] = std::make_unique<item_def_struct>(base, "thing", typ);
  }

  // A level of the drawn rows, numbered n, held by the test (not in the level table).
  static std::unique_ptr<SMap> drawn(const std::vector<std::string>& rows, int n = 7) {
    auto map = std::make_unique<SMap>();
    map->level = n;
    EXPECT_EQ(0, map->set_size(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), false));
    for (int y = 0; y < map->height; ++y)
      for (int x = 0; x < map->width; ++x) map->set_tile(x, y, smap_legend(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]));
    return map;
  }
  // A plain floor level of w x h.
  static std::unique_ptr<SMap> open_level(int w, int h, int n = 7) {
    return drawn(std::vector<std::string>(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.')), n);
  }
  // The level put in the level table under its number (as loaded).
  static SMap& install(std::unique_ptr<SMap> map) {
    const auto n = static_cast<size_t>(map->level);
    levels[n] = std::move(map);
    return *levels[n];
  }


 public:
  // A registry monster of the code standing on the level at (x, y).
  Monster* place(SMap& map, int code, int x, int y) {
    Monster* m = make(code, x, y, map.level);
    EXPECT_NE(nullptr, m);
    if (m) {
      EXPECT_EQ(0, map.set_sent_data(x, y, m->id, m->code, m));
    }
    return m;
  }
  // Player slot `id` standing on the level at (x, y).
  Player& place_player(SMap& map, int id, int x, int y) {
    Player& p = player_table[id];
    p.id = id;
    p.mov_to(x, y);
    p.map_level = static_cast<short>(map.level);
    EXPECT_EQ(0, map.set_sent_data(x, y, id, 0, &p));
    return p;
  }

 protected:
  SavedGlobals saved_;
  SavedLevelWorld world_;
  TileTable tiles_;
};
