#pragma once
// The display as the client scripts see it (their global `d`): the script box and a few
// questions, passed on to the display in use.
#include <string>

class ScriptDisplay {
 public:
  void auxbox_clear();
  void auxbox_set_line(int line, std::string& text);
  int auxbox_get_width();
  int auxbox_get_height();
  int get_curr_display();
  int get_statbox_mode();
  bool ok_to_draw_play_window();
  bool numlock();
};
extern ScriptDisplay script_display;
