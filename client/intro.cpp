// The intro screens as one state machine: the title scene, the menu, the login form and
// the character creation form. A pass runs on every key and mouse event and on the beat
// that moves the scene and the corner figures; in between the intro rests.
#include "client/intro.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "client/intro_forms.h"
#include "client/local_server.h"
#include "client/program_state.h"
#include "client/server_list.h"
#include "client/sound.h"
#include "client/start_flags.h"
#include "client/title_scene.h"
#include "client/ui.h"
#include "common/config.h"
#include "common/data/skills_classes.h"
#include "common/log.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/wake_pipe.h"

namespace {

// The pass's rest where the keyboard cannot wake it; the longest rest where it can (the
// music's stream is fed at least this often).
constexpr int PASS_REST_MS = 10, LONGEST_REST_MS = 100;
constexpr int BEAT_MS = 200;  // between two drawings of the scene and two new corner frames

// Kept for the whole run, as the screens keep them between calls.
int hero_avatar = -1;
int scene_step = 0;
int scene_drawings = 0;
bool scene_drawn = false;
int corner_left = -1, corner_right = -1;
int corner_left_frame = 0, corner_right_frame = 0;
int login_focus = 0;
int intro_menu_choice = 0;

// The intro draws with the display's own drawing.
IntroDrawing& drawing() { return display().intro_drawing(); }

int random_below(int n) { return platform::rand15() % n; }
int random_frame() { return random_below(4); }
void choose_hero() { hero_avatar = SCENE_HERO_AVATARS[random_below(HERO_AVATARS)]; }

void draw_scene(const IntroArt& art) {
  TraceScope ts("draw scene");
  BITMAP* canvas = drawing().scene_canvas(art);
  for (int row = 0; row < SCENE_ROWS; ++row)
    for (int col = 0; col < SCENE_COLUMNS; ++col) display().draw_scene_tile(canvas, col, row, SCENE_BACKGROUND[row][col]);
  for (const SceneSprite& s : scene_sprites(scene_step, hero_avatar, random_frame)) {
    ts.log("i=%d x=%d y=%d ch=%x", s.actor, s.x, s.y, s.code);
    switch (s.kind) {
      case SceneSprite::FIXED_SPRITE:
        display().draw_scene_sprite(canvas, s.x, s.y, SCENE_SPRITE_X, SCENE_SPRITE_Y);
        break;
      case SceneSprite::ITEM: display().draw_scene_item(canvas, s.x, s.y, Item(s.code), s.frame); break;
      case SceneSprite::HELD_ITEM: display().draw_scene_held_item(canvas, s.x, s.y, Item(s.code), s.frame); break;
    }
  }
  scene_drawn = true;
  if (++scene_drawings % 2 == 0 && ++scene_step >= SCENE_STEPS) {
    scene_step = 0;
    choose_hero();
  }
}

// The mouse as one pass sees it: released since the last pass is a click.
struct Buttons {
  int previous = 0;
  bool click = false, right_click = false, pressed = false;
  void read() {
    const int now = mouse().buttons();
    click = (previous & MOUSE_LEFT) && !(now & MOUSE_LEFT);
    right_click = (previous & MOUSE_RIGHT) && !(now & MOUSE_RIGHT);
    pressed = (now & MOUSE_LEFT) != 0;
    previous = now;
  }
};

class Intro {
 public:
  Intro(std::string& account, std::string& new_name, char& gender, short& race, short& cls, int& avatar,
        int& server_idx)
      : create_{account, new_name, gender, race, cls, avatar, server_idx, {}} {}

  int run();

 private:
  bool set_up();
  void draw_pass(const IntroArt& art, bool beat);
  // A key, a button or the pointer's move since the last pass.
  bool pointer_moved();
  void rest(int64_t next_beat) const;
  // -1 to go on, else the result of do_intro.
  int title_state(int key, bool beat);
  int menu_state(const IntroArt& art, int key);
  int login_state(const IntroArt& art, int key);
  int creation_state(const IntroArt& art, int key);
  int menu_entries() const { return standard_title ? 4 : 3; }

