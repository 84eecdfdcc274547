// The text and card overlays of a frame on memory bitmaps (no screen needed), each against
// the graphics library's own operation in the same run: the message box of 8 lines of 100
// characters full of colour codes against the same lines written plainly with textout, and
// the status line, time bar and a hand of 10 cards against one blit of a 1024x768 back
// buffer.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <memory>
#include <string>

#include "client/client_settings.h"
#include "client/input_state.h"
#include "client/local_player.h"
#include "client/object_lists.h"
#include "common/data/buffs.h"
#include "common/items/item_data.h"
#include "common/items/item_list.h"
#include "common/items/item_queries.h"
#include "common/utils.h"
#include "bench/bench_graphics.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "world/creatures/health.h"

namespace {

constexpr int W = 1024, H = 768;

// A display laid out for 1024x768 with its colours.
std::unique_ptr<Display> laid_out() {
  res_x = W;
  res_y = H;
  auto disp = std::make_unique<Display>();
  disp->make_named_colours();
  disp->compute_layout();
  return disp;
}

// A line of 100 characters with a colour code before every fifth one.
std::string coded_line(int n, bool codes) {
  std::string line;
  for (int i = 0; static_cast<int>(line.size()) < 100; ++i) {
    if (codes && i % 5 == 0) line.push_back(static_cast<char>(16 + (i / 5 + n) % 14));
    line.push_back(static_cast<char>('a' + (i + n) % 26));
  }
  return line;
}

void BM_message_box_coded(benchmark::State& state) {
  if (!graphics_library_ready()) return state.SkipWithError("the graphics library did not start");
  auto disp = laid_out();
  if (!disp->back_bmp) return state.SkipWithError("no back buffer");
  disp->msg_chars_per_line = 200;
  for (int n = 0; n < 8; ++n) disp->msg("%s", coded_line(n, true).c_str());
  if (disp->msg_lines[MSG_LOG_LINES - 8].text.size() != 101) return state.SkipWithError("the lines were not stored whole");
  for (auto _ : state) disp->draw_msg_box(disp->back_bmp, true);
}
BENCHMARK(BM_message_box_coded);

void BM_message_box_plain_textout(benchmark::State& state) {
  if (!graphics_library_ready()) return state.SkipWithError("the graphics library did not start");
  auto disp = laid_out();
  if (!disp->back_bmp) return state.SkipWithError("no back buffer");
  std::string lines[8];
  for (int n = 0; n < 8; ++n) lines[n] = coded_line(n, false);
  for (auto _ : state) {
    rectfill(disp->back_bmp, disp->msgbox_x, disp->view_h, disp->msgbox_x + disp->msgbox_w - 1, H - 1, disp->col_black);
    for (int n = 0; n < 8; ++n)
      textout_ex(disp->back_bmp, font, lines[n].c_str(), disp->msgbox_x + 3, disp->view_h + 2 + 10 * n, disp->col_white, -1);
  }
}
BENCHMARK(BM_message_box_plain_textout);

// The player with three statuses and two buffs, a clock on an outdoor level, and 10
// blessed cards whose pictures are loaded.
struct OverlayScene {
  std::unique_ptr<Display> disp = laid_out();
  bool ready = false;

  OverlayScene() {
    if (!disp->back_bmp || !disp->scratch_bmp) return;
    me.set_health(HN_ASLEEP, 12);
    me.set_health(HN_BLIND, -1);
    me.set_health(HN_SPEEDY, 30);
    Buffs table;
    table.defs[7] = BuffDef{7, "Stoneskin"};
    table.defs[9] = BuffDef{9, "Haste"};
    buffs = table;
    me.my_buffs = {{7, -1}, {9, 40}};
    me.hunger = 100;
    input_state.repeat_use = true;
    cmap.set_vis(1);
    world_time = 14 * 60;
    disp->skin_bmp = create_bitmap(224, 15);
    disp->special_bmp = create_bitmap(256, 32);
    clear_to_color(disp->skin_bmp, makecol(90, 60, 30));
    clear_to_color(disp->special_bmp, makecol(250, 250, 0));

    constexpr int CARD = 2065;
    if (wl.defs.size() <= static_cast<size_t>(CARD)) wl.defs.resize(CARD + 1);
    wl.defs[CARD] = std::make_unique<item_def_struct>(CARD, "card", 'o');
    for (int n = 0; n < 10; ++n) {
      Card card;
      card.name = "Card" + std::to_string(n);
      card.typ = "cas"[n % 3];
      wl.cards[card.name] = card;
      BITMAP* picture = create_bitmap(76, 58);
      clear_to_color(picture, makecol(20 * n, 100, 200));
      disp->card_pics[card.name] = picture;
      Item item(CARD | ITEM_BIT_BLESSED);
      item.name = card.name;
      inventory.add(item, 1, 1, true);
    }
    ready = inventory.count == 10;
  }
  ~OverlayScene() {
    inventory.clear();
    for (auto& [name, pic] : disp->card_pics)
      if (pic) destroy_bitmap(pic);
    disp->card_pics.clear();
  }
};

void BM_status_time_bar_and_hand(benchmark::State& state) {
  if (!graphics_library_ready()) return state.SkipWithError("the graphics library did not start");
  OverlayScene scene;
  if (!scene.ready) return state.SkipWithError("the scene was not set up");
  Display& disp = *scene.disp;
  for (auto _ : state) {
    disp.draw_status_line(disp.back_bmp);
    disp.draw_time_bar(disp.back_bmp);
    disp.draw_card_hand(disp.back_bmp);
  }
}
BENCHMARK(BM_status_time_bar_and_hand);

BENCHMARK(BM_blit_back_buffer_1024x768);

}  // namespace
