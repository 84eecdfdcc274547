#pragma once
// A PNG file read into plain 0xRRGGBB pixels, for the checks of the pictures the build
// makes (no graphics library needed).
#include <cstdint>
#include <string>
#include <vector>

namespace pics {

constexpr uint32_t kMaskPixel = 0xFF00FF;

struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;  // row by row
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; }
  // Whether every pixel of the rectangle is the mask colour; a rectangle reaching outside
  // the picture counts as empty too.
  bool all_mask(int x, int y, int rw, int rh) const;
};

// false when the file is missing or not a PNG.
bool read_png(const std::string& path, Image& out);

}  // namespace pics
