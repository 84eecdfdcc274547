// The pictures the build draws into the run folder from game/art/pictures.txt, checked
// against what the client cuts out of them: every graphic number of the tile tables, the
// held items of the item files, the sprites of the special sheet, the cards, the help text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/data/tiles.h"
#include "common/items/item_data.h"
#include "tests/world/world_fixture.h"
#include "tools/pics/png_image.h"

namespace {

using pics::Image;

class WorldPictures : public WorldFolder {
 protected:
  Image sheet(const std::string& path) {
    Image image;
    EXPECT_TRUE(pics::read_png(path, image)) << path;
    return image;
  }
};

// Picture n of the tile sheet (32 pixels, 16 a row) holds something.
void expect_tile_drawn(const Image& tiles, int n, const std::string& what) {
  EXPECT_FALSE(tiles.all_mask(n % 16 * 32, n / 16 * 32, 32, 32)) << "picture " << n << ": " << what;
}

TEST_F(WorldPictures, EveryGraphicOfTheTileTablesAndEachFrameIsDrawn) {
  ASSERT_EQ(0, tiledata.load());
  const Image tiles = sheet("pics/btiles20.png");
  ASSERT_EQ(tiles.w, 512) << "32-pixel pictures without a gap";
  ASSERT_FALSE(std::filesystem::exists("pics/btiles21.png")) << "one sheet holds them all";
  int objects = 0;
  for (int code = 0; code < NUM_TILES; ++code) {
    if (!tiledata.is_valid_tile(static_cast<unsigned>(code))) continue;
    const tile_struct& t = tiledata.tiles[static_cast<size_t>(code)];
    for (int f = 0; f < std::max(1, t.anims); ++f) expect_tile_drawn(tiles, t.gfx_tile + f, "object " + std::to_string(code));
    ++objects;
  }
  EXPECT_GT(objects, 200);
  for (int code = 0; code < NUM_MAP_TILES; ++code)
    if (tiledata.is_valid_map_tile(static_cast<unsigned>(code)))
      expect_tile_drawn(tiles, tiledata.map_tiles[static_cast<size_t>(code)].gfx_tile, "map tile " + std::to_string(code));
  // The sea, the high seas and lava: four frames each from the picture of map tile 0.
  ASSERT_TRUE(tiledata.is_valid_map_tile(0));
  const int bg = tiledata.map_tiles[0].gfx_tile;
  for (int k = 0; k < 12; ++k) expect_tile_drawn(tiles, bg + k, "animated ground " + std::to_string(k));
  EXPECT_EQ(tiledata.map_tiles[126].gfx_tile, bg) << "map tile 126 is drawn as the background";
  // Frames that differ: the water moves.
  auto cell = [&](int n) {
    std::vector<uint32_t> px;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) px.push_back(tiles.at(n % 16 * 32 + x, n / 16 * 32 + y));
    return px;
  };
  EXPECT_NE(cell(bg), cell(bg + 1));
  EXPECT_NE(cell(bg + 8), cell(bg + 9));
  // No two tables share a picture by accident: an object's frames and the map tiles'
  // pictures are all different numbers (only the sea's 126 repeats map tile 0).
  std::map<int, std::string> owner;
  auto claim = [&](int n, const std::string& who) {
    auto [it, fresh] = owner.emplace(n, who);
    EXPECT_TRUE(fresh) << "picture " << n << " is both " << it->second << " and " << who;
  };
  for (int code = 0; code < NUM_TILES; ++code)
    if (tiledata.is_valid_tile(static_cast<unsigned>(code)))
      for (int f = 0; f < std::max(1, tiledata.tiles[static_cast<size_t>(code)].anims); ++f)
        claim(tiledata.tiles[static_cast<size_t>(code)].gfx_tile + f, "object " + std::to_string(code));
  for (int code = 0; code < NUM_MAP_TILES; ++code)
    if (code != 126 && tiledata.is_valid_map_tile(static_cast<unsigned>(code)))
      for (int k = 0; k < (code == 0 ? 12 : 1); ++k)
        claim(tiledata.map_tiles[static_cast<size_t>(code)].gfx_tile + k, "map tile " + std::to_string(code));
}

