#pragma once
// The widgets of the screen: the hotbar's buttons. A position may count from the right or
// bottom edge when negative (the hit test's rule).
#include <cstdint>
#include <string>

struct BITMAP;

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

class Button : public Widget {};
