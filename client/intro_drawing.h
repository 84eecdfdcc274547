#pragma once
// What the intro asks the display to draw: the title picture, the title scene's canvas
// with "Press ENTER to continue!", the menu, the two forms and the avatars, all into the
// intro's area of the back buffer the display lends (IntroArt). The display answers with
// its own (DisplayOps::intro_drawing); a display without a screen lends no back buffer and
// draws nothing (NoIntroDrawing).
#include <string>

#include "client/intro_art.h"

// What the creation form shows.
struct CreationFormView {
  std::string account, password, name, server;
  char gender = 'M';
  int race = 0, cls = 0, avatar = 0;
  bool selected = false;  // the focused field's text is selected (typing replaces it)
};

class IntroDrawing {
 public:
  virtual ~IntroDrawing() = default;

  virtual void clear_back_buffer(const IntroArt& art) = 0;
  // The title picture over the whole back buffer, with the version line.
  virtual void draw_title(const IntroArt& art) = 0;
  // The title scene's canvas (19 x 5 cells of 32 pixels), which the scene's sprites are
  // drawn into; null without a back buffer.
  virtual BITMAP* scene_canvas(const IntroArt& art) = 0;
  // The canvas shown and "Press ENTER to continue!" in the next colour of its cycle.
  virtual void draw_press_enter(const IntroArt& art) = 0;
  // The menu's entries (four with the standard title), the chosen one highlighted.
  virtual void draw_intro_menu(const IntroArt& art, int choice, bool force, bool standard_title) = 0;
  // `selected`: the focused field's text is selected (typing replaces it).
  virtual void draw_login_form(const IntroArt& art, int focus, const std::string& name, const std::string& account,
                               const std::string& password, const std::string& server, bool selected) = 0;
  virtual void draw_creation_form(const IntroArt& art, int focus, const CreationFormView& view) = 0;
  // The tile's picture (its frame `frame` on from its first) at 3 x 3 cells at (x, y) of
  // the area.
  virtual void draw_intro_avatar(const IntroArt& art, int tile_code, int x, int y, int frame) = 0;
};

// The intro of a display without a screen: nothing is drawn and there is no canvas.
class NoIntroDrawing : public IntroDrawing {
 public:
  void clear_back_buffer(const IntroArt&) override {}
  void draw_title(const IntroArt&) override {}
  BITMAP* scene_canvas(const IntroArt&) override { return nullptr; }
  void draw_press_enter(const IntroArt&) override {}
  void draw_intro_menu(const IntroArt&, int, bool, bool) override {}
  void draw_login_form(const IntroArt&, int, const std::string&, const std::string&, const std::string&,
                       const std::string&, bool) override {}
  void draw_creation_form(const IntroArt&, int, const CreationFormView&) override {}
  void draw_intro_avatar(const IntroArt&, int, int, int, int) override {}
};
