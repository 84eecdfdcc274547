#pragma once
// The display's tests: the graphics library started without a screen (memory bitmaps of
// any depth need no graphics mode), a display object of the test's own, the desktop and
// the message boxes under the test's control, and tiny flat-colour pictures made by the
// test. Everything the display's globals hold is put back afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/client_settings.h"
#include "display/desktop.h"
#include "display/display.h"
#include "tests/common/saved_globals.h"

struct BITMAP;

// The library on the "none" system driver for the life of the object.
class MemoryLibrary {
 public:
  explicit MemoryLibrary(int depth = 32);
  ~MemoryLibrary();
  MemoryLibrary(const MemoryLibrary&) = delete;
  MemoryLibrary& operator=(const MemoryLibrary&) = delete;
};

// The desktop the display sees, and the message boxes it shows, for the life of the object.
class DesktopUnderTest {
 public:
  explicit DesktopUnderTest(DesktopMode mode);
  ~DesktopUnderTest();
  DesktopUnderTest(const DesktopUnderTest&) = delete;
  DesktopUnderTest& operator=(const DesktopUnderTest&) = delete;

  DesktopMode mode;
  std::vector<std::string> message_boxes;
};

// The display's globals (screen size, cell size, view radius, client settings).
class SavedDisplayGlobals {
 public:
  SavedDisplayGlobals() = default;
  SavedDisplayGlobals(const SavedDisplayGlobals&) = delete;
  SavedDisplayGlobals& operator=(const SavedDisplayGlobals&) = delete;

 private:
  SavedGlobal<int> res_x_{res_x}, res_y_{res_y}, cell_px_{cell_px}, view_radius_{view_radius};
  SavedGlobal<ClientSettings> settings_{client_settings};
};

class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest();
  ~DisplayTest() override;

  // A display object laid out for w x h (its colours made first).
  Display& laid_out(int w, int h, bool large_panel = false);

  SavedGlobals saved_;
  SavedDisplayGlobals saved_display_;
  DesktopUnderTest desktop_{DesktopMode{1024, 768, 32}};
  MemoryLibrary library_;
  std::unique_ptr<Display> display_ = std::make_unique<Display>();  // released before the library stops
};

// Pixels in a depth's own channel fields (5-5-5, 5-6-5, 8-8-8), not scaled from 8 bits.
int raw_pixel(int depth, int r, int g, int b);
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c);
// The channel fields of a pixel of the bitmap.
Rgb raw_channels(BITMAP* bitmap, int x, int y);
// 8-bit channels of a pixel.
Rgb rgb_at(BITMAP* bitmap, int x, int y);

// A tile sheet `width` wide with `rows` rows of pictures, 16 a row, each picture
// picture x picture pixels of colour(n) followed by `gap` pixels of the mask colour.
BITMAP* flat_sheet(int width, int rows, int picture, int gap, const std::function<int(int n)>& colour);
// Saves a bitmap as PNG; false on failure.
bool save_picture(const std::string& path, BITMAP* bitmap);

// A text drawn in the library's font: at (x, y) or with its right end there, over a
// background colour (-1: transparent).
struct TextAt {
  int x, y;
  std::string text;
  int colour;
  bool right_aligned = false;
  int background = -1;
};
// Whether the rectangle of `bitmap` from (x0, y0), w x h, holds exactly these texts on the
// background colour.
::testing::AssertionResult holds_texts(BITMAP* bitmap, int x0, int y0, int w, int h, int background,
                                       const std::vector<TextAt>& texts);
