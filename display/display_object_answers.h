#pragma once
// What the program's displays answer from the display object `d`, with a screen or
// without: the script box and the side panel's state the client scripts ask about, the
// keyboard's num lock, and the title scene's sprites, drawn into the scene's canvas with
// the play window's own routines. A display takes them by deriving from
// DisplayObjectAnswers<its base>; the screen display's base is DisplayOps, the screenless
// one's the client's ConsoleDisplay.
#include <string>

#include "client/console_ui.h"
#include "client/display_ops.h"

template <class Base>
class DisplayObjectAnswers : public Base {
 public:
  void auxbox_clear() override;
  void auxbox_set_line(int line, const std::string& text) override;
  int auxbox_get_width() override;
  int auxbox_get_height() override;
  // The side panel never shows a list while nothing draws one.
  int get_curr_display() override;
  int get_statbox_mode() override;
  bool numlock() override;
  void draw_scene_tile(BITMAP* canvas, int x, int y, int code) override;
  void draw_scene_item(BITMAP* canvas, int x, int y, const Item& item, int frame) override;
  void draw_scene_held_item(BITMAP* canvas, int x, int y, const Item& item, int frame) override;
  void draw_scene_sprite(BITMAP* canvas, int x, int y, int sheet_x, int sheet_y) override;
};

// Made once, in display_object_answers.cpp.
extern template class DisplayObjectAnswers<DisplayOps>;
extern template class DisplayObjectAnswers<ConsoleDisplay>;
