#include "display/intro_screens.h"

#include <allegro.h>
#include <loadpng.h>

#include <algorithm>
#include <cstdio>

#include "client/input_devices.h"
#include "client/program_state.h"
#include "client/title_scene.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/data/tiles.h"
#include "display/display.h"

static_assert(scan::ESC == KEY_ESC && scan::PAD_2 == KEY_2_PAD && scan::PAD_4 == KEY_4_PAD &&
              scan::PAD_6 == KEY_6_PAD && scan::PAD_8 == KEY_8_PAD && scan::BACKSPACE == KEY_BACKSPACE &&
              scan::TAB == KEY_TAB && scan::ENTER == KEY_ENTER && scan::SPACE == KEY_SPACE &&
              scan::LEFT == KEY_LEFT && scan::RIGHT == KEY_RIGHT && scan::UP == KEY_UP &&
              scan::DOWN == KEY_DOWN && scan::ENTER_PAD == KEY_ENTER_PAD,
              "the key header's scancodes are the library's");

namespace {

constexpr int CANVAS_X = 17, CANVAS_Y = 293;
constexpr int ATLAS_ROW = 16;             // pictures a row of the tile atlas
constexpr int AVATAR_CELLS = 3;
constexpr int PRESS_ENTER_Y = 540;
// The creation form's descriptions of the chosen race and class: under the left column's
// fields, beside the avatar, above the line that enters the world.
constexpr int DESCRIPTION_X = 90, DESCRIPTION_Y = 378, DESCRIPTION_W = 370, DESCRIPTION_H = 44;

FONT* or_default(FONT* f) { return f ? f : font; }

int colour(BITMAP* b, int r, int g, int bl) { return makecol_depth(bitmap_color_depth(b), r, g, bl); }
constexpr int RIGHT_LABELS_X = 380;  // the creation form's second column

int text_colour(BITMAP* b) { return colour(b, 255, 255, 255); }
int highlight_colour(BITMAP* b) { return colour(b, 255, 222, 0); }
int version_colour(BITMAP* b) { return colour(b, 221, 221, 221); }
// The four steps of "Press ENTER to continue!": white, pale yellow, gold, orange.
int cycle_colour(BITMAP* b, int step) {
  static const int rgb[4][3] = {{255, 255, 255}, {255, 255, 153}, {255, 222, 0}, {255, 153, 51}};
  return colour(b, rgb[step][0], rgb[step][1], rgb[step][2]);
}

std::string masked(const std::string& text) { return std::string(text.size(), '*'); }

void text_at(BITMAP* b, FONT* f, int x, int y, int c, const std::string& text) {
  textout_ex(b, or_default(f), text.c_str(), x, y, c, -1);
}
// A form's value: the focused one with its cursor, or, selected, dark on the highlight.
void value_at(BITMAP* b, FONT* f, int x, int y, int c, const std::string& text, bool focused, bool selected) {
  if (focused && selected)
    textout_ex(b, or_default(f), text.c_str(), x, y, colour(b, 0, 0, 0), highlight_colour(b));
  else
    text_at(b, f, x, y, c, text + (focused ? "_" : ""));
}

// How far a form's value sits below its label's line: the forms' two fonts are drawn to
// share a baseline (the value font is the smaller); with the built-in font standing in for
// both, a value keeps its label's line, and the next label's line stays clear.
int value_drop(const IntroArt& art) { return art.intro_font && art.intro_font2 ? 10 : 0; }

std::string enter_world_line() {
  return "Enter the world of " + common_config.get("game_name") + " ...";
}

}  // namespace

IntroScreens& intro_screens() {
  static IntroScreens screens;
  return screens;
}

IntroScreens::~IntroScreens() {
  // The graphics library may already be gone at the program's end: its exit handler has
  // released every bitmap by then.
  if (!system_driver) return;
  free_title();
  if (canvas_) destroy_bitmap(canvas_);
  if (avatar_scratch_) destroy_bitmap(avatar_scratch_);
}

void IntroScreens::clear_back_buffer(const IntroArt& art) {
  if (art.back) clear_bitmap(art.back);
}

