/*
 * Forwards script-box, side-panel and title-scene calls to the global object d or to free drawing
 * functions, and keeps no state of its own. The template bodies are defined here, so the
 * instantiations at the end are what other source files link against.
 */
#include "display/display_object_answers.h"

#include "display/allegro_api.h"
#include "display/display.h"
#include "display/scene_sprites.h"

template <class Base>
void DisplayObjectAnswers<Base>::auxbox_clear() {
  d.auxbox_clear();
}
template <class Base>
void DisplayObjectAnswers<Base>::auxbox_set_line(int line, const std::string& text) {
  d.auxbox_set_line(line, text);
}
template <class Base>
int DisplayObjectAnswers<Base>::auxbox_get_width() {
  return d.auxbox_get_width();
}
template <class Base>
int DisplayObjectAnswers<Base>::auxbox_get_height() {
  return d.auxbox_get_height();
}

template <class Base>
int DisplayObjectAnswers<Base>::get_curr_display() {
  return d.curr_display;
}
template <class Base>
int DisplayObjectAnswers<Base>::get_statbox_mode() {
  return d.statbox_mode;
}

template <class Base>
bool DisplayObjectAnswers<Base>::numlock() {
  // The driver pointer is null while no keyboard is installed, and the answer is then false
  // whatever key_shifts holds.
  return keyboard_driver && (key_shifts & KB_NUMLOCK_FLAG) != 0;
}

// The leading :: selects the free function; without it the name would find this member, which
// would call itself endlessly.
template <class Base>
void DisplayObjectAnswers<Base>::draw_scene_tile(BITMAP* canvas, int x, int y, int code) {
  ::draw_scene_tile(canvas, x, y, code);
}
template <class Base>
void DisplayObjectAnswers<Base>::draw_scene_item(BITMAP* canvas, int x, int y, const Item& item, int frame) {
  ::draw_scene_item(canvas, x, y, item, frame);
}
template <class Base>
void DisplayObjectAnswers<Base>::draw_scene_held_item(BITMAP* canvas, int x, int y, const Item& item, int frame) {
  ::draw_scene_held_item(canvas, x, y, item, frame);
}
template <class Base>
void DisplayObjectAnswers<Base>::draw_scene_sprite(BITMAP* canvas, int x, int y, int sheet_x, int sheet_y) {
  ::draw_scene_sprite(canvas, x, y, sheet_x, sheet_y);
}

// Another base needs its own line here, or its members stay undefined at link time.
template class DisplayObjectAnswers<DisplayOps>;
template class DisplayObjectAnswers<ConsoleDisplay>;