// A map tile's average colour is what the level map shows of it.
TEST_F(WorldPictures, MapTilesAverageToTheirKindOfGround) {
  ASSERT_EQ(0, tiledata.load());
  const Image tiles = sheet("pics/btiles20.png");
  auto average = [&](int code, int& r, int& g, int& b) {
    const int n = tiledata.map_tiles[static_cast<size_t>(code)].gfx_tile;
    long sr = 0, sg = 0, sb = 0, count = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint32_t p = tiles.at(n % 16 * 32 + x, n / 16 * 32 + y);
        if (p == pics::kMaskPixel) continue;
        sr += p >> 16, sg += p >> 8 & 255, sb += p & 255, ++count;
      }
    ASSERT_GT(count, 0);
    r = static_cast<int>(sr / count), g = static_cast<int>(sg / count), b = static_cast<int>(sb / count);
  };
  int r, g, b;
  for (int water : {0, 34, 39, 126, 249}) {
    average(water, r, g, b);
    EXPECT_TRUE(b > r + 40 && b > g) << "water " << water << ": " << r << "," << g << "," << b;
  }
  average(220, r, g, b);
  EXPECT_TRUE(r > 150 && r > g + 60 && r > b + 60) << "lava: " << r << "," << g << "," << b;
  for (int wall : {35, 36, 150}) {
    average(wall, r, g, b);
    EXPECT_TRUE(r + 8 >= g && g + 8 >= b && g * 2 > r && r - b < 110)
        << "wall " << wall << " grey or brown: " << r << "," << g << "," << b;
  }
  for (int green : {16, 33, 64}) {
    average(green, r, g, b);
    EXPECT_TRUE(g > r && g > b) << "green " << green << ": " << r << "," << g << "," << b;
  }
}

TEST_F(WorldPictures, HeldItemsAndBodyOverlaysHaveFourFrames) {
  load_configs();
  ASSERT_EQ(0, wl.reload());
  const Image overlay = sheet("pics/overlay.png");
  ASSERT_EQ(overlay.w, 128);
  int rows = 0;
  for (const auto& def : wl.defs) {
    if (!def || def->pic_index < 0) continue;
    for (int column = 0; column < 4; ++column)
      EXPECT_FALSE(overlay.all_mask(column * 16, def->pic_index * 16, 16, 16))
          << def->name << " row " << def->pic_index << " frame " << column;
    ++rows;
  }
  EXPECT_GT(rows, 40) << "weapons and wearables";
  for (int n = 1; n <= 15; ++n)
    for (int column = 4; column < 8; ++column)
      EXPECT_FALSE(overlay.all_mask(column * 16, (n - 1) * 16, 16, 16)) << "body overlay " << n << " column " << column;
}

TEST_F(WorldPictures, TheSpriteSheetHoldsEveryRegionTheClientCutsOut) {
  const Image special = sheet("pics/special.png");
  ASSERT_EQ(special.w, 288);
  ASSERT_EQ(special.h, 432);
  struct Region {
    int x, y, w, h;
    const char* what;
  };
  std::vector<Region> regions = {
      {0, 0, 8, 8, "weapon icon"},   {8, 0, 8, 8, "armour icon"},    {16, 0, 8, 8, "shield icon"},
      {24, 0, 8, 8, "gloves icon"},  {0, 8, 8, 8, "ring icon"},      {8, 8, 8, 8, "amulet icon"},
      {16, 8, 8, 8, "hat icon"},     {24, 8, 8, 8, "boots icon"},    {0, 16, 8, 8, "trousers icon"},
      {8, 16, 8, 8, "two hands"},    {16, 16, 8, 8, "both rings"},   {24, 16, 8, 8, "belt icon"},
      {0, 24, 8, 8, "ammo icon"},    {34, 0, 14, 14, "sun"},         {196, 0, 32, 32, "spell button"},
      {259, 0, 13, 10, "ship"},      {64, 160, 32, 32, "direction"}, {128, 160, 32, 32, "default pointer"},
      {160, 160, 32, 32, "action pointer"}, {0, 400, 32, 32, "target mark"}, {32, 400, 32, 32, "effect 49"},
  };
  for (int p = 0; p < 8; ++p) regions.push_back({68 + 16 * p, 0, 14, 14, "moon phase"});
  for (int f = 0; f < 4; ++f) regions.push_back({68 + 9 * f, 17, 8, 8, "prompt frame"});
  for (int d = 0; d <= 8; ++d) {
    regions.push_back({32 * d, 32, 32, 32, "arrow missile"});
    regions.push_back({32 * d, 270, 32, 32, "bolt missile"});
  }
  for (int k = 0; k < 4; ++k) regions.push_back({32 * k, 238, 32, 32, "spinning missile"});
  for (int v = 0; v < 5; ++v) regions.push_back({54 * v, 64, 54, 54, "explosion"});
  for (int i = 0; i < 8; ++i) {
    regions.push_back({32 * i, 128, 32, 32, "walk pointer"});
    regions.push_back({32 * i, 206, 32, 32, "attack pointer"});
  }
  for (int x = 0; x < 256; x += 32) regions.push_back({x, 302, 32, 32, "effect row 302"});
  for (int x = 0; x < 224; x += 32) regions.push_back({x, 334, 32, 32, "effect row 334"});
  for (int k = 0; k < 5; ++k) regions.push_back({32 * k, 366, 32, 32, "effect 31 frame"});
  for (const Region& r : regions)
    EXPECT_FALSE(special.all_mask(r.x, r.y, r.w, r.h)) << r.what << " at " << r.x << "," << r.y;
  // Direction pictures are distinct: each arrow points its own way.
  auto cut = [&](int x, int y) {
    std::vector<uint32_t> px;
    for (int yy = y; yy < y + 32; ++yy)
      for (int xx = x; xx < x + 32; ++xx) px.push_back(special.at(xx, yy));
    return px;
  };
  for (int i = 0; i < 8; ++i)
    for (int j = i + 1; j < 8; ++j) {
      EXPECT_NE(cut(32 * i, 128), cut(32 * j, 128)) << "walk pointers " << i << " and " << j;
      EXPECT_NE(cut(32 * i, 32), cut(32 * j, 32)) << "arrows " << i << " and " << j;
    }
}

