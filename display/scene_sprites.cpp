// The title scene's sprites: the play window's own routines, drawn into the scene's canvas.
#include "display/scene_sprites.h"

#include "display/allegro_api.h"
#include "display/display.h"

namespace {

// While it lives, the sprite routines draw into `canvas` with cell (0, 0) at pixel (x, y).
class SceneTarget {
 public:
  SceneTarget(BITMAP* canvas, int x, int y) : saved_play_(d.play_bmp), saved_dx_(d.shake_dx), saved_dy_(d.shake_dy) {
    d.play_bmp = canvas;
    d.shake_dx = static_cast<int16_t>(x);
    d.shake_dy = static_cast<int16_t>(y);
  }
  ~SceneTarget() {
    d.play_bmp = saved_play_;
    d.shake_dx = saved_dx_;
    d.shake_dy = saved_dy_;
  }
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

 private:
  BITMAP* saved_play_;
  int16_t saved_dx_, saved_dy_;
};

}  // namespace

void draw_scene_tile(BITMAP* canvas, int x, int y, int code) {
  if (!canvas) return;
  SceneTarget target(canvas, 0, 0);
  d.draw_map_tile(x, y, code, 0, 1);
}

void draw_scene_item(BITMAP* canvas, int x, int y, const Item& item, int frame) {
  if (!canvas) return;
  SceneTarget target(canvas, x, y);
  d.draw_map_item(0, 0, item, 0, 1, frame, false, false, 0);
}

void draw_scene_held_item(BITMAP* canvas, int x, int y, const Item& item, int frame) {
  if (!canvas) return;
  SceneTarget target(canvas, x, y);
  d.draw_held_item(0, 0, item, 0, frame, 0, false, false);
}

void draw_scene_sprite(BITMAP* canvas, int x, int y, int sheet_x, int sheet_y) {
  if (!canvas || !d.special_bmp) return;
  masked_blit(d.special_bmp, canvas, sheet_x, sheet_y, x, y, 32, 32);
}