  CreationForm create_;
  LoginForm login_;
  Buttons buttons_;
  int pointer_x_ = -1, pointer_y_ = -1, pointer_buttons_ = -1;
  bool account_selected_ = false;
};

bool Intro::set_up() {
  if (hero_avatar < 0) choose_hero();
  drawing().draw_title(display().intro_art());
  TraceScope ts("do intro");
  ts.log("chars=%d moves=%d", SCENE_ACTORS, SCENE_STEPS);
  login_.name = client_config.get("name");
  login_.password = client_config.is_true("savepasswd") ? client_config.get("passwd") : "";
  // What the settings filled in is selected, for a player who is not the one they remember.
  login_.name_selected = !login_.name.empty();
  login_.password_selected = create_.password_selected = !login_.password.empty();
  account_selected_ = !create_.account.empty();
  login_.account_selected = create_.account_selected = &account_selected_;
  login_.account = &create_.account;
  login_.server_idx = &create_.server_idx;
  login_.focus = &login_focus;
  if (!create_.prepare()) {
    writelog("no races set in config!");
    std::exit(1);
  }
  create_.password = login_.password;
  const IntroArt art = display().intro_art();
  if (intro_state == INTRO_CREATE) create_.focus = CREATE_NAME;
  if (intro_state == INTRO_MENU) drawing().draw_intro_menu(art, intro_menu_choice, true, standard_title);
  if (corner_left < 0) {
    corner_left = LEFT_CORNER_AVATARS[random_below(CORNER_AVATARS)];
    corner_right = RIGHT_CORNER_AVATARS[random_below(CORNER_AVATARS)];
  }
  keyboard().clear_buffer();
  return true;
}

void Intro::draw_pass(const IntroArt& art, bool beat) {
  drawing().clear_back_buffer(art);
  drawing().draw_title(art);
  switch (intro_state) {
    case INTRO_MENU: drawing().draw_intro_menu(art, intro_menu_choice, true, standard_title); break;
    case INTRO_LOGIN: login_.draw(art); break;
    case INTRO_CREATE: create_.draw(art); break;
    case INTRO_TITLE:
      if (scene_drawn) drawing().draw_press_enter(art);
      break;
    default: break;
  }
  if (beat) {
    corner_left_frame = random_frame();
    corner_right_frame = random_frame();
  }
  if (standard_title) {
    const int size = 3 * art.tile_size;
    drawing().draw_intro_avatar(art, corner_left, 12, 17, corner_left_frame);
    drawing().draw_intro_avatar(art, corner_right, 628 - size, 17, corner_right_frame);
  }
}

int Intro::title_state(int key, bool beat) {
  if (beat) draw_scene(display().intro_art());
  if (key || buttons_.click || buttons_.right_click) {
    intro_state = INTRO_MENU;
    drawing().draw_title(display().intro_art());
  }
  return -2;
}

int Intro::menu_state(const IntroArt& art, int key) {
  const int lh = art.line_height();
  const int top = art.origin_y() + (standard_title ? 325 : 335);
  int clicked = 0;
  if (lh > 0 && mouse().y() >= top && mouse().y() < top + menu_entries() * lh) {
    const int entry = (mouse().y() - top) / lh + 1;
    if (buttons_.pressed) intro_menu_choice = entry;
    if (buttons_.click) clicked = entry;
  }
  const int ch = key_char(key), code = key_scancode(key);
  const bool choose = key && (code == scan::ENTER || code == scan::ENTER_PAD || ch == ' ');
  const int last = menu_entries();
  if (standard_title && (ch == 'r' || ch == 'R' || (choose && intro_menu_choice == 3))) {
    intro_state = INTRO_TITLE;
    return -2;
  }
  if (ch == 'j' || ch == 'J' || (choose && intro_menu_choice == 1) || clicked == 1) {
    intro_state = INTRO_LOGIN;
    return -2;
  }
  if (ch == 'c' || ch == 'C' || (choose && intro_menu_choice == 2) || clicked == 2) {
    intro_state = INTRO_CREATE;
    return -2;
  }
  if ((key && code == scan::ESC) || ch == 'q' || ch == 'Q' || (choose && intro_menu_choice == last) ||
      clicked == last)
    return INTRO_QUIT;
  if (code == scan::UP || code == scan::PAD_8) intro_menu_choice = std::max(1, intro_menu_choice - 1);
  if (code == scan::DOWN || code == scan::PAD_2 || code == scan::TAB)
    intro_menu_choice = std::min(last, intro_menu_choice + 1);
  return -2;
}

int Intro::login_state(const IntroArt& art, int key) {
  if (buttons_.pressed || buttons_.click) login_.click(art, mouse().x(), mouse().y(), buttons_.click);
  if (key) login_.key(key);
  if (login_.submitted) {
    login_.submit();
    return INTRO_LOG_IN;
  }
  if (login_.cancelled) {
    // Left for the menu: the form opens again as it was left, not cancelled.
    login_.cancelled = false;
    intro_state = INTRO_MENU;
  }
  return -2;
}

int Intro::creation_state(const IntroArt& art, int key) {
  if (buttons_.click) create_.click(art, mouse().x(), mouse().y());
  if (key) create_.key(key);
  if (create_.submitted) {
    create_.submit();
    return INTRO_CREATE_CHARACTER;
  }
  if (create_.cancelled) {
    create_.cancelled = false;
    intro_state = INTRO_MENU;
  }
  return -2;
}

bool Intro::pointer_moved() {
  const int x = mouse().x(), y = mouse().y(), b = mouse().buttons();
  const bool moved = x != pointer_x_ || y != pointer_y_ || b != pointer_buttons_;
  pointer_x_ = x;
  pointer_y_ = y;
  pointer_buttons_ = b;
  return moved;
}

void Intro::rest(int64_t next_beat) const {
  const int input = keyboard().wake_fd();
  if (input < 0) {
    platform::sleep_ms(PASS_REST_MS);
    return;
  }
  const int64_t until_beat = next_beat - platform::now_ms();
  platform::wait_readable_any({input}, static_cast<int>(std::clamp<int64_t>(until_beat, 1, LONGEST_REST_MS)));
}

// A pass draws and shows the screen only when something changed: a key, the mouse, or the
// beat; a pass of nothing costs the reading of the input.
int Intro::run() {
  if (!set_up()) return INTRO_QUIT;
  int64_t next_beat = platform::now_ms();
  bool redraw = true;  // the first pass, and the one after a key
  for (;;) {
    sound.poll_mp3();
    buttons_.read();
    const IntroArt art = display().intro_art();
    const int64_t now = platform::now_ms();
    const bool beat = now >= next_beat;
    if (beat) {
      next_beat = now + BEAT_MS;
      // The local server of the last play ends by itself once its player has left: it is
      // collected here, not left a zombie for as long as the player stays in the intro.
      reap_local_server(false);
    }
    const bool changed = pointer_moved() || beat || redraw;
    if (changed) draw_pass(art, beat);
    poll_close_button();
    if (quit_flag) return INTRO_QUIT;
    keyboard().poll();
    const int key = keyboard().keypressed() ? keyboard().readkey() : 0;
    int result = -2;
    switch (intro_state) {
      case INTRO_TITLE: result = title_state(key, beat); break;
      case INTRO_MENU: result = menu_state(art, key); break;
      case INTRO_LOGIN: result = login_state(art, key); break;
      case INTRO_CREATE: result = creation_state(art, key); break;
      default: intro_state = INTRO_MENU; break;
    }
    if (result != -2) return result;
    if (changed) display().show_back_buffer();
    // What a key changed is drawn at once, by the next pass.
    redraw = key != 0;
    if (!redraw) rest(next_beat);
  }
}

}  // namespace

void reset_intro_screens() {
  hero_avatar = corner_left = corner_right = -1;
  scene_step = scene_drawings = 0;
  scene_drawn = false;
  corner_left_frame = corner_right_frame = 0;
  login_focus = intro_menu_choice = 0;
}

int do_intro(std::string& account, std::string& new_name, char& gender, short& race, short& cls, int& avatar,
             int& server_idx) {
  Intro intro(account, new_name, gender, race, cls, avatar, server_idx);
  return intro.run();
}
