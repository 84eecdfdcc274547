// The per-frame work of the side map and the hotbar on memory bitmaps (no screen needed),
// against one blit of a 1024x768 back buffer in the same run: the side map at 96 cells
// across a fully seen 250 x 250 level with two party members, and a hotbar of eight spell
// buttons (four of a school that casts with words) with the spell picture blended in.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <memory>
#include <string>

#include "client/client.h"
#include "client/client_settings.h"
#include "client/local_player.h"
#include "client/registry/party.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/spells.h"
#include "common/data/tiles.h"
#include "bench/bench_graphics.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "world/creatures/player.h"
#include "world/levels/cmap.h"

namespace {

constexpr int W = 1024, H = 768;

// A display laid out for 1024x768 over a 250 x 250 level of walls, water, forest, stairs and
// floor, every cell seen, the player in the middle; eight spells bound to F1..F8.
struct Scene {
  std::unique_ptr<Display> disp;
  bool ready = false;

  Scene() {
    res_x = W;
    res_y = H;
    disp = std::make_unique<Display>();
    disp->make_named_colours();
    disp->compute_layout();
    disp->minimap_bmp = create_bitmap(VISITED_SIDE, VISITED_SIDE);
    disp->special_bmp = create_bitmap(256, 64);
    if (!disp->back_bmp || !disp->minimap_bmp || !disp->special_bmp) return;
    clear_to_color(disp->special_bmp, makecol(255, 0, 255));
    rectfill(disp->special_bmp, 200, 4, 223, 27, makecol(240, 240, 200));

    tiledata.map_tiles[35].blocking = TERRAIN_WALL;
    tiledata.map_tiles[39].blocking = TERRAIN_WATER;
    cmap = CMap();
    cmap.level = 1;
    cmap.set_size(250, 250, false);
    cmap.set_name("Bench_Fields");
    const int tiles[] = {32, 32, 32, 35, 39, 64, 60, 221};
    for (int x = 0; x < 250; ++x)
      for (int y = 0; y < 250; ++y) cmap.set_tile(x, y, tiles[(x * 7 + y * 3) % 8]);
    me.id = 0;
    me.x = me.y = 125;
    me.map_level = 1;
    disp->sidemap_scale = 96;
    disp->rebuild_minimap();
    party::clear();
    for (int id : {1, 2}) {
      party_member m;
      m.id = id;
      m.name = "member" + std::to_string(id);
      m.x = 120 + id * 3;
      m.y = 130;
      m.level = 1;
      party::update(m, false);
    }

    sc.skills.assign(2, skill_struct{});
    sc.skills[0].name = "Fire";
    sc.skills[1].name = "Runes";
    common_config.set("cast_with_words_skills", "Runes");
    common_config.set("schoolcolor0", "c08040");
    common_config.set("schoolcolor1", "4080c0");
    spells.rows.assign(9, spell_struct{});
    const char* names[] = {"fb", "ic", "light", "heal", "an", "cure", "zap", "gate"};
    for (int n = 0; n < 8; ++n) {
      spell_struct& s = spells.rows[static_cast<size_t>(n + 1)];
      s.name = names[n];
      s.full_name = std::string("Spell of ") + names[n];
      s.skill = n % 2;
      s.circle = n;
      me.spell_binds[10 + n] = n + 1;
    }
    client.gates.cast_ready = false;

    int seen = 0;
    for (uint8_t cell : disp->visited) seen += cell != 0;
    ready = seen == VISITED_SIDE * VISITED_SIDE && spells.get_spell_str(me.spell_binds[17]) == "gate";
  }
  ~Scene() { party::clear(); }
};

void BM_side_map_96(benchmark::State& state) {
  if (!graphics_library_ready()) return state.SkipWithError("the graphics library did not start");
  Scene scene;
  if (!scene.ready) return state.SkipWithError("the level or the bitmaps were not set up");
  for (auto _ : state) scene.disp->draw_side_map(scene.disp->back_bmp);
}
BENCHMARK(BM_side_map_96);

void BM_hotbar_8_spells(benchmark::State& state) {
  if (!graphics_library_ready()) return state.SkipWithError("the graphics library did not start");
  Scene scene;
  if (!scene.ready) return state.SkipWithError("the spells or the bitmaps were not set up");
  for (auto _ : state) scene.disp->draw_hotbar(scene.disp->back_bmp);
}
BENCHMARK(BM_hotbar_8_spells);

void BM_side_map_and_hotbar(benchmark::State& state) {
  if (!graphics_library_ready()) return state.SkipWithError("the graphics library did not start");
  Scene scene;
  if (!scene.ready) return state.SkipWithError("the scene was not set up");
  for (auto _ : state) {
    scene.disp->draw_side_map(scene.disp->back_bmp);
    scene.disp->draw_hotbar(scene.disp->back_bmp);
  }
}
BENCHMARK(BM_side_map_and_hotbar);

BENCHMARK(BM_blit_back_buffer_1024x768);

}  // namespace
