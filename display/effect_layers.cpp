// The four layers the play window draws over the cells, beings, names and bars: the events
// (spell effects, hit sprites, explosions, quakes), the particles, the floating numbers and
// the missiles. The client core keeps, ages and removes these records; here they are only
// drawn.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "client/local_player.h"
#include "client/registry/timed_effects.h"
#include "client/utilities.h"
#include "common/combat_codes.h"
#include "common/data/spells.h"
#include "common/event_types.h"
#include "display/allegro_api.h"
#include "display/display.h"
#include "display/effect_pens.h"
#include "display/frame_grids.h"
#include "platform/clock.h"

namespace {

// Sprites of the events and missiles stand on the special sheet, 32 x 32 each.
constexpr int SIGHT_RANGE = 7;
constexpr int EVENT_SPARKLE_TYPES[] = {EVENT_HIT, EVENT_FDEATH, EVENT_MDEATH, EVENT_WDEATH, EVENT_RIPOSTE};

bool sees(int x, int y) { return cmap.can_see_with_LOS(me.x, me.y, x, y, SIGHT_RANGE, false); }

// A map position's window cell on one axis.
int window_x(int x) { return x - me.x + view_radius; }
int window_y(int y) { return y - me.y + view_radius; }

// How long a spell's effect takes to fade out.
int fade_ms(int effect) {
  if (effect == 35) return 6000;
  if (effect == 49) return 3000;
  return 600;
}

// The strength of a spell effect now: 255 when it starts, falling to 0 as it fades; the
// effects 40, 41 and 43 fade a second time. Only the low 8 bits are passed on.
int spell_strength(int effect, int64_t started_ms) {
  double s = 255.0 - 255.0 * static_cast<double>(platform::now_ms() - started_ms) / fade_ms(effect);
  if (s < 0) s = (effect == 40 || effect == 41 || effect == 43) ? s + 255 : 0;
  s = std::min(s, 255.0);
  return static_cast<int>(s) & 0xff;
}

// A pixel position of the visible area from a map position in cells; false when it lies
// outside (the right and bottom edges are outside).
bool view_pixel(float x, float y, double& px, double& py) {
  const int r = view_radius;
  const double side = (2.0 * r + 1) * 32;
  px = (static_cast<double>(x) - me.x + r) * 32;
  py = (static_cast<double>(y) - me.y + r) * 32;
  return px >= 0 && px < side && py >= 0 && py < side;
}

class EventLayer {
 public:
  explicit EventLayer(Display& d) : d_(d), g_(frame_grids()) {}

  // Whether a quake was drawn.
  bool draw();

 private:
  void draw_one(const MapEvent& e, int cx, int cy, int wx, int wy);
  void quake() {
    if (shaken_) return;
    shaken_ = true;
    d_.quake_phase = !d_.quake_phase;
  }
  void sprite_if_seen(const MapEvent& e, int cx, int cy, int sx, int sy) {
    if (sx >= 0 && sees(e.x, e.y)) d_.draw_misc_sprite(cx, cy, sx, sy);
  }
  void explosion(const MapEvent& e, int cx, int cy);
  void spell(const MapEvent& e, int cx, int cy, int wx, int wy);

