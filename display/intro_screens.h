#pragma once
// The intro's drawing on the graphics library: the title picture and version line, the
// title scene's canvas with "Press ENTER to continue!", the menu, the login and creation
// forms and the avatars. All of it is drawn into the 640 x 480 area centred on the back
// buffer the display lends (IntroArt); without a back buffer nothing is drawn. The screen
// display hands it to the client's intro (DisplayOps::intro_drawing).
#include <string>

#include "client/intro_drawing.h"

struct BITMAP;

class IntroScreens : public IntroDrawing {
 public:
  ~IntroScreens() override;

  void clear_back_buffer(const IntroArt& art) override;
  // Loads "pics/titlebg.png" and "pics/title.png" once; draws the background stretched
  // over the screen, the title centred and the version line in the lower right corner.
  // Nothing while either picture is missing.
  void draw_title(const IntroArt& art) override;
  void free_title();
  // The title scene's canvas (19 x 5 cells of 32 pixels), made on first use.
  BITMAP* scene_canvas(const IntroArt& art) override;
  // The canvas at the area's (17, 293) and "Press ENTER to continue!" in the next colour of
  // its cycle.
  void draw_press_enter(const IntroArt& art) override;
  // Entries from y 335 (325 with the title screen's four entries), the highlighted one in
  // the highlight colour. Without force a choice equal to the last drawn draws nothing.
  void draw_intro_menu(const IntroArt& art, int choice, bool force, bool standard_title) override;
  // A selected field's text is drawn dark on the highlight colour, without the cursor.
  void draw_login_form(const IntroArt& art, int focus, const std::string& name, const std::string& account,
                       const std::string& password, const std::string& server, bool selected) override;
  void draw_creation_form(const IntroArt& art, int focus, const CreationFormView& view) override;
  // The tile's picture (its frame `frame` on from its first) at 3 x 3 cells, masked, at
  // (x, y) of the area.
  void draw_intro_avatar(const IntroArt& art, int tile_code, int x, int y, int frame) override;
  // The intro font's text height times 1.1, truncated (IntroArt::line_height).
  int intro_line_height(const IntroArt& art) const { return art.line_height(); }

  // The area's top-left corner on the back buffer (IntroArt::origin_x, origin_y).
  static int origin_x(const IntroArt& art) { return art.origin_x(); }
  static int origin_y(const IntroArt& art) { return art.origin_y(); }
  int menu_choice() const { return menu_choice_; }
  int colour_step() const { return colour_step_; }

 private:
  BITMAP* title_bg_ = nullptr;
  BITMAP* title_ = nullptr;
  bool title_tried_ = false;
  BITMAP* canvas_ = nullptr;
  BITMAP* avatar_scratch_ = nullptr;
  int menu_choice_ = 0;
  int colour_step_ = 0;
};

IntroScreens& intro_screens();