void IntroScreens::draw_title(const IntroArt& art) {
  if (!art.back) return;
  if (!title_tried_) {
    title_tried_ = true;
    title_bg_ = load_png("pics/titlebg.png", nullptr);
    title_ = load_png("pics/title.png", nullptr);
  }
  if (!title_bg_ || !title_) return;
  BITMAP* b = art.back;
  stretch_blit(title_bg_, b, 0, 0, title_bg_->w, title_bg_->h, 0, 0, b->w, b->h);
  masked_blit(title_, b, 0, 0, (b->w - title_->w) / 2, (b->h - title_->h) / 2, title_->w, title_->h);
  FONT* small = or_default(art.small_font);
  const std::string version = std::string(CLIENT_NAME) + " v" + CLIENT_VERSION + " " + client_config.get("server") +
                              ":" + client_config.get("port");
  textout_right_ex(b, small, version.c_str(), b->w, b->h - text_height(small), version_colour(b), -1);
}

void IntroScreens::free_title() {
  if (title_bg_ && title_) {
    destroy_bitmap(title_bg_);
    destroy_bitmap(title_);
    title_bg_ = title_ = nullptr;
  }
  title_tried_ = title_bg_ || title_;
}

BITMAP* IntroScreens::scene_canvas(const IntroArt& art) {
  if (!canvas_ && art.back)
    canvas_ = create_bitmap_ex(bitmap_color_depth(art.back), SCENE_COLUMNS * 32, SCENE_ROWS * 32);
  return canvas_;
}

void IntroScreens::draw_press_enter(const IntroArt& art) {
  BITMAP* b = art.back;
  BITMAP* canvas = scene_canvas(art);
  if (!b || !canvas) return;
  const int ox = origin_x(art), oy = origin_y(art);
  blit(canvas, b, 0, 0, ox + CANVAS_X, oy + CANVAS_Y, canvas->w, canvas->h);
  colour_step_ = (colour_step_ + 1) % 4;
  textout_centre_ex(b, or_default(art.intro_font), "Press ENTER to continue!", b->w / 2, oy + PRESS_ENTER_Y,
                    cycle_colour(b, colour_step_), -1);
}

void IntroScreens::draw_intro_menu(const IntroArt& art, int choice, bool force, bool standard_title) {
  if (choice == menu_choice_ && !force) return;
  // A forced drawing shows the choice too: the intro redraws the menu forced on every
  // pass, and the highlight must follow the keys.
  menu_choice_ = choice;
  BITMAP* b = art.back;
  if (!b) return;
  static const char* const plain[] = {"Journey Onward", "Create New Character", "Quit"};
  static const char* const titled[] = {"Journey Onward", "Create New Character", "Return to the View", "Quit"};
  const char* const* entries = standard_title ? titled : plain;
  const int count = standard_title ? 4 : 3;
  const int ox = origin_x(art), oy = origin_y(art), lh = intro_line_height(art);
  const int top = standard_title ? 325 : 335;
  for (int i = 0; i < count; ++i) {
    const int c = i + 1 == menu_choice_ ? highlight_colour(b) : text_colour(b);
    textout_centre_ex(b, or_default(art.intro_font), entries[i], ox + INTRO_W / 2, oy + top + i * lh, c, -1);
  }
}

void IntroScreens::draw_login_form(const IntroArt& art, int focus, const std::string& name,
                                   const std::string& account, const std::string& password,
                                   const std::string& server, bool selected) {
  BITMAP* b = art.back;
  if (!b) return;
  const int ox = origin_x(art), oy = origin_y(art), lh = intro_line_height(art);
  auto colour_of = [&](int field) { return field == focus ? highlight_colour(b) : text_colour(b); };
  static const char* const labels[] = {"Character Name:", "Account Name:", "Password:", "Server:"};
  for (int i = 0; i < 4; ++i) text_at(b, art.intro_font, ox + 200, oy + 305 + i * lh, colour_of(i), labels[i]);
  // Keys typed on the server's and the last line go to the password: its cursor shows there.
  const std::string values[] = {name, account, masked(password)};
  const bool focused[] = {focus == 0, focus == 1, focus >= 2 && focus <= 4};
  const int drop = value_drop(art);
  for (int i = 0; i < 3; ++i)
    value_at(b, art.intro_font2, ox + 370, oy + 305 + drop + i * lh, colour_of(i), values[i], focused[i],
             selected && focus == i);
  text_at(b, art.intro_font2, ox + 370, oy + 305 + 3 * lh + drop, colour_of(3), server);
  text_at(b, art.intro_font, ox + 200, oy + 315 + 4 * lh, colour_of(4), enter_world_line());
}

