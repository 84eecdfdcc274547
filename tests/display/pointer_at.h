#pragma once
// A mouse standing where the test puts it, installed as the client's mouse for the life of
// the object (the headless one is put back afterwards).
#include "client/input_devices.h"
#include "client/ui.h"
#include "display/headless_ui.h"

class PointerAt : public Mouse {
 public:
  PointerAt() { install_ui(nullptr, nullptr, this); }
  ~PointerAt() override { install_ui(nullptr, nullptr, &headless_mouse()); }
  PointerAt(const PointerAt&) = delete;
  PointerAt& operator=(const PointerAt&) = delete;

  void move_to(int x, int y) {
    x_ = x;
    y_ = y;
  }
  int buttons() override { return 0; }
  void mickeys(int& dx, int& dy) override { dx = dy = 0; }
  int x() override { return x_; }
  int y() override { return y_; }

 private:
  int x_ = 0, y_ = 0;
};