  Display& d_;
  const FrameGrids& g_;
  bool shaken_ = false;
};

bool EventLayer::draw() {
  const bool old_model = d_.old_lighting && !g_.daylit;
  for (const MapEvent& e : events) {
    if (e.level != me.map_level) continue;
    const int cx = window_x(e.x), cy = window_y(e.y);
    const int wx = window_x(e.target_x), wy = window_y(e.target_y);
    const bool own_in_view = FrameGrids::in_view(cx, cy);
    const bool aimed_in_view = e.target_x >= 0 && e.target_y >= 0 && FrameGrids::in_view(wx, wy);
    if (!own_in_view && !aimed_in_view) continue;
    // The old lighting draws nothing on a cell its shadow marks leave dark; the events after
    // it are still drawn.
    if (old_model && own_in_view && g_.shadow[cx][cy] == 0) continue;
    draw_one(e, cx, cy, wx, wy);
  }
  return shaken_;
}

void EventLayer::draw_one(const MapEvent& e, int cx, int cy, int wx, int wy) {
  const int v = e.subtype;
  if (std::find(std::begin(EVENT_SPARKLE_TYPES), std::end(EVENT_SPARKLE_TYPES), e.type) !=
      std::end(EVENT_SPARKLE_TYPES)) {
    sprite_if_seen(e, cx, cy, 64, 302);
    return;
  }
  switch (e.type) {
    case EVENT_MAGIC: spell(e, cx, cy, wx, wy); break;
    case EVENT_QUAKE1:
    case EVENT_QUAKE2:
      if (!d_.dont_show_quake) quake();
      break;
    case EVENT_THUNDERCLAP: quake(); break;
    case EVENT_HIT2: sprite_if_seen(e, cx, cy, 96, 302); break;
    case EVENT_PORTAL_UP:
      if (v >= 0 && v < 4) sprite_if_seen(e, cx, cy, 32 * v, 334);
      break;
    case EVENT_PORTAL_DOWN:
      // The frames run backwards; frame 3 would lie left of the sheet and draws nothing.
      if (v >= 0 && v < 3) sprite_if_seen(e, cx, cy, 32 * (2 - v), 334);
      break;
    case EVENT_CRITICAL: sprite_if_seen(e, cx, cy, 128, 302); break;
    case EVENT_EXPLOSION: explosion(e, cx, cy); break;
    default: break;
  }
}

void EventLayer::explosion(const MapEvent& e, int cx, int cy) {
  const int v = e.subtype;
  if (v < 0 || v >= 5 || !d_.special_bmp || !sees(e.x, e.y)) return;
  masked_stretch_blit(d_.special_bmp, d_.play_bmp, 54 * v, 64, 54, 54, (cx - 1) * 32, (cy - 1) * 32, 96, 96);
}

void EventLayer::spell(const MapEvent& e, int cx, int cy, int wx, int wy) {
  const int effect = spells.get_effect_nr(e.subtype);
  const int strength = spell_strength(effect, e.created_ms);
  const bool aimed = e.target_x >= 0 && e.target_y >= 0;
  if (!sees(e.x, e.y) && !(aimed && sees(e.target_x, e.target_y))) return;
  d_.draw_effect(cx, cy, wx, wy, e.subtype, strength, 1);
}

void draw_particles(Display& d) {
  for (const Particle& p : particles) {
    if (p.level != me.map_level) continue;
    double x = 0, y = 0;
    if (!view_pixel(p.x, p.y, x, y)) continue;
    int colour = d.col_red;
    if (p.type == 2) colour = d.col_black;
    if (p.type == 3) {
      const int fade = p.lifetime_ms > 0 ? std::clamp(p.age_ms * 255 / p.lifetime_ms, 0, 255) : 255;
      colour = makecol(255, 255 - fade, 0);
    }
    if (p.colour != 0) colour = p.colour;
    auto put = [&](double dx, double dy) {
      putpixel(d.play_bmp, static_cast<int>(x + dx), static_cast<int>(y + dy), colour);
    };
    if (p.size == 2) {
      // A streak: a short stem with a step to the left below.
      for (auto [dx, dy] : {std::pair{0, 0}, {0, -1}, {1, -1}, {0, 1}, {0, 2}, {-1, 1}, {-1, 2}}) put(dx, dy);
    } else {
      for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) put(dx, dy);
    }
  }
}

// Floating numbers are shown wherever they are, without a test of sight or light.
void draw_numbers(Display& d) {
  FONT* font = Display::text_font(d.default_font);
  for (const MapEvent& e : events) {
    if (e.type != EVENT_DAMAGE_NUMBER || e.level != me.map_level) continue;
    const int cx = window_x(e.x), cy = window_y(e.y);
    if (!FrameGrids::in_view(cx, cy)) continue;
    textout_centre_ex(d.play_bmp, font, std::to_string(e.subtype).c_str(), cx * 32 + 16,
                      cy * 32 + 16 - text_height(font) / 2, d.col_white, -1);
  }
}

void draw_missiles(Display& d) {
  if (me.hp <= 0) return;
  for (const Missile& m : missiles) {
    double x = 0, y = 0;
    if (!view_pixel(m.x, m.y, x, y)) continue;
    const int px = static_cast<int>(x), py = static_cast<int>(y);
    int sx = -1, sy = 0;
    switch (m.subtype) {
      case MISSLE_AMMO: sx = 32 * angle_to_dir(m.direction), sy = 32; break;
      case MISSLE_BOULDER: sx = 192, sy = 302; break;
      case MISSLE_FIREBALL: sx = 32 * angle_to_dir(m.direction), sy = 270; break;
      case MISSLE_BULLET: sx = 0, sy = 302; break;
      case MISSLE_LASER:
        do_line(d.play_bmp, px + 16, py + 16, static_cast<int>(x + 16 + 32 * std::cos(m.direction)),
                static_cast<int>(y + 16 + 32 * std::sin(m.direction)), makecol(255, 0, 0), effect_pens::plus);
        break;
      case MISSLE_AXE: sx = 32 * ((m.frame % 16) / 4), sy = 238; break;
      default: break;
    }
    if (sx >= 0 && d.special_bmp) masked_blit(d.special_bmp, d.play_bmp, sx, sy, px, py, 32, 32);
  }
}

}  // namespace

bool Display::draw_effect_layers() {
  if (!play_bmp) return false;
  const bool quake = EventLayer(*this).draw();
  draw_particles(*this);
  draw_numbers(*this);
  draw_missiles(*this);
  return quake;
}