void IntroScreens::draw_creation_form(const IntroArt& art, int focus, const CreationFormView& v) {
  BITMAP* b = art.back;
  if (!b) return;
  const int ox = origin_x(art), oy = origin_y(art);
  auto colour_of = [&](int field) { return field == focus ? highlight_colour(b) : text_colour(b); };
  static const char* const left[] = {"Account Name:", "Password:", "Character Name:", "Server:"};
  static const int rows[] = {295, 314, 333, 352};
  for (int i = 0; i < 4; ++i) text_at(b, art.intro_font, ox + 90, oy + rows[i], colour_of(i), left[i]);
  const std::string right[] = {"Gender:", common_config.get("race_label") + ":", common_config.get("class_label") + ":",
                               "Avatar:"};
  for (int i = 0; i < 4; ++i) text_at(b, art.intro_font, ox + RIGHT_LABELS_X, oy + rows[i], colour_of(4 + i), right[i]);
  const std::string values[] = {v.account, masked(v.password), v.name, v.server};
  const int drop = value_drop(art);
  // A value ends before the right column's labels: a long server name would run into
  // "Avatar:" on the line the built-in font shares with it.
  int cl = 0, ct = 0, cr = 0, cb = 0;
  get_clip_rect(b, &cl, &ct, &cr, &cb);
  set_clip_rect(b, cl, ct, std::min(cr, ox + RIGHT_LABELS_X - 6), cb);
  for (int i = 0; i < 4; ++i)
    value_at(b, art.intro_font2, ox + 253, oy + rows[i] + drop, colour_of(i), values[i], i == focus, v.selected);
  set_clip_rect(b, cl, ct, cr, cb);
  text_at(b, art.intro_font2, ox + 473, oy + rows[0] + drop, colour_of(4), v.gender == 'M' ? "male" : "female");
  const auto race = static_cast<int16_t>(v.race);
  const bool has_class = v.cls >= 0 && v.cls < sc.max_classes();
  const auto cls = static_cast<int16_t>(has_class ? v.cls : 0);
  // The names beside their labels; what they mean below the fields, wrapped inside the
  // form (a description is longer than the column beside the label).
  text_at(b, art.intro_font2, ox + 473, oy + rows[1] + drop, colour_of(5), sc.get_racename(race));
  if (has_class) text_at(b, art.intro_font2, ox + 473, oy + rows[2] + drop, colour_of(6), sc.get_classname(cls));
  std::string about = sc.get_racename(race) + ": " + sc.get_race_text(race) + "\n";
  if (has_class) about += sc.get_classname(cls) + ": " + sc.get_class_text(cls) + "\n";
  d.draw_wrapped_text(b, art.intro_font2, ox + DESCRIPTION_X, oy + DESCRIPTION_Y, DESCRIPTION_W, DESCRIPTION_H,
                      text_colour(b), about);
  draw_intro_avatar(art, v.avatar, 473, 352, 0);
  if (!v.account.empty() && !v.password.empty() && !v.name.empty()) {
    textout_centre_ex(b, or_default(art.intro_font), enter_world_line().c_str(), ox + INTRO_W / 2, oy + 425,
                      colour_of(8), -1);
  }
}

void IntroScreens::draw_intro_avatar(const IntroArt& art, int tile_code, int x, int y, int frame) {
  BITMAP* b = art.back;
  if (!b || !art.tiles || tile_code < 0 || tile_code >= NUM_TILES) return;
  const int gfx = tiledata.tiles[static_cast<size_t>(tile_code)].gfx_tile;
  if (gfx < 0 || gfx == UNDEFINED_TILE_GFX) return;
  const int index = gfx + std::clamp(frame, 0, 3);
  const int pitch = art.tile_size + art.tile_gap;
  const int sx = index % ATLAS_ROW * pitch, sy = index / ATLAS_ROW * pitch;
  if (sx + art.tile_size > art.tiles->w || sy + art.tile_size > art.tiles->h) return;
  const int size = art.tile_size * AVATAR_CELLS;
  if (!avatar_scratch_ || avatar_scratch_->w != size || bitmap_color_depth(avatar_scratch_) != bitmap_color_depth(b)) {
    if (avatar_scratch_) destroy_bitmap(avatar_scratch_);
    avatar_scratch_ = create_bitmap_ex(bitmap_color_depth(b), size, size);
    if (!avatar_scratch_) return;
  }
  clear_to_color(avatar_scratch_, bitmap_mask_color(avatar_scratch_));
  stretch_blit(art.tiles, avatar_scratch_, sx, sy, art.tile_size, art.tile_size, 0, 0, size, size);
  masked_blit(avatar_scratch_, b, 0, 0, origin_x(art) + x, origin_y(art) + y, size, size);
}
