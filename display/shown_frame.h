#pragma once
// What the screen shows, kept so that a new frame puts on the screen only its rows that
// differ: an idle game changes a few rows a frame, and every row put on the screen costs
// the window system a copy of it.
struct BITMAP;

class ShownFrame {
 public:
  ShownFrame() = default;
  ShownFrame(const ShownFrame&) = delete;
  ShownFrame& operator=(const ShownFrame&) = delete;
  ~ShownFrame();

  // Puts the frame (a memory bitmap) on the screen: the rows that differ from the frame
  // shown before, or all of them when there was none of its size and depth on that screen.
  void show(BITMAP* frame, BITMAP* screen);
  // The next show puts the whole frame (the screen was made anew or drawn on otherwise).
  void forget();
  // How many rows the last show put on the screen.
  int rows_put() const { return rows_put_; }

 private:
  BITMAP* shown_ = nullptr;
  BITMAP* screen_ = nullptr;
  int rows_put_ = 0;
};