TEST_F(WorldPictures, StripHelpBookTitleAndEveryCardHaveTheirPictures) {
  const struct {
    const char* path;
    int max_w, max_h, min_w, min_h;
  } pictures[] = {
      {"pics/bg_t2.png", 224, 15, 224, 15},   {"pics/help.png", 560, 500, 300, 300},
      {"pics/book.png", 520, 380, 480, 340},  {"pics/titlebg.png", 1920, 1080, 200, 150},
      {"pics/title.png", 800, 600, 100, 40},
  };
  for (const auto& p : pictures) {
    const Image image = sheet(p.path);
    EXPECT_TRUE(image.w >= p.min_w && image.w <= p.max_w && image.h >= p.min_h && image.h <= p.max_h)
        << p.path << " is " << image.w << "x" << image.h;
    EXPECT_FALSE(image.all_mask(0, 0, image.w, image.h)) << p.path;
  }
  // The book's text lines (x 60 and 275, 25 characters of 8 pixels, from y 95) fall on paper.
  const Image book = sheet("pics/book.png");
  for (int x : {60, 259, 275, 474})
    for (int y : {95, 320})
      EXPECT_GT((book.at(x, y) >> 16) + (book.at(x, y) >> 8 & 255), 400u) << "light paper at " << x << "," << y;

  load_configs();
  ASSERT_EQ(0, wl.reload());
  ASSERT_FALSE(wl.cards.empty());
  for (const auto& [name, card] : wl.cards) {
    const Image image = sheet("pics/cards/" + card.image);
    EXPECT_EQ(image.w, 152) << name;
    EXPECT_EQ(image.h, 116) << name;
  }
}

// Only the escapes the help viewer knows: colours 1-5 (0 for white), the two tab stops and
// a doubled backslash; a backslash at the end of a line is printed as it stands.
TEST_F(WorldPictures, HelpTextUsesOnlyKnownEscapes) {
  std::ifstream in("dat/help.txt");
  ASSERT_TRUE(in);
  std::string line;
  int lines = 0;
  while (std::getline(in, line)) {
    ++lines;
    EXPECT_EQ(line.find('\r'), std::string::npos) << "line " << lines;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      if (line[i] != '\\') continue;
      EXPECT_NE(std::string("012345Tt\\").find(line[i + 1]), std::string::npos)
          << "line " << lines << ": \\" << line[i + 1];
      ++i;
    }
    // The tab stops set the column (text already past one would be overwritten), and at
    // 800 x 600 the play window shows 70 columns of the built-in font.
    size_t column = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        ++i;
        if (line[i] == '\\') ++column;
        const size_t stop = line[i] == 'T' ? 22 : line[i] == 't' ? 12 : 0;
        if (stop) {
          EXPECT_LE(column, stop) << "line " << lines << " runs past its tab stop";
          column = stop;
        }
        continue;
      }
      ++column;
    }
    EXPECT_LE(column, 70u) << "line " << lines << " is too wide";
  }
  EXPECT_GT(lines, 30);
}

// Drawing the recipe again gives the same bytes as the build's run folder holds.
TEST_F(WorldPictures, TwoRunsOfThePictureToolGiveTheSameBytes) {
  TempDir out;
  const std::string command = std::string("cd '") + DREL_GAME_SOURCE_DIR + "' && '" + DREL_MKPICS +
                              "' art/pictures.txt '" + out.path() + "' 2>'" + out.file("err") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << slurp(out.file("err"));
  int compared = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(out.path() + "/pics")) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = std::filesystem::relative(entry.path(), out.path()).string();
    EXPECT_EQ(slurp(entry.path().string()), slurp(rel)) << rel;
    ++compared;
  }
  EXPECT_GE(compared, 18);
}

}  // namespace
