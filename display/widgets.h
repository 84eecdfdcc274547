#pragma once
// The widgets of the screen: the hotbar's buttons. A position may count from the right or
// bottom edge when negative (the hit test's rule).
#include <cstdint>
#include <string>

struct BITMAP;
class Display;

class Widget {
 public:
  virtual ~Widget() = default;
  virtual void draw(BITMAP* /*dest*/) {}

  int32_t x = 0, y = 0;
  int32_t w = 0, h = 0;
  std::string label;  // caption shown while the mouse is over the widget
  bool disabled = false;
  int32_t index = 0;  // the hotkey slot the widget stands for (10..17 for F1..F8)
};

// A hotbar button: its frame and veil, what its F-key slot holds (a spell before an item),
// its label while the mouse is over it, and the slot's full caption after a rest of the
// mouse. draw and draw_caption draw with the client's display `d`; the display itself
// passes its own object to the *_for forms.
class Button : public Widget {
 public:
  // The mouse position in screen pixels; false for a disabled button.
  bool is_mouse_over(int mx, int my) const;
  void draw(BITMAP* dest) override;
  void draw_caption(BITMAP* dest, int mx, int my) const;
  void draw_for(Display& display, BITMAP* dest) const;
  void draw_caption_for(Display& display, BITMAP* dest, int mx, int my) const;
  // What the caption says: the slot's spell (with its plain name after the spoken words
  // in a school that casts with words) or item; "" for an empty slot or another index.
  std::string caption_text() const;
};

// Releases the made faces of spell buttons (with the display's bitmaps).
void release_hotbar_faces();

// The modifier keys of an F-key slot's caption (index 10..17); "" for another index.
const char* hotkey_modifier_caption(int index);
